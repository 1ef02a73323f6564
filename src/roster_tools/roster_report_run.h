// The print driver of the workbook-driven tools (ZW, JB, JG): every flagged row of a row
// range of the roster's first worksheet gets one form.
//
// How a tool plugs in:
//  - it implements RosterForms: the print-flag column and the page of one row, read from
//    the open worksheet through `const spreadsheet::SpreadsheetSession &` and a row
//    number (the tool's form class does the reading and the wording);
//  - its window (or the headless command) implements RosterReportHost: the preview
//    window, the printer, the status line;
//  - "预览" / "打印" call RunFormReport with the texts of the row boxes and the stored
//    workbook file.
// The driver opens a new session on the workbook file as saved on disk for every run and
// always ends it, whatever way the run ends.
#pragma once

#include "common/gbk.h"
#include "report/rendered_page.h"
#include "spreadsheet/cell_problem.h"

#include <cstdint>
#include <vector>

namespace quvela {
class Prompts;
class RunGate;
}

namespace quvela::spreadsheet {
class SpreadsheetSession;
}

namespace quvela::roster {

enum class ReportMode { Preview, Print };

// The tool's rules, as its form class gives them.
class RosterForms
{
public:
    virtual ~RosterForms() = default;
    // Called once the workbook is open, before any row is read; what it throws stops the
    // run (the ZW tool parses its column map here).
    virtual void prepare() {}
    // The 1-based worksheet column of the print flag; asked after prepare().
    virtual int flagColumn() const = 0;
    // The cells of row `row` that would stop its form, by the rules its fill uses; empty
    // when the form can be made. Asked for every flagged row before the first form.
    virtual std::vector<spreadsheet::CellProblem> checkRow(const spreadsheet::SpreadsheetSession &sheet,
                                                           int row) = 0;
    // The filled page of row `row`. Throws QuvelaError to stop the run at that row.
    virtual report::RenderedPage formPage(const spreadsheet::SpreadsheetSession &sheet, int row) = 0;
};

// What the driver needs of the window that runs it.
class RosterReportHost
{
public:
    virtual ~RosterReportHost() = default;
    // Preview mode, before anything is opened: when this window's preview window is still
    // open, bring it to the front and return true; the run ends there.
    virtual bool raiseOpenPreview() = 0;
    // The row whose form is being made (the window's CurrentRow).
    virtual void setCurrentRow(int row) = 0;
    // Shows the pages in a new preview window owned by the window; returns when that
    // window has been closed.
    virtual void preview(const report::PageStore &pages) = 0;
    // One print job of one page. Throws QuvelaError when printing fails.
    virtual void print(const report::RenderedPage &page) = 0;
    // The range held no flagged row (or its start lay after its end): no form, no
    // preview window. The driver has said so in a message box; this is the status line.
    virtual void nothingFlagged(const GbkString &status) = 0;
    // The printer the forms of a print run go to, named in the question asked before the
    // first of them; empty when they go to files, which asks nothing. Throws QuvelaError
    // when there is no printer.
    virtual GbkString printerName() { return {}; }
    // Print mode, after the last form went out: how many did.
    virtual void showPrinted(const GbkString &status) { (void)status; }
    // The window's gate, so that a click reaching it during a run starts no second run;
    // null lets every run in.
    virtual RunGate *runGate() { return nullptr; }
};

struct RosterRunRequest
{
    ReportMode mode = ReportMode::Print;
    GbkString startText; // the text of edStart, converted strictly
    GbkString endText;   // the text of edEnd
    GbkString workbookFile;
};

struct RosterRunResult
{
    int32_t startRow = 0;
    int32_t endRow = 0;
    int forms = 0;
    // The workbook could not be opened; its message has been shown.
    bool workbookFailed = false;
    // Preview mode found this window's preview window open and only raised it.
    bool raisedPreview = false;
    // The flagged rows of the range, in row order: the forms the run makes (preview
    // mode shows the first).
    std::vector<int32_t> flaggedRows;
    // Another run of the window was going on: this one did nothing.
    bool busy = false;
    // The clerk answered No to the question before printing.
    bool declined = false;
    // Cells of flagged rows that would stop a form, in row order, the first
    // kMaxListedProblems of problemCount; when there are any, they have been listed
    // through prompts and no form was made.
    std::vector<spreadsheet::CellProblem> problems;
    std::size_t problemCount = 0;
};

// A list longer than this ends with a line that counts the rest: a roster flagged
// wholesale with a wrong column must not fill memory and the window with copies.
inline constexpr std::size_t kMaxListedProblems = 1000;

// The message of a range without a flagged row.
GbkString nothingFlaggedText(int32_t startRow, int32_t endRow);
// The message of a range whose start row lies after its end row.
GbkString reversedRangeText(int32_t startRow, int32_t endRow);

// The intro of the list of problems that stopped a run.
GbkString problemListIntro(std::size_t problems);
// The lines of that list: one per problem, and a last one counting those not listed.
std::vector<GbkString> problemListLines(const std::vector<spreadsheet::CellProblem> &listed, std::size_t count);

// Print mode: every flagged row from start to end in row order, one form and one print
// job each, once the clerk has said yes to printing that many forms on the host's
// printer. Preview mode: the first flagged row's form only. A start or end text that is
// not an integer throws ConversionError before anything else happens; an error of a form
// or of the printer propagates after the session has been ended (forms printed before
// stay printed). When the workbook cannot be opened, prompts shows "请选择EXCEL数据表格！";
// a start after the end, or a range without a flagged row, is said in a message naming
// the range. Before the first form every flagged row is checked; any problem is listed
// through prompts, all at once, and no form is made. While the host's gate is held by
// another run, nothing happens.
RosterRunResult RunFormReport(const RosterRunRequest &request, RosterForms &forms, RosterReportHost &host,
                              Prompts &prompts);

} // namespace quvela::roster
