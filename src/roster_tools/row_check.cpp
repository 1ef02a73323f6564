/*
 * Runs each cell of one row through the conversion the form uses and records every ConversionError
 * as a CellProblem. Each problem carries the row, the column, the heading, the cell's text and the
 * reason. problems() hands the list over by moving it out.
 */
#include "roster_tools/row_check.h"

#include "common/errors.h"
#include "spreadsheet/spreadsheet_session.h"

namespace quvela::roster {

void RowCheck::integer(int column, const char *headingUtf8)
{
    try {
        m_sheet.readCellInteger(m_row, column);
    } catch (const ConversionError &e) {
        add(column, headingUtf8, "不是整数", e.message());
    }
}

void RowCheck::text(int column, const char *headingUtf8, const char *whatUtf8,
                    const std::function<void(const GbkString &)> &rule)
{
    try {
        rule(m_sheet.readCellText(m_row, column));
    } catch (const ConversionError &e) {
        add(column, headingUtf8, whatUtf8, e.message());
    }
}

void RowCheck::add(int column, const char *headingUtf8, const char *whatUtf8, const GbkString &message)
{
    spreadsheet::CellProblem problem;
    problem.row = m_row;
    problem.column = column;
    problem.heading = gbk::fromUtf8(headingUtf8);
    problem.value = m_sheet.readCellText(m_row, column);
    // The reason reads as the words followed by the conversion's message in full-width brackets.
    problem.what = gbk::fromUtf8(whatUtf8) + gbk::fromUtf8("（") + message + gbk::fromUtf8("）");
    m_problems.push_back(std::move(problem));
}

} // namespace quvela::roster
