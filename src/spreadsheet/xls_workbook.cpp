/*
 * Opens a BIFF8 .xls workbook from a file or from bytes, reads its first sheet into cells, and
 * collects integer writes that become a new file only on save. The first write parses the workbook
 * stream into an editor, which may refuse a cell. On save, the formulas that read the written
 * cells are recalculated and the editor rewrites the stream, which goes back into the compound
 * file. The result is read back and every cell is checked before the file on disk is replaced
 * through a temporary sibling. After a successful save the new bytes are loaded again, so the next
 * write builds a fresh editor.
 */
#include "spreadsheet/xls_workbook.h"

#include "common/errors.h"
#include "common/gbk.h"
#include "spreadsheet/atomic_file_replace.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/compound_file_writer.h"
#include "spreadsheet/xls_error.h"
#include "spreadsheet/cell_reference.h"
#include "spreadsheet/xls_reader.h"

#include <fstream>
#include <map>

namespace quvela::spreadsheet {
namespace {

// Every call comes before replaceFile runs, so the message's statement that the original file is
// unchanged holds wherever it is raised.
[[noreturn]] void saveFailed(const std::string &detail)
{
    throw QuvelaError(gbk::fromUtf8("保存工作簿失败（" + detail + "），原文件未被修改。"));
}

bool sameValue(const CellValue &a, const CellValue &b)
{
    // Two NaN numbers count as equal, since NaN is the only value that differs from itself; a cell
    // that holds NaN before and after is therefore not reported as changed.
    return a.type == b.type && a.isDate == b.isDate && a.text == b.text
        && (a.number == b.number || (a.number != a.number && b.number != b.number));
}

// A stored result as the reader gives it back: a date format still marks a number.
bool sameResult(const CellValue &read, const CellValue &result)
{
    // The reader gives an empty text result back as an empty cell, so that is what is expected
    // here rather than a text value.
    if (result.type == CellValue::Type::Text && result.text.empty())
        return read.type == CellValue::Type::Empty;
    return read.type == result.type && read.text == result.text && read.number == result.number;
}

} // namespace

XlsWorkbook::XlsWorkbook(const std::filesystem::path &file) : m_file(file), m_bytes(readXlsFileBytes(file))
{
    load();
}

XlsWorkbook::XlsWorkbook(std::string bytes) : m_bytes(std::move(bytes))
{
    load();
}

XlsWorkbook::~XlsWorkbook() = default;

// The cells are read before the stream is looked up, and any editor is dropped because it was
// built from the previous stream; pending writes in m_writes are not touched here.
void XlsWorkbook::load()
{
    m_cells = readXlsFirstSheet(std::string_view(m_bytes));
    m_editor.reset();
    const CompoundFile container(m_bytes);
    // Some writers name a BIFF8 stream "Book", as Excel 5.0 did; it is replaced by that name.
    m_streamName = "Workbook";
    std::optional<std::string> stream = container.readStream(m_streamName);
    if (!stream) {
        m_streamName = "Book";
        stream = container.readStream(m_streamName);
    }
    // Neither name was found, so the bytes are a compound file without a workbook stream.
    if (!stream)
        throw notAWorkbook();
    m_stream = std::move(*stream);
}

// A refused cell throws before anything is recorded, so m_writes holds only accepted cells;
// writing the same cell twice keeps the last value.
void XlsWorkbook::writeInteger(int row, int column, int32_t value)
{
    // Parsed for the first write only, so that a workbook that can be read but not
    // edited still imports.
    if (!m_editor)
        m_editor = std::make_unique<XlsSheetEditor>(m_stream);
    if (const auto reason = m_editor->refusal(row, column))
        throw QuvelaError(gbk::fromUtf8(*reason));
    m_writes[row][column] = value;
}

// The pointer points into m_writes and stays valid until that map changes; it is null when the
// cell has no pending write.
const int32_t *XlsWorkbook::pendingValue(int row, int column) const
{
    const auto r = m_writes.find(row);
    if (r == m_writes.end())
        return nullptr;
    const auto c = r->second.find(column);
    return c == r->second.end() ? nullptr : &c->second;
}

// The formulas that read the written cells, computed anew where the engine can.
std::vector<FormulaResult> XlsWorkbook::recalculate() const
{
    // m_editor must exist here; buildFile calls this only after checking it.
    const std::vector<XlsSheetEditor::Formula> formulas = m_editor->formulas();
    if (formulas.empty())
        return {};
    FormulaEngine engine("Sheet1", XlsSheetEditor::kMaxColumns); // as wide as the format allows
    const int rows = m_cells->lastRow();
    // Every non-empty cell of the sheet as read is loaded as a value, so formulas see the data
    // from before the writes.
    for (int row = 1; row <= rows; ++row) {
        const int columns = m_cells->lastColumn(row);
        for (int column = 1; column <= columns; ++column) {
            const CellValue value = m_cells->cell(row, column);
            if (value.type != CellValue::Type::Empty)
                engine.setValue({row, column}, value);
        }
    }
    // Each formula is given its cell's current value as its cached result; a formula without text
    // is not passed to the engine.
    for (const XlsSheetEditor::Formula &formula : formulas) {
        if (formula.text)
            engine.setFormula(formula.cell, *formula.text, m_cells->cell(formula.cell.row, formula.cell.column));
    }
    std::vector<CellPosition> changed;
    // The pending writes go in last and override the values read, and their positions are what the
    // engine recomputes from.
    for (const auto &[row, columns] : m_writes) {
        for (const auto &[column, value] : columns) {
            CellValue number;
            number.type = CellValue::Type::Number;
            number.number = value;
            engine.setValue({row, column}, number);
            changed.push_back({row, column});
        }
    }
    return engine.recalculate(changed);
}

double XlsWorkbook::readBack(int32_t value, bool isDate) const
{
    // Days from 1899-12-30 to 1904-01-01.
    return value + (isDate && m_editor && m_editor->date1904() ? 1462.0 : 0.0);
}

// Without an editor the stream goes back unchanged; the results are handed out only when
// recalculated is given.
std::string XlsWorkbook::buildFile(std::vector<FormulaResult> *recalculated) const
{
    std::vector<FormulaResult> results;
    if (m_editor)
        results = recalculate();
    const std::string stream = m_editor ? m_editor->apply(m_writes, results) : m_stream;
    if (recalculated)
        *recalculated = std::move(results);
    return rewriteCompoundFile(m_bytes, m_streamName, stream);
}

void XlsWorkbook::save()
{
    if (m_writes.empty())
        return; // nothing changed: the file on disk is already what a save would write
    std::string bytes;
    std::vector<FormulaResult> results;
    // Build errors are rewrapped so that the message ends in the save-failed form.
    try {
        bytes = buildFile(&results);
    } catch (const QuvelaError &e) {
        saveFailed(gbk::toUtf8(e.message()));
    }

    // Every cell of the new file must read as before, except the written ones, which
    // must hold their numbers, and the formulas computed anew, which must hold their
    // new results.
    std::map<std::pair<int, int>, CellValue> recomputed;
    // Only results with a value are checked as recomputed; a result without one falls through to
    // the unchanged-cell check.
    for (const FormulaResult &result : results) {
        if (result.value)
            recomputed[{result.cell.row, result.cell.column}] = *result.value;
    }
    try {
        // A second workbook parses the new bytes the same way a later open would read them.
        const XlsWorkbook check{std::string(bytes)};
        const SheetData &now = check.cells();
        // The scan covers the larger of the two extents, so a cell that appeared or vanished
        // beyond the old last row or column is caught.
        const int rows = std::max(now.lastRow(), m_cells->lastRow());
        for (int row = 1; row <= rows; ++row) {
            const int columns = std::max(now.lastColumn(row), m_cells->lastColumn(row));
            for (int column = 1; column <= columns; ++column) {
                const CellValue after = now.cell(row, column);
                if (const int32_t *value = pendingValue(row, column)) {
                    if (after.type != CellValue::Type::Number || after.number != readBack(*value, after.isDate))
                        throw QuvelaError(gbk::fromUtf8("写入后校验不一致：" + cellReference(row, column)));
                } else if (const auto result = recomputed.find({row, column}); result != recomputed.end()) {
                    if (!sameResult(after, result->second))
                        throw QuvelaError(gbk::fromUtf8("公式结果校验不一致：" + cellReference(row, column)));
                } else if (!sameValue(after, m_cells->cell(row, column))) {
                    throw QuvelaError(gbk::fromUtf8("未写入的单元格有变化：" + cellReference(row, column)));
                }
            }
        }
        // Writes outside both extents are not reached by the loop above, so each write is checked
        // again here; a written cell that did not land fails the Number check.
        for (const auto &[row, columns] : m_writes) {
            for (const auto &[column, value] : columns) {
                const CellValue after = now.cell(row, column);
                if (after.type != CellValue::Type::Number || after.number != readBack(value, after.isDate))
                    throw QuvelaError(gbk::fromUtf8("写入后校验不一致：" + cellReference(row, column)));
            }
        }
    } catch (const QuvelaError &e) {
        saveFailed("校验新文件失败：" + gbk::toUtf8(e.message()));
    }

    // The new file is written beside the original first and then swapped in by replaceFile, so a
    // failed write leaves the original untouched.
    const std::filesystem::path temporary = temporarySibling(m_file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // close() flushes the stream, so checking it afterwards also catches errors from the final
        // write.
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            saveFailed("无法写入临时文件");
        }
    }
    replaceFile(temporary, m_file);
    // The state is reset from the saved bytes and loaded again, which also drops the editor so the
    // next write parses the new stream.
    m_bytes = std::move(bytes);
    m_writes.clear();
    load();
}

} // namespace quvela::spreadsheet
