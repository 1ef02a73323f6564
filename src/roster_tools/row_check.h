// The check of one flagged row before a print run: each cell the form converts goes
// through the same conversion, and every refusal becomes a problem naming the cell.
#pragma once

#include "common/gbk.h"
#include "spreadsheet/cell_problem.h"

#include <functional>
#include <vector>

namespace quvela::spreadsheet {
class SpreadsheetSession;
}

namespace quvela::roster {

class RowCheck
{
public:
    RowCheck(const spreadsheet::SpreadsheetSession &sheet, int row) : m_sheet(sheet), m_row(row) {}

    // The cell read as a whole number, as the form reads it.
    void integer(int column, const char *headingUtf8);
    // The cell's text through rule, which throws ConversionError where the form would;
    // whatUtf8 says in words what is wrong, the conversion's message follows it.
    void text(int column, const char *headingUtf8, const char *whatUtf8,
              const std::function<void(const GbkString &)> &rule);

    std::vector<spreadsheet::CellProblem> problems() { return std::move(m_problems); }

private:
    void add(int column, const char *headingUtf8, const char *whatUtf8, const GbkString &message);

    const spreadsheet::SpreadsheetSession &m_sheet;
    int m_row;
    std::vector<spreadsheet::CellProblem> m_problems;
};

} // namespace quvela::roster
