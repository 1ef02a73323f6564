#include "spreadsheet/first_worksheet_open.h"

namespace quvela::spreadsheet {

bool openFirstWorksheet(Prompts &prompts, SpreadsheetSession &sheet, const GbkString &file,
                        const GbkString &connectFailure, OpenFailure failure)
{
    try {
        sheet.connect();
    } catch (const std::exception &) {
        prompts.message(connectFailure);
        return false;
    }
    sheet.hide();
    sheet.setCaption(gbk::fromUtf8("Excel数据文件"));
    sheet.addNewWorkbook();
    const GbkString chooseAgain = gbk::fromUtf8("请选择EXCEL数据表格！");
    try {
        sheet.open(gbk::toPath(file));
    } catch (const QuvelaError &e) {
        // Missing, empty name, not a workbook, damaged, encrypted, too large: the clerk
        // chooses again, or mends the file, knowing which it was.
        sheet.end();
        const bool withReason = failure == OpenFailure::WithReason && !e.message().empty();
        prompts.message(withReason ? chooseAgain + "\n" + e.message() : chooseAgain);
        return false;
    } catch (const std::exception &) {
        sheet.end();
        prompts.message(chooseAgain);
        return false;
    }
    sheet.bindWorkbook();
    sheet.bindFirstWorksheet();
    return true;
}

} // namespace quvela::spreadsheet
