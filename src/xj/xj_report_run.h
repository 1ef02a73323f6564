// The print/preview driver of the XJ tool window: one form per row of the roster table.
#pragma once

#include "common/settings_records.h"
#include "report/rendered_page.h"
#include "xj/xj_record.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quvela {
class Prompts;
class RunGate;
}

namespace quvela::xj {

class XjTable;

enum class ReportMode { Preview, Print };

// What the driver needs of the window that runs it.
class XjReportHost
{
public:
    virtual ~XjReportHost() = default;
    // The grid stops following the table while the forms are made, and follows it again
    // afterwards, however the run ends.
    virtual void suspendDisplay() = 0;
    virtual void resumeDisplay() = 0;
    // Shows the pages in the preview window; returns when that window has closed.
    virtual void preview(const report::PageStore &pages) = 0;
    // One print job of one page. Throws QuvelaError when printing fails.
    virtual void print(const report::RenderedPage &page) = 0;
    // The printer the forms go to, named in the question asked before the first of
    // them; empty when they go to files, which asks nothing. Throws QuvelaError when
    // there is no printer.
    virtual GbkString printerName() { return {}; }
    // Print mode, after the last form went out: how many did.
    virtual void showPrinted(const GbkString &status) { (void)status; }
    // The window's gate, so that a click reaching it during a run starts no second run;
    // null lets every run in.
    virtual RunGate *runGate() { return nullptr; }
};

// Rows offset .. offset + limit - 1 of the table in table order, fewer at its end.
using XjRowReader = std::function<std::vector<XjRecord>(int64_t offset, int64_t limit)>;

// Print mode: every row in table order, one form and one print job each, once the
// clerk has said yes (through prompts) to printing that many forms on the host's printer.
// Preview mode: the first row's form only. An empty table makes nothing and says
// nothing. While the host's gate is held by another run, nothing happens. Errors of the
// table or the output propagate after the display has been resumed. Returns the number
// of forms made.
int RunFormReport(ReportMode mode, const XjRowReader &rows, XjReportHost &host, Prompts &prompts,
                  const TXtcs &settings = xjcs);

// The rows that get forms: those marked for adjustment (sftz = 1), in table order. A
// person the adjustment passes over gets no approval of a change he was not given.
XjRowReader adjustedRows(const XjTable &table);

// The message when the table holds no such row.
GbkString noAdjustedRowsText();

// "预览" and "打印": RunFormReport over the adjusted rows. With none, prompts says so
// and nothing is made. Returns the number of forms made.
int RunAdjustedFormReport(ReportMode mode, const XjTable &table, XjReportHost &host, Prompts &prompts,
                          const TXtcs &settings = xjcs);

} // namespace quvela::xj
