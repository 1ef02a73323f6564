/*
 * Opens an .xlsx, loads its first worksheet into a cell store, and queues integer writes until
 * save. The constructor's order matters: date styles and shared strings are read before the sheet
 * cells, and the write guard is finished only after the table headers have been fed to it. Saving
 * goes through these steps in order: recalculate formulas across sheets, plan formula edits, and
 * stream a new zip beside the original. In that zip the sheet, workbook, content types and
 * relationships are rewritten and the calculation chain is dropped. The new file is then reopened
 * to check every write and edit, and only after that does it replace the original and the package
 * is reopened.
 */
#include "spreadsheet/xlsx/xlsx_workbook.h"

#include "spreadsheet/atomic_file_replace.h"
#include "spreadsheet/formula/formula_edit_plan.h"
#include "spreadsheet/xlsx/xlsx_recalculation_sheets.h"
#include "spreadsheet/workbook_open_error.h"
#include "spreadsheet/xlsx/xlsx_part_edits.h"
#include "spreadsheet/xlsx/xlsx_sheet_reader.h"
#include "spreadsheet/xlsx/xlsx_styles.h"

#include <zip.h>

#include <algorithm>
#include <list>

namespace quvela::spreadsheet {

namespace {

// Every save failure ends here. The caller has already removed the temporary file, and the detail
// is wrapped in a message saying the original was not changed.
[[noreturn]] void saveFailed(const std::string &detail)
{
    throw QuvelaError(gbk::fromUtf8("保存工作簿失败（" + detail + "），原文件未被修改。"));
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path &file)
    : m_file(file)
    , m_package(std::make_unique<ZipPackage>(file))
    , m_parts(locateParts(*m_package))
    , m_cells(std::make_unique<CellStore>())
{
    const std::vector<bool> dateStyles = readDateStyles(*m_package, m_parts.styles);
    // The count returned is kept because the recalculation sheets are built from it at save time.
    m_sharedStrings = readSharedStrings(*m_package, m_parts.sharedStrings, *m_cells);
    m_cells->set1904Dates(m_parts.date1904);
    readSheetCells(*m_package, m_parts.firstSheet, dateStyles, m_sharedStrings, m_parts.date1904,
                   *m_cells, m_guard, m_formulas);
    readTableHeaders(*m_package, m_parts.sheetTables, m_guard);
    m_guard.finish();
    m_sheet = std::make_unique<FormulaSheet>(*m_cells, m_formulas, m_parts.firstSheetName);
}

// Both checks run before anything is recorded, so a refused write leaves m_writes as it was. A
// sheet read out of order refuses every cell, because rewriteSheet throws on such a sheet.
void XlsxWorkbook::writeInteger(int row, int column, int32_t value)
{
    if (const auto reason = m_guard.refusal(row, column))
        throw QuvelaError(gbk::fromUtf8(*reason));
    if (!m_cells->wasInOrder())
        throw QuvelaError(gbk::fromUtf8("工作表中的行或单元格顺序异常，无法安全写入。请在 Excel 中打开并另存后重试。"));
    // operator[] creates the row's map on first use; writing the same cell again overwrites its
    // value.
    m_writes[row][column] = value;
}

// The pointer refers into m_writes and stays valid until a successful save clears the map.
const int32_t *XlsxWorkbook::pendingValue(int row, int column) const
{
    const auto r = m_writes.find(row);
    if (r == m_writes.end())
        return nullptr;
    const auto c = r->second.find(column);
    return c == r->second.end() ? nullptr : &c->second;
}

// Returns an empty string on success and a message for failures that save reports. Errors other
// than XML damage propagate. Each source entry is visited in index order and is either copied as
// stored or replaced by a rewritten buffer under its raw name.
std::string XlsxWorkbook::buildArchive(const std::filesystem::path &temporary, const FormulaCellEdits &edits,
                                       const std::map<std::string, FormulaCellEdits> &otherSheetEdits,
                                       const std::function<void(int row)> &rowReached)
{
    zip_t *source = m_package->handle();
    int error = 0;
    // ZIP_EXCL makes creation fail when the temporary path already exists, instead of reusing that
    // file.
    zip_t *target = zip_open(temporary.string().c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!target)
        return "无法创建临时文件";
    // A list is used so that appending never moves the earlier strings whose data pointers
    // zip_source_buffer holds.
    std::list<std::string> buffers; // must live until zip_close
    const std::string sheet = ZipPackage::normalise(m_parts.firstSheet);
    const std::string workbook = ZipPackage::normalise(m_parts.workbook);
    const std::string calcChain = ZipPackage::normalise(m_parts.calcChain);
    const std::string workbookRels = ZipPackage::normalise(relationshipsPartName(m_parts.workbook));
    try {
        for (uint64_t i = 0; i < m_package->entryCount(); ++i) {
            const char *rawName = zip_get_name(source, i, ZIP_FL_ENC_RAW);
            const std::string name = ZipPackage::normalise(rawName);
            // The calc chain entry is left out of the new archive. When calcChain is empty nothing
            // is skipped, and the content types and relationships further down are not touched.
            if (!calcChain.empty() && name == calcChain)
                continue;
            const std::string *replacement = nullptr;
            // Map keys are part names as given, so each key is normalised before comparing it with
            // the entry name.
            const auto other = otherSheetEdits.empty() ? otherSheetEdits.end() : std::find_if(
                otherSheetEdits.begin(), otherSheetEdits.end(),
                [&](const auto &entry) { return ZipPackage::normalise(entry.first) == name; });
            if (name == sheet) {
                replacement = &buffers.emplace_back(
                    rewriteSheet(m_package->stream(i), m_writes, edits, m_package->sizeHint(i), rowReached));
            } else if (other != otherSheetEdits.end()) {
                // Another sheet's stale results go; a sheet that cannot be followed is
                // copied as it is rather than stop the save.
                try {
                    replacement = &buffers.emplace_back(
                        rewriteSheet(m_package->stream(i), {}, other->second, m_package->sizeHint(i)));
                } catch (const XmlError &) {
                } catch (const QuvelaError &) {
                }
            } else if (name == workbook) {
                // The workbook part is rewritten on every save, whether or not a calc chain
                // exists.
                replacement = &buffers.emplace_back(requestFullCalculation(m_package->read(i)));
            } else if (!calcChain.empty() && name == "[content_types].xml") {
                replacement = &buffers.emplace_back(
                    removeContentTypeOverride(m_package->read(i), "/" + m_parts.calcChain));
            } else if (!calcChain.empty() && name == workbookRels) {
                replacement = &buffers.emplace_back(
                    removeRelationshipsTo(m_package->read(i), m_parts.workbook, m_parts.calcChain));
            }
            // With freep 0 the buffer is only borrowed, which is why buffers must outlive
            // zip_close. zip_source_zip with length -1 takes the whole source entry.
            zip_source_t *data = replacement
                ? zip_source_buffer(target, replacement->data(), replacement->size(), 0)
                : zip_source_zip(target, source, i, 0, 0, -1);
            if (!data)
                throw QuvelaError(gbk::fromUtf8("无法复制工作簿部件"));
            const zip_int64_t added = zip_file_add(target, rawName, data, ZIP_FL_ENC_GUESS);
            if (added < 0) {
                // A source that failed to be added still belongs to the caller and is freed here;
                // after a successful add the archive owns it.
                zip_source_free(data);
                throw QuvelaError(gbk::fromUtf8("无法写入工作簿部件"));
            }
            // libzip deflates at level 9 unless told. On a 15 MB roster sheet level 9
            // takes 1.3 s, level 6 0.26 s and level 5 0.16 s, for files within 3 % of
            // each other; below 5 they grow by a sixth.
            if (replacement)
                zip_set_file_compression(target, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 5);
            zip_stat_t stat;
            // A replaced entry takes the source entry's modification time, when the source records
            // one.
            if (replacement && zip_stat_index(source, i, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME))
                zip_file_set_mtime(target, static_cast<zip_uint64_t>(added), stat.mtime, 0);
        }
        int length = 0;
        if (const char *comment = zip_get_archive_comment(source, &length, ZIP_FL_ENC_RAW); comment && length > 0)
            zip_set_archive_comment(target, comment, static_cast<zip_uint16_t>(length));
    } catch (const XmlError &e) {
        // zip_discard abandons the unfinished archive without writing it.
        zip_discard(target);
        return std::string("工作簿 XML 无效：") + e.what();
    } catch (...) {
        zip_discard(target);
        throw;
    }
    // zip_close is where libzip writes the data, so disk errors surface here rather than in the
    // loop.
    if (zip_close(target) != 0) {
        // The zip writer's own text of a full disk reads "Seek error" or the like.
        zip_error_t *zipError = zip_get_error(target);
        const std::string detail = zip_error_system_type(zipError) == ZIP_ET_SYS
            ? writeFailureReason(zip_error_code_system(zipError))
            : std::string(zip_strerror(target));
        // A failed zip_close leaves target open, so it still has to be discarded.
        zip_discard(target);
        return "写入临时文件失败：" + detail;
    }
    return {};
}

void XlsxWorkbook::save(const SaveProgressReport &report)
{
    if (m_writes.empty())
        return; // nothing changed: the file on disk is already what a save would write
    // m_package is null only after a reopen following an earlier replace has failed.
    if (!m_package)
        saveFailed("工作簿已无法访问");
    const std::filesystem::path target = prepareSave(m_file);
    const std::filesystem::path temporary = temporarySibling(target);
    auto removeTemporary = [&] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    };
    std::string problem;
    FormulaCellEdits edits;
    std::map<std::string, FormulaCellEdits> otherSheetEdits;
    try {
        XlsxRecalculationSheets sheets(*m_package, m_parts, *m_cells, m_formulas, m_sharedStrings);
        // results[0] belongs to the first worksheet, and each later index to another sheet named
        // by sheets.part(s).
        const std::vector<std::vector<FormulaResult>> results = recalculateWorkbook(sheets, m_writes);
        SaveProgress progress;
        progress.rowsTotal = m_cells->lastRow();
        for (const auto &sheetResults : results)
            progress.formulasDone += sheetResults.size();
        if (report)
            report(progress);
        edits = planFormulaEdits(m_writes, m_formulas, *m_cells, results[0]);
        const CellStore unread; // a sheet whose results can only be removed
        // Other sheets pass no writes, so their edits come only from recalculated results. A sheet
        // with nothing to change gets no map entry and is copied as stored.
        for (std::size_t s = 1; s < results.size(); ++s) {
            if (results[s].empty())
                continue;
            const CellStore *cells = sheets.cells(s);
            FormulaCellEdits sheetEdits = planFormulaEdits({}, *sheets.formulas(s), cells ? *cells : unread, results[s]);
            if (!sheetEdits.empty())
                otherSheetEdits[sheets.part(s)] = std::move(sheetEdits);
        }
        // The callback clamps the row to rowsTotal, so progress never passes 100 %. The final full
        // report is sent only when the archive was built.
        problem = buildArchive(temporary, edits, otherSheetEdits, [&](int row) {
            if (!report)
                return;
            progress.rowsDone = std::min(row, progress.rowsTotal);
            report(progress);
        });
        if (report && problem.empty()) {
            progress.rowsDone = progress.rowsTotal;
            report(progress);
        }
    } catch (const QuvelaError &e) {
        removeTemporary();
        saveFailed(gbk::toUtf8(e.message()));
    }
    // problem holds buildArchive's message, such as one about damaged XML or a temporary file that
    // could not be created or written.
    if (!problem.empty()) {
        removeTemporary();
        saveFailed(problem);
    }
    // Read the new file back before it replaces anything.
    try {
        // The temporary file is opened with the same reader as the constructor, so anything that
        // reader rejects fails the save. Each write must read back as a Number equal to the
        // written integer; for example, 7 stored as the text "7" fails.
        XlsxWorkbook check(temporary);
        for (const auto &[row, cells] : m_writes) {
            for (const auto &[column, value] : cells) {
                const CellValue written = check.cells().cell(row, column);
                if (written.type != CellValue::Type::Number || written.number != value)
                    throw QuvelaError(gbk::fromUtf8("写入后校验不一致"));
            }
        }
        for (const auto &[row, cells] : edits) {
            for (const auto &[column, edit] : cells) {
                const SheetFormula *formula = check.formulas().find(row, column);
                if (edit.formulaAttributes && (!formula || check.formulas().textAt(*formula) != edit.formulaText))
                    throw QuvelaError(gbk::fromUtf8("写入后公式校验不一致"));
                // A formula missing from the reread file was already caught above when its
                // attributes changed, and a formula with no new result to compare is skipped here.
                if (!edit.replaceResult || !edit.result || !formula)
                    continue;
                const CellValue stored = check.cells().cell(row, column);
                const CellValue &wanted = *edit.result;
                const bool same = stored.type == wanted.type
                    && (wanted.type == CellValue::Type::Text ? stored.text == wanted.text
                                                             : stored.number == wanted.number);
                // An empty text is stored as a result yet reads as an empty cell.
                const bool emptyText = wanted.type == CellValue::Type::Text && wanted.text.empty()
                    && stored.type == CellValue::Type::Empty;
                if (!same && !emptyText)
                    throw QuvelaError(gbk::fromUtf8("写入后公式结果校验不一致"));
            }
        }
    } catch (const QuvelaError &e) {
        removeTemporary();
        saveFailed("校验新文件失败：" + gbk::toUtf8(e.message()));
    }
    m_package.reset(); // the original may not be replaced while open on some systems
    // Reopens m_file. After a successful replace that is the new file; after a failed one it is
    // the untouched original.
    auto reopen = [&] {
        try {
            m_package = std::make_unique<ZipPackage>(m_file);
        } catch (const QuvelaError &) {
            // Left closed: a later save reports it.
        }
    };
    try {
        replaceFile(temporary, target);
    } catch (...) {
        // Reopens before rethrowing, so the object can read again and attempt another save.
        reopen();
        throw;
    }
    // The writes are cleared only after the replace succeeds, so a failed save keeps them for a
    // retry.
    m_writes.clear();
    // The new file has no calc chain, so a later save must not skip that entry or strip its
    // references again.
    m_parts.calcChain.clear();
    reopen();
}

} // namespace quvela::spreadsheet
