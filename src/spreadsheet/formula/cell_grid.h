// The cells of the engine's sheets, held sparsely: a cell costs the same wherever it
// lies, and a range is walked over the cells it holds, so that a whole column costs no
// more than its filled rows.
#pragma once

#include "spreadsheet/formula/evaluator.h"

#include <map>
#include <vector>

namespace quvela::spreadsheet::formula {

class CellGrid final : public CellSource
{
public:
    explicit CellGrid(int sheets);

    // An empty value clears the cell (and its SUBTOTAL mark).
    void set(int sheet, int row, int column, Value value);
    void markSubtotal(int sheet, int row, int column, bool on);

    const Value &cell(int sheet, int row, int column) const override;
    void forEach(const Area &area, Visitor &visit) const override;
    int lastRow(int sheet) const override;
    int lastColumn(int sheet) const override;
    bool holdsSubtotal(int sheet, int row, int column) const override;

private:
    struct Entry
    {
        Value value;
        bool subtotal = false;
    };
    struct Sheet
    {
        std::map<uint64_t, Entry> cells; // by column, then row
        int lastRow = 0;
        int lastColumn = 0;
    };
    static uint64_t key(int row, int column)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(row);
    }
    const Sheet *sheetAt(int sheet) const;

    std::vector<Sheet> m_sheets;
};

} // namespace quvela::spreadsheet::formula
