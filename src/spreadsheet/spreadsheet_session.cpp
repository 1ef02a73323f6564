/*
 * Holds at most one open workbook, an xlsx or an xls reader, and routes every read, write and save
 * to whichever is open. The reader keeps writes as pending values until closeWithSave, and reads
 * check those first, so a cell reads back what was written before the save. Without an open
 * workbook, every step except open, end and the four no-ops throws.
 */
#include "spreadsheet/spreadsheet_session.h"

#include "spreadsheet/cell_integer.h"
#include "spreadsheet/cell_reference.h"
#include "spreadsheet/cell_text.h"
#include "spreadsheet/encrypted_package.h"
#include "spreadsheet/workbook_format.h"
#include "spreadsheet/xls/xls_workbook.h"
#include "spreadsheet/xlsx/xlsx_workbook.h"

namespace quvela::spreadsheet {

struct SpreadsheetSession::Impl
{
    std::unique_ptr<XlsxWorkbook> xlsx;
    std::unique_ptr<XlsWorkbook> xls;

    bool isOpen() const { return xlsx || xls; }
    const SheetData &sheet() const
    {
        if (xlsx)
            return xlsx->cells();
        if (xls)
            return xls->cells();
        // The one place the no-workbook error is raised; the bind steps call sheet() only to
        // trigger it.
        throw QuvelaError(gbk::fromUtf8("没有打开的工作簿。"));
    }
    CellValue cell(int row, int column) const
    {
        const SheetData &data = sheet();
        // The position is checked after sheet(), so a closed session reports that first; positions
        // are 1-based.
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            throw QuvelaError(gbk::fromUtf8("单元格位置无效：第 " + std::to_string(row) + " 行，第 "
                                            + std::to_string(column) + " 列。"));
        // A pending value comes back as a Number, so readCellText and readCellInteger convert it
        // as they would a stored number.
        if (const int32_t *pending = xlsx ? xlsx->pendingValue(row, column) : xls->pendingValue(row, column)) {
            CellValue value;
            value.type = CellValue::Type::Number;
            value.number = *pending;
            return value;
        }
        return data.cell(row, column);
    }
};

SpreadsheetSession::SpreadsheetSession()
    : d(std::make_unique<Impl>())
{
}

SpreadsheetSession::~SpreadsheetSession() = default;

void SpreadsheetSession::connect() {}
void SpreadsheetSession::hide() {}
void SpreadsheetSession::setCaption(const GbkString &) {}
void SpreadsheetSession::addNewWorkbook() {}

void SpreadsheetSession::open(const std::filesystem::path &file)
{
    // The previous workbook is released first, so a failed open leaves the session with none.
    end();
    if (detectWorkbookFormat(file) == WorkbookFormat::Xlsx) {
        d->xlsx = std::make_unique<XlsxWorkbook>(file);
        return;
    }
    // Anything not xlsx that reaches here is a compound file, since detectWorkbookFormat throws
    // for other content; an encrypted one is refused before the xls reader is built.
    if (isEncryptedPackage(file))
        throw WorkbookOpenError(gbk::fromUtf8(
            "工作簿设有打开密码（已加密），无法读取。请在 Excel 中取消密码后重试。"));
    d->xls = std::make_unique<XlsWorkbook>(file);
}

void SpreadsheetSession::bindWorkbook()
{
    d->sheet();
}

void SpreadsheetSession::bindFirstWorksheet()
{
    d->sheet();
}

GbkString SpreadsheetSession::readCellText(int row, int column) const
{
    return gbk::fromUtf8(cellText(d->cell(row, column), d->sheet().uses1904Dates()));
}

int32_t SpreadsheetSession::readCellInteger(int row, int column) const
{
    return cellInteger(d->cell(row, column), d->sheet().uses1904Dates());
}

int SpreadsheetSession::lastRow() const
{
    return d->sheet().lastRow();
}

int SpreadsheetSession::lastColumn(int row) const
{
    return d->sheet().lastColumn(row);
}

void SpreadsheetSession::writeCellInteger(int row, int column, int32_t value)
{
    d->cell(row, column); // the same checks as a read
    if (d->xls)
        d->xls->writeInteger(row, column, value);
    else
        d->xlsx->writeInteger(row, column, value);
}

void SpreadsheetSession::closeWithSave(const SaveProgressReport &report)
{
    d->sheet();
    if (d->xlsx)
        d->xlsx->save(report);
    else
        d->xls->save(report);
    // end runs only after save returns, so a save that throws leaves the workbook open.
    end();
}

void SpreadsheetSession::end()
{
    d->xlsx.reset();
    d->xls.reset();
}

} // namespace quvela::spreadsheet
