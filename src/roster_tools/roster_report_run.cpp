#include "roster_tools/roster_report_run.h"

#include "common/print_run_texts.h"
#include "common/prompts.h"
#include "common/pub_func.h"
#include "common/run_gate.h"
#include "roster_tools/print_flag.h"
#include "spreadsheet/first_worksheet_open.h"
#include "spreadsheet/spreadsheet_session.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quvela::roster {
namespace {

class SessionEnd
{
public:
    explicit SessionEnd(spreadsheet::SpreadsheetSession &sheet) : m_sheet(sheet) {}
    ~SessionEnd() { m_sheet.end(); }
    SessionEnd(const SessionEnd &) = delete;
    SessionEnd &operator=(const SessionEnd &) = delete;

private:
    spreadsheet::SpreadsheetSession &m_sheet;
};

} // namespace

GbkString nothingFlaggedText(int32_t startRow, int32_t endRow)
{
    return gbk::fromUtf8("第 " + std::to_string(startRow) + " 行至第 " + std::to_string(endRow)
                         + " 行中没有打印否为 1 的行，没有打印表格。");
}

GbkString reversedRangeText(int32_t startRow, int32_t endRow)
{
    return gbk::fromUtf8("开始行号 " + std::to_string(startRow) + " 大于结束行号 " + std::to_string(endRow)
                         + "，没有打印表格。");
}

GbkString problemListIntro(std::size_t problems)
{
    return gbk::fromUtf8("花名册中有 " + std::to_string(problems)
                         + " 处数据无法填入审批表，没有打印任何表格。请改正以下各处，保存后再打印：");
}

std::vector<GbkString> problemListLines(const std::vector<spreadsheet::CellProblem> &listed, std::size_t count)
{
    std::vector<GbkString> lines;
    for (const spreadsheet::CellProblem &problem : listed)
        lines.push_back(spreadsheet::describe(problem));
    if (count > listed.size())
        lines.push_back(gbk::fromUtf8("……另有 " + std::to_string(count - listed.size()) + " 处未列出。"));
    return lines;
}

RosterRunResult RunFormReport(const RosterRunRequest &request, RosterForms &forms, RosterReportHost &host,
                              Prompts &prompts)
{
    RosterRunResult result;
    RunGate::Pass pass;
    if (RunGate *gate = host.runGate()) {
        pass = gate->enter();
        if (!pass) {
            result.busy = true;
            return result;
        }
    }
    result.startRow = StrToInt(request.startText);
    result.endRow = StrToInt(request.endText);
    if (request.mode == ReportMode::Preview && host.raiseOpenPreview()) {
        result.raisedPreview = true;
        return result;
    }
    // The spreadsheet was never opened for a reversed range; a clerk who swapped the two
    // boxes is told so instead of seeing nothing happen.
    if (result.endRow < result.startRow) {
        prompts.message(reversedRangeText(result.startRow, result.endRow), {}, MessageIcon::Information);
        host.nothingFlagged(reversedRangeText(result.startRow, result.endRow));
        return result;
    }

    spreadsheet::SpreadsheetSession sheet;
    if (!spreadsheet::openFirstWorksheet(prompts, sheet, request.workbookFile, gbk::fromUtf8("Excel文件打开失败！"),
                                         spreadsheet::OpenFailure::WithReason)) {
        result.workbookFailed = true;
        return result;
    }
    const SessionEnd sessionEnd(sheet);
    forms.prepare();
    const int flagColumn = forms.flagColumn();

    // Rows past the last one that holds a cell have an empty flag; ending there keeps an
    // end row such as 2000000000 from running through rows that cannot be flagged.
    const int32_t last = std::min(result.endRow, int32_t(sheet.lastRow()));
    for (int32_t row = result.startRow; row <= last; ++row)
        if (isPrintFlag(sheet.readCellText(row, flagColumn)))
            result.flaggedRows.push_back(row);

    // A bad cell found only when its form comes up would stop the run half-way, with
    // the forms before it already at the printer: every flagged row is checked first.
    for (const int32_t row : result.flaggedRows) {
        for (spreadsheet::CellProblem &problem : forms.checkRow(sheet, row)) {
            if (result.problems.size() < kMaxListedProblems)
                result.problems.push_back(std::move(problem));
            ++result.problemCount;
        }
    }
    if (result.problemCount > 0) {
        prompts.showProblemList(problemListIntro(result.problemCount),
                                problemListLines(result.problems, result.problemCount));
        return result;
    }

    const std::vector<int32_t> &flagged = result.flaggedRows;
    if (flagged.empty()) {
        prompts.message(nothingFlaggedText(result.startRow, result.endRow), {}, MessageIcon::Information);
        host.nothingFlagged(nothingFlaggedText(result.startRow, result.endRow));
        return result;
    }

    if (request.mode == ReportMode::Preview) {
        host.setCurrentRow(flagged.front());
        const report::RenderedPage page = forms.formPage(sheet, flagged.front());
        result.forms = 1;
        // The preview stays open as long as the clerk likes; the window is free meanwhile.
        pass.release();
        host.preview(report::PageStore{page});
        return result;
    }

    const GbkString printer = host.printerName();
    if (!printer.empty()
        && prompts.askYesNo(printQuestionText(printer, int(flagged.size())), gbk::fromUtf8("打印"),
                            MessageIcon::Question)
               != Answer::Yes) {
        result.declined = true;
        return result;
    }
    try {
        for (const int32_t row : flagged) {
            host.setCurrentRow(row);
            host.print(forms.formPage(sheet, row));
            ++result.forms;
        }
    } catch (...) {
        // The forms that went out before the error stay printed; the clerk learns how many.
        if (result.forms > 0 && !printer.empty())
            host.showPrinted(printedText(printer, result.forms));
        throw;
    }
    if (!printer.empty())
        host.showPrinted(printedText(printer, result.forms));
    return result;
}

} // namespace quvela::roster
