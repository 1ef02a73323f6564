/*
 * Keeps each sheet's cells in an ordered map keyed by column, then row, so a lookup is one map
 * search and a range walk touches only stored cells. set and markSubtotal are the only writers. An
 * entry may hold a value, a SUBTOTAL mark, or both, and one holding only the mark keeps an empty
 * value. lastRow and lastColumn only grow with non-empty sets and are not lowered when cells are
 * cleared.
 */
#include "spreadsheet/formula/cell_grid.h"

#include <algorithm>

namespace quvela::spreadsheet::formula {

namespace {
// Returned by reference for absent cells and sheets, so cell always has a lasting object to refer
// to.
const Value kEmpty;
}

// A negative count gives a grid with no sheets, where every read yields empty, false or zero.
CellGrid::CellGrid(int sheets)
    : m_sheets(static_cast<std::size_t>(std::max(sheets, 0)))
{
}

const CellGrid::Sheet *CellGrid::sheetAt(int sheet) const
{
    if (sheet < 0 || static_cast<std::size_t>(sheet) >= m_sheets.size())
        return nullptr;
    return &m_sheets[static_cast<std::size_t>(sheet)];
}

void CellGrid::set(int sheet, int row, int column, Value value)
{
    if (!sheetAt(sheet) || row < 1 || column < 1)
        return;
    Sheet &s = m_sheets[static_cast<std::size_t>(sheet)];
    if (value.isEmpty()) {
        const auto it = s.cells.find(key(row, column));
        // A cell marked as holding SUBTOTAL keeps its entry with an empty value, so holdsSubtotal
        // still answers true; unmarked cells are erased.
        if (it != s.cells.end() && it->second.subtotal)
            it->second.value = Value();
        else if (it != s.cells.end())
            s.cells.erase(it);
        return;
    }
    Entry &e = s.cells[key(row, column)];
    e.value = std::move(value);
    // Only non-empty values extend the bounds; markSubtotal never does.
    s.lastRow = std::max(s.lastRow, row);
    s.lastColumn = std::max(s.lastColumn, column);
}

void CellGrid::markSubtotal(int sheet, int row, int column, bool on)
{
    if (!sheetAt(sheet) || row < 1 || column < 1)
        return;
    Sheet &s = m_sheets[static_cast<std::size_t>(sheet)];
    if (on)
        s.cells[key(row, column)].subtotal = true;
    else if (const auto it = s.cells.find(key(row, column)); it != s.cells.end())
        it->second.subtotal = false;
}

const Value &CellGrid::cell(int sheet, int row, int column) const
{
    const Sheet *s = sheetAt(sheet);
    if (!s)
        return kEmpty;
    const auto it = s->cells.find(key(row, column));
    return it == s->cells.end() ? kEmpty : it->second.value;
}

bool CellGrid::holdsSubtotal(int sheet, int row, int column) const
{
    const Sheet *s = sheetAt(sheet);
    if (!s)
        return false;
    const auto it = s->cells.find(key(row, column));
    return it != s->cells.end() && it->second.subtotal;
}

void CellGrid::forEach(const Area &area, Visitor &visit) const
{
    const Sheet *s = sheetAt(area.sheet);
    if (!s || area.row1 > area.row2 || area.column1 > area.column2)
        return;
    // Each step visits a stored cell or jumps: a row above row1 jumps to row1 of the same column,
    // and a row past row2 to row1 of the next column. For rows 2-3, columns 1-2 with cells at
    // (5,1) and (2,2), the walk starts at (5,1), jumps to (2,2), visits it and ends.
    auto it = s->cells.lower_bound(key(area.row1, area.column1));
    while (it != s->cells.end()) {
        const int column = static_cast<int>(it->first >> 32);
        const int row = static_cast<int>(it->first & 0xFFFFFFFFu);
        if (column > area.column2)
            return;
        if (row < area.row1) {
            it = s->cells.lower_bound(key(area.row1, column));
            continue;
        }
        if (row > area.row2) {
            it = s->cells.lower_bound(key(area.row1, column + 1));
            continue;
        }
        // A visitor returning false ends the walk early.
        if (!visit.visit(row, column, it->second.value))
            return;
        ++it;
    }
}

int CellGrid::lastRow(int sheet) const
{
    const Sheet *s = sheetAt(sheet);
    return s ? s->lastRow : 0;
}

int CellGrid::lastColumn(int sheet) const
{
    const Sheet *s = sheetAt(sheet);
    return s ? s->lastColumn : 0;
}

} // namespace quvela::spreadsheet::formula
