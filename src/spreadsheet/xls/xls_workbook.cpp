#include "spreadsheet/xls/xls_workbook.h"

#include "common/errors.h"
#include "common/gbk.h"
#include "spreadsheet/atomic_file_replace.h"
#include "spreadsheet/xls/compound_file.h"
#include "spreadsheet/xls/compound_file_writer.h"
#include "spreadsheet/xls/xls_error.h"
#include "spreadsheet/cell_reference.h"
#include "spreadsheet/xls/xls_globals.h"
#include "spreadsheet/xls/xls_reader.h"
#include "spreadsheet/xls/xls_sheet_data.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <set>

namespace quvela::spreadsheet {
namespace {

[[noreturn]] void saveFailed(const std::string &detail)
{
    throw QuvelaError(gbk::fromUtf8("保存工作簿失败（" + detail + "），原文件未被修改。"));
}

bool sameValue(const CellValue &a, const CellValue &b)
{
    return a.type == b.type && a.isDate == b.isDate && a.text == b.text
        && (a.number == b.number || (a.number != a.number && b.number != b.number));
}

// A stored result as the reader gives it back: a date format still marks a number.
bool sameResult(const CellValue &read, const CellValue &result)
{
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
    if (!stream)
        throw notAWorkbook();
    m_stream = std::move(*stream);
}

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

const int32_t *XlsWorkbook::pendingValue(int row, int column) const
{
    const auto r = m_writes.find(row);
    if (r == m_writes.end())
        return nullptr;
    const auto c = r->second.find(column);
    return c == r->second.end() ? nullptr : &c->second;
}

// The formulas that read the written cells, on this sheet and the others, computed
// anew where the engine can; the other sheets' in others.
std::vector<FormulaResult> XlsWorkbook::recalculate(std::vector<FormulaResult> &others) const
{
    XlsSheetData texts;
    const XlsGlobals globals = readXlsGlobals(m_stream, texts);
    std::size_t first = globals.sheets.size();
    for (std::size_t s = 0; s < globals.sheets.size(); ++s) {
        if (globals.sheets[s].kind == XlsSheetEntry::Kind::Worksheet) {
            first = s;
            break;
        }
    }
    if (first == globals.sheets.size())
        return {};
    // The other worksheets that references name or that hold formulas, read within a
    // bound: a sheet past it (or damaged) is not read, and what reads it or lies on it
    // is not computed.
    std::set<std::size_t> wanted;
    for (const int sheet : globals.externSheets) {
        if (sheet != XlsGlobals::kNoSheet)
            wanted.insert(static_cast<std::size_t>(sheet));
    }
    for (const std::size_t s : m_editor->otherFormulaSheets())
        wanted.insert(s);
    wanted.erase(first);
    std::map<std::size_t, std::unique_ptr<SheetData>> otherCells;
    std::size_t budget = XlsSheetData::kMaxCells;
    // Each sheet read takes a copy of the workbook's texts: a roster has a handful of
    // sheets, a hostile file may name thousands.
    constexpr std::size_t kMaxOtherSheets = 64;
    for (const std::size_t s : wanted) {
        if (globals.sheets[s].kind != XlsSheetEntry::Kind::Worksheet || otherCells.size() == kMaxOtherSheets)
            continue;
        try {
            auto cells = readXlsSheetAt(m_stream, globals, texts, s);
            std::size_t count = 0;
            for (int row = 1; row <= cells->lastRow(); ++row)
                count += static_cast<std::size_t>(cells->lastColumn(row));
            if (count > budget)
                continue;
            budget -= count;
            otherCells.emplace(s, std::move(cells));
        } catch (const WorkbookOpenError &) {
            // A damaged other sheet: what it holds stays as it is.
        }
    }
    // References are spelled with the sheet's name quoted, so that any name reads as
    // one; a reference to a sheet whose cells are not at hand gets no text.
    std::vector<std::string> prefixes;
    for (const int sheet : globals.externSheets) {
        const std::size_t s = static_cast<std::size_t>(sheet);
        std::string prefix;
        if (sheet != XlsGlobals::kNoSheet && !globals.sheets[s].name.empty()
            && (s == first || otherCells.count(s))) {
            prefix = "'";
            for (const char c : globals.sheets[s].name)
                prefix += c == '\'' ? std::string("''") : std::string(1, c);
            prefix += "'!";
        }
        prefixes.push_back(std::move(prefix));
    }
    const std::vector<XlsSheetEditor::Formula> formulas = m_editor->formulas(prefixes);
    const std::vector<XlsSheetEditor::Formula> otherFormulas = m_editor->otherFormulas(prefixes);
    if (formulas.empty() && otherFormulas.empty())
        return {};

    // The engine holds this sheet and the others read, by their names (a sheet without
    // one by a name no reference spells); engine sheet 0 is this one.
    std::vector<std::string> names;
    std::map<std::size_t, int> engineSheet;
    auto hold = [&](std::size_t s) {
        engineSheet[s] = static_cast<int>(names.size());
        const std::string &name = globals.sheets[s].name;
        names.push_back(name.empty() ? "\x01" + std::to_string(s) : name);
    };
    hold(first);
    for (const auto &entry : otherCells)
        hold(entry.first);
    const int sheet = 0;
    FormulaEngine engine(names, XlsSheetEditor::kMaxColumns); // as wide as the format allows
    engine.setDates1904(m_editor && m_editor->date1904()); // the file's own days, as asStored gives them
    auto putCells = [&](int into, const SheetData &cells) {
        const int rows = cells.lastRow();
        for (int row = 1; row <= rows; ++row) {
            const int columns = cells.lastColumn(row);
            for (int column = 1; column <= columns; ++column) {
                const CellValue value = cells.cell(row, column);
                if (value.type != CellValue::Type::Empty)
                    engine.setValue(into, {row, column}, asStored(value));
            }
        }
    };
    putCells(sheet, *m_cells);
    for (const auto &[s, cells] : otherCells)
        putCells(engineSheet.at(s), *cells);
    for (const XlsSheetEditor::Formula &formula : formulas) {
        if (formula.text)
            engine.setFormula(sheet, formula.cell, *formula.text,
                              asStored(m_cells->cell(formula.cell.row, formula.cell.column)));
    }
    for (const XlsSheetEditor::Formula &formula : otherFormulas) {
        const auto cells = otherCells.find(formula.sheet);
        if (cells == otherCells.end()) {
            // On a sheet not read: whatever it reads may have changed.
            if (!m_writes.empty())
                others.push_back({formula.cell, std::nullopt, static_cast<int>(formula.sheet)});
            continue;
        }
        const int into = engineSheet.at(formula.sheet);
        const CellValue stored = asStored(cells->second->cell(formula.cell.row, formula.cell.column));
        if (formula.text)
            engine.setFormula(into, formula.cell, *formula.text, stored);
        else
            engine.setUnknownFormula(into, formula.cell, stored);
    }
    std::vector<SheetCell> changed;
    for (const auto &[row, columns] : m_writes) {
        for (const auto &[column, value] : columns) {
            CellValue number;
            number.type = CellValue::Type::Number;
            number.number = value;
            engine.setValue(sheet, {row, column}, number);
            changed.push_back({sheet, {row, column}});
        }
    }
    std::vector<FormulaResult> own;
    std::vector<std::size_t> workbookSheet(names.size());
    for (const auto &[s, e] : engineSheet)
        workbookSheet[static_cast<std::size_t>(e)] = s;
    for (FormulaResult &result : engine.recalculateSheets(changed)) {
        if (result.sheet == sheet) {
            own.push_back(std::move(result));
        } else {
            result.sheet = static_cast<int>(workbookSheet[static_cast<std::size_t>(result.sheet)]);
            others.push_back(std::move(result));
        }
    }
    return own;
}

// Run on the new file: the other sheets that had formulas computed anew read as they
// did in the original, but for those formulas, which hold their new results or, where
// the record cannot take one in place (a text), what they held.
void XlsWorkbook::checkOtherSheets(const XlsWorkbook &original, const std::vector<FormulaResult> &others) const
{
    if (others.empty())
        return;
    // Only the sheets given a new result: a mark to recalculate changes no value.
    std::map<std::size_t, std::map<std::pair<int, int>, std::optional<CellValue>>> bySheet;
    for (const FormulaResult &result : others) {
        if (result.value)
            bySheet[static_cast<std::size_t>(result.sheet)][{result.cell.row, result.cell.column}] = result.value;
    }
    if (bySheet.empty())
        return;
    XlsSheetData oldTexts;
    const XlsGlobals oldGlobals = readXlsGlobals(original.m_stream, oldTexts);
    XlsSheetData newTexts;
    const XlsGlobals newGlobals = readXlsGlobals(m_stream, newTexts);
    for (const auto &[sheet, computed] : bySheet) {
        std::unique_ptr<SheetData> before;
        try {
            before = readXlsSheetAt(original.m_stream, oldGlobals, oldTexts, sheet);
        } catch (const WorkbookOpenError &) {
            continue; // unreadable before: left as it was, and nothing to compare
        }
        const std::unique_ptr<SheetData> after = readXlsSheetAt(m_stream, newGlobals, newTexts, sheet);
        const int rows = std::max(before->lastRow(), after->lastRow());
        for (int row = 1; row <= rows; ++row) {
            const int columns = std::max(before->lastColumn(row), after->lastColumn(row));
            for (int column = 1; column <= columns; ++column) {
                const CellValue now = after->cell(row, column);
                const CellValue was = before->cell(row, column);
                const auto result = computed.find({row, column});
                const bool kept = sameValue(now, was);
                const bool changedAsComputed =
                    result != computed.end() && result->second && sameResult(asStored(now), *result->second);
                if (!kept && !changedAsComputed)
                    throw QuvelaError(gbk::fromUtf8("其他工作表的单元格有变化：" + cellReference(row, column)));
            }
        }
    }
}

double XlsWorkbook::readBack(int32_t value, bool isDate) const
{
    // Days from 1899-12-30 to 1904-01-01.
    return value + (isDate && m_editor && m_editor->date1904() ? 1462.0 : 0.0);
}

CellValue XlsWorkbook::asStored(CellValue value) const
{
    if (value.type == CellValue::Type::Number && value.isDate && m_editor && m_editor->date1904())
        value.number -= 1462.0;
    return value;
}

std::string XlsWorkbook::buildFile(std::vector<FormulaResult> *recalculated, std::vector<FormulaResult> *otherSheets) const
{
    std::vector<FormulaResult> results;
    std::vector<FormulaResult> others;
    if (m_editor)
        results = recalculate(others);
    const std::string stream = m_editor ? m_editor->apply(m_writes, results, others) : m_stream;
    if (recalculated)
        *recalculated = std::move(results);
    if (otherSheets)
        *otherSheets = std::move(others);
    return rewriteCompoundFile(m_bytes, m_streamName, stream);
}

void XlsWorkbook::save(const SaveProgressReport &report)
{
    if (m_writes.empty())
        return; // nothing changed: the file on disk is already what a save would write
    std::string bytes;
    std::vector<FormulaResult> results;
    std::vector<FormulaResult> others;
    try {
        bytes = buildFile(&results, &others);
        if (report) {
            // The sheet is rebuilt whole in memory: its rows are done with the formulas.
            const int rows = m_cells->lastRow();
            report({results.size() + others.size(), rows, rows});
        }
    } catch (const QuvelaError &e) {
        saveFailed(gbk::toUtf8(e.message()));
    }

    // Every cell of the new file must read as before, except the written ones, which
    // must hold their numbers, and the formulas computed anew, which must hold their
    // new results.
    std::map<std::pair<int, int>, CellValue> recomputed;
    for (const FormulaResult &result : results) {
        if (result.value)
            recomputed[{result.cell.row, result.cell.column}] = *result.value;
    }
    try {
        const XlsWorkbook check{std::string(bytes)};
        const SheetData &now = check.cells();
        const int rows = std::max(now.lastRow(), m_cells->lastRow());
        for (int row = 1; row <= rows; ++row) {
            const int columns = std::max(now.lastColumn(row), m_cells->lastColumn(row));
            for (int column = 1; column <= columns; ++column) {
                const CellValue after = now.cell(row, column);
                if (const int32_t *value = pendingValue(row, column)) {
                    if (after.type != CellValue::Type::Number || after.number != readBack(*value, after.isDate))
                        throw QuvelaError(gbk::fromUtf8("写入后校验不一致：" + cellReference(row, column)));
                } else if (const auto result = recomputed.find({row, column}); result != recomputed.end()) {
                    if (!sameResult(asStored(after), result->second))
                        throw QuvelaError(gbk::fromUtf8("公式结果校验不一致：" + cellReference(row, column)));
                } else if (!sameValue(after, m_cells->cell(row, column))) {
                    throw QuvelaError(gbk::fromUtf8("未写入的单元格有变化：" + cellReference(row, column)));
                }
            }
        }
        for (const auto &[row, columns] : m_writes) {
            for (const auto &[column, value] : columns) {
                const CellValue after = now.cell(row, column);
                if (after.type != CellValue::Type::Number || after.number != readBack(value, after.isDate))
                    throw QuvelaError(gbk::fromUtf8("写入后校验不一致：" + cellReference(row, column)));
            }
        }
        check.checkOtherSheets(*this, others);
    } catch (const QuvelaError &e) {
        saveFailed("校验新文件失败：" + gbk::toUtf8(e.message()));
    }

    const std::filesystem::path target = prepareSave(m_file);
    const std::filesystem::path temporary = temporarySibling(target);
    {
        errno = 0; // the stream keeps no reason of its own; the system's tells a full disk
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            const int error = errno;
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            saveFailed(error != 0 ? "无法写入临时文件：" + writeFailureReason(error) : std::string("无法写入临时文件"));
        }
    }
    replaceFile(temporary, target);
    m_bytes = std::move(bytes);
    m_writes.clear();
    load();
}

} // namespace quvela::spreadsheet
