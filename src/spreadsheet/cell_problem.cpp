#include "spreadsheet/cell_problem.h"

#include "spreadsheet/cell_reference.h"

#include <string>

namespace quvela::spreadsheet {

GbkString describe(const CellProblem &p)
{
    // A value that runs over several lines of its cell would break the one-line list.
    GbkString value = p.value;
    for (char &c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    return gbk::fromUtf8("第 " + std::to_string(p.row) + " 行 " + columnLetters(p.column) + " 列（") + p.heading
           + gbk::fromUtf8("）“") + value + gbk::fromUtf8("”：") + p.what;
}

} // namespace quvela::spreadsheet
