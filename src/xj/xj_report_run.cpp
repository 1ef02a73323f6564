/*
 * Makes roster forms from rows fetched through an XjRowReader in batches of kBatch. RunFormReport
 * either prints one page per record or previews only the first record's page. Two scope guards
 * share the run: one keeps the host's display suspended until any return or exception, and one
 * reports the printed count the same way. In print mode the rows are counted in a separate pass
 * first, so the clerk is asked about that number before anything prints. RunAdjustedFormReport
 * limits the rows to sftz = 1 and shows a message instead of running when there are none.
 */
#include "xj/xj_report_run.h"

#include "common/prompts.h"
#include "common/run_gate.h"
#include "common/print_run_texts.h"
#include "xj/xj_form.h"
#include "xj/xj_table.h"

namespace quvela::xj {
namespace {

// Rows are read a batch at a time so that a long roster never sits in memory whole.
constexpr int64_t kBatch = 64;

// Pairs suspendDisplay with resumeDisplay, so the grid follows the table again on every return and
// on an exception. Copying is deleted so that resume runs only once.
class DisplaySuspension
{
public:
    explicit DisplaySuspension(XjReportHost &host) : m_host(host) { m_host.suspendDisplay(); }
    ~DisplaySuspension() { m_host.resumeDisplay(); }
    DisplaySuspension(const DisplaySuspension &) = delete;
    DisplaySuspension &operator=(const DisplaySuspension &) = delete;

private:
    XjReportHost &m_host;
};

// Reads until a batch comes back short. For example, 130 rows give batches of 64, 64 and 2, so the
// count is 130; a multiple of 64 costs one extra, empty read.
int64_t countRows(const XjRowReader &rows)
{
    int64_t count = 0;
    for (int64_t offset = 0;; offset += kBatch) {
        const std::vector<XjRecord> batch = rows(offset, kBatch);
        count += static_cast<int64_t>(batch.size());
        if (static_cast<int64_t>(batch.size()) < kBatch)
            return count;
    }
}

} // namespace

int RunFormReport(ReportMode mode, const XjRowReader &rows, XjReportHost &host, Prompts &prompts,
                  const TXtcs &settings)
{
    // Declared outside the if so that the gate stays held until the function returns, unless
    // preview releases it.
    RunGate::Pass pass;
    if (RunGate *gate = host.runGate()) {
        pass = gate->enter();
        if (!pass)
            return 0;
    }
    // Constructed only after the gate admitted the run, so a refused click never touches the
    // display.
    DisplaySuspension suspension(host);
    GbkString printer;
    if (mode == ReportMode::Print) {
        const int64_t count = countRows(rows);
        if (count == 0)
            return 0;
        printer = host.printerName();
        if (!printer.empty()
            && prompts.askYesNo(printQuestionText(printer, int(count)), gbk::fromUtf8("打印"),
                                MessageIcon::Question)
                   != Answer::Yes)
            return 0;
    }
    int forms = 0;
    // The forms that went out, also before an error: the clerk learns how many did.
    struct PrintedCount
    {
        XjReportHost &host;
        const GbkString &printer;
        const int &forms;
        ~PrintedCount()
        {
            if (forms > 0 && !printer.empty())
                host.showPrinted(printedText(printer, forms));
        }
    } printedCount{host, printer, forms};
    // Preview fetches one row at a time and returns after the first record, so it never reads
    // further.
    for (int64_t offset = 0;; offset += kBatch) {
        const std::vector<XjRecord> batch = rows(offset, mode == ReportMode::Preview ? 1 : kBatch);
        for (const XjRecord &record : batch) {
            TXjPrnForm form(record, settings);
            const report::RenderedPage page = form.run();
            if (mode == ReportMode::Preview) {
                // The preview stays open as long as the clerk likes; the window is free
                // meanwhile.
                pass.release();
                host.preview(report::PageStore{page});
                return 1;
            }
            host.print(page);
            ++forms;
        }
        // A short batch means the rows have run out; an empty first batch in preview returns 0.
        if (static_cast<int64_t>(batch.size()) < (mode == ReportMode::Preview ? 1 : kBatch))
            return forms;
    }
}

XjRowReader adjustedRows(const XjTable &table)
{
    // The lambda keeps a reference to the table, so the reader must not outlive it.
    return [&table](int64_t offset, int64_t limit) { return table.readAdjustedRange(offset, limit); };
}

GbkString noAdjustedRowsText()
{
    return gbk::fromUtf8("表中没有调资否为 1 的人员，没有审批表可打印。请先读入要调薪的人员并调薪。");
}

int RunAdjustedFormReport(ReportMode mode, const XjTable &table, XjReportHost &host, Prompts &prompts,
                          const TXtcs &settings)
{
    // Checked here because RunFormReport makes nothing and says nothing for an empty result.
    if (table.adjustedRowCount() == 0) {
        prompts.message(noAdjustedRowsText(), gbk::fromUtf8("薪级调整"), MessageIcon::Information);
        return 0;
    }
    return RunFormReport(mode, adjustedRows(table), host, prompts, settings);
}

} // namespace quvela::xj
