// A roster cell whose value stops a form or an import, named the way a clerk finds it:
// row, column letter, the column's heading, and the value as the cell holds it.
#pragma once

#include "common/gbk.h"

#include <cstdint>

namespace quvela::spreadsheet {

struct CellProblem
{
    int32_t row = 0;   // from 1
    int column = 0;    // from 1
    GbkString heading; // what the column holds, as the roster's heading names it
    GbkString value;   // the cell's text, whole characters
    GbkString what;    // what is wrong, the conversion's own message kept in it
};

// "第 9 行 K 列（原职务工资）“410元”：" followed by what: one line, GBK.
GbkString describe(const CellProblem &problem);

} // namespace quvela::spreadsheet
