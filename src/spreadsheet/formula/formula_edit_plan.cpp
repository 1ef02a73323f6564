/*
 * Works out the formula-cell edits a save needs beyond the written values. carryOnGroups runs
 * first and only when there are writes: it rewrites the unwritten cells of shared formula groups
 * whose first cell is overwritten. The main loop then walks the recalculated results and marks for
 * replacement each stored result that changed on a cell not written. Both steps fill one map keyed
 * by row, then column, so one cell may get both a new formula and a new result.
 */
#include "spreadsheet/formula/formula_edit_plan.h"

#include "common/errors.h"
#include "common/gbk.h"

#include <algorithm>
#include <unordered_map>

namespace quvela::spreadsheet {

namespace {

// writes maps a row to the columns written in it.
bool isWritten(const PendingWrites &writes, CellPosition cell)
{
    const auto r = writes.find(cell.row);
    return r != writes.end() && r->second.count(cell.column) > 0;
}

// The comparison is exact. Number 1 and Boolean TRUE differ by type; texts and errors compare by
// text, everything else by the number field.
bool sameValue(const CellValue &a, const CellValue &b)
{
    if (a.type != b.type)
        return false;
    if (a.type == CellValue::Type::Text || a.type == CellValue::Type::Error)
        return a.text == b.text;
    return a.number == b.number;
}

// Throws QuvelaError with a GBK-converted message that names the cell.
[[noreturn]] void cannotCarryOn(CellPosition first)
{
    throw QuvelaError(gbk::fromUtf8("单元格 " + cellReference(first.row, first.column)
                                    + " 是向下填充的公式的第一个单元格，其余单元格的公式无法改写，不能写入。"));
}

// The cells of a filled-down formula whose first cell is written keep their formula.
void carryOnGroups(const PendingWrites &writes, const SheetFormulas &formulas, FormulaCellEdits &edits)
{
    // Only written SharedFirst cells that formulas.groupFirst records as their group's first are
    // kept.
    std::vector<const SheetFormula *> writtenFirsts;
    for (const SheetFormula &f : formulas.all()) {
        if (f.kind == SheetFormula::Kind::SharedFirst && isWritten(writes, f.cell)
            && formulas.groupFirst(f.group) == &f)
            writtenFirsts.push_back(&f);
    }
    if (writtenFirsts.empty())
        return;
    // Empty entries are made first so that the next pass collects members only for those groups.
    std::unordered_map<uint32_t, std::vector<const SheetFormula *>> members;
    for (const SheetFormula *first : writtenFirsts)
        members[first->group];
    for (const SheetFormula &f : formulas.all()) {
        // Written members are left out because their own writes replace them.
        if (f.kind != SheetFormula::Kind::Shared || isWritten(writes, f.cell))
            continue;
        const auto it = members.find(f.group);
        if (it != members.end())
            it->second.push_back(&f);
    }
    for (const SheetFormula *first : writtenFirsts) {
        const std::vector<const SheetFormula *> &rest = members[first->group];
        // Every other cell of the group is written, so nothing needs to carry on.
        if (rest.empty())
            continue;
        const CellRange &range = first->range;
        const bool line = range.first.row == range.last.row || range.first.column == range.last.column;
        // For example, with group A2:A10 and A2 written, the first unwritten member, say A3, gets
        // ref A3:A10 under the same si together with its own text.
        if (line) {
            // The next cell becomes the group's first: the cells after it keep pointing
            // at the group, unchanged.
            const SheetFormula &next = *rest.front();
            const auto text = formulas.textAt(next);
            // A member whose text cannot be produced stops the whole plan.
            if (!text)
                cannotCarryOn(first->cell);
            FormulaCellEdit &edit = edits[next.cell.row][next.cell.column];
            edit.formulaAttributes = " t=\"shared\" ref=\"" + rangeReference({next.cell, range.last})
                + "\" si=\"" + std::to_string(first->group) + '"';
            edit.formulaText = *text;
        } else {
            // For a block, each member gets an empty attribute string, meaning a plain formula
            // element, along with its own spelled-out text.
            for (const SheetFormula *member : rest) {
                const auto text = formulas.textAt(*member);
                if (!text)
                    cannotCarryOn(first->cell);
                FormulaCellEdit &edit = edits[member->cell.row][member->cell.column];
                edit.formulaAttributes = std::string();
                edit.formulaText = *text;
            }
        }
    }
}

} // namespace

FormulaCellEdits planFormulaEdits(const PendingWrites &writes, const SheetFormulas &formulas,
                                  const CellStore &stored, const std::vector<FormulaResult> &results)
{
    FormulaCellEdits edits;
    // A sheet without formulas needs no edits.
    if (formulas.all().empty())
        return edits;
    if (!writes.empty())
        carryOnGroups(writes, formulas, edits);

    // An array formula's result fills its whole range; a stale one goes everywhere.
    constexpr long long kMaxArrayCells = 10000;
    for (const FormulaResult &result : results) {
        const SheetFormula *formula = formulas.find(result.cell.row, result.cell.column);
        // Cells that are not formulas, and written cells, are skipped; for the latter the write
        // supplies the content.
        if (!formula || isWritten(writes, result.cell))
            continue;
        // A stored result equal to the new one, or no result before and none now, leaves the cell
        // untouched.
        if (formula->hasResult && result.value
            && sameValue(stored.cell(result.cell.row, result.cell.column), *result.value))
            continue;
        if (!formula->hasResult && !result.value)
            continue;
        // For an array formula, replaceResult is set with no result, which removes the stored
        // result from each unwritten cell of its range (A1:C4 is 12 cells). A range over 10000
        // cells gets no edits at all.
        if (formula->kind == SheetFormula::Kind::Array) {
            const CellRange &r = formula->range;
            const long long area = static_cast<long long>(r.last.row - r.first.row + 1)
                * (r.last.column - r.first.column + 1);
            if (area <= kMaxArrayCells) {
                for (int row = r.first.row; row <= r.last.row; ++row) {
                    for (int column = r.first.column; column <= r.last.column; ++column) {
                        if (!isWritten(writes, {row, column}))
                            edits[row][column].replaceResult = true;
                    }
                }
            }
            continue;
        }
        // A result the engine could not compute arrives as nullopt, so the stored result is
        // removed.
        FormulaCellEdit &edit = edits[result.cell.row][result.cell.column];
        edit.replaceResult = true;
        edit.result = result.value;
    }
    return edits;
}

} // namespace quvela::spreadsheet
