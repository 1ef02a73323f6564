/*
 * Runs a roster tool's print as a batch action: it checks the options, loads the tool's stored
 * settings and lets --workbook, --rows and --width override them. It then drives RunFormReport
 * with a host that hands each printed page to the file outputs. Those outputs are committed only
 * when a workbook was read and at least one form printed.
 */
#include "cli/roster_print_command.h"

#include "cli/form_file_outputs.h"

#include <charconv>
#include <filesystem>

namespace quvela::cli {
namespace {

// The window calls do nothing here, and no preview is ever raised; printed pages are the only
// thing it passes on.
class BatchRosterHost final : public roster::RosterReportHost
{
public:
    explicit BatchRosterHost(FormFileOutputs &outputs) : m_outputs(outputs) {}

    bool raiseOpenPreview() override { return false; }
    void setCurrentRow(int) override {}
    void preview(const report::PageStore &) override {}
    void print(const report::RenderedPage &page) override { m_outputs.print(page); }
    // The driver's message has reached standard error; there is no status line.
    void nothingFlagged(const GbkString &) override {}

private:
    FormFileOutputs &m_outputs;
};

// "40" gives 40; "", "4x", "-3" and numbers too large for int32_t each throw UsageError.
int32_t widthOption(const std::string &text)
{
    int32_t width = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, width);
    if (ec != std::errc() || ptr != end || width < 0)
        throw UsageError("--width takes a whole number of bytes");
    return width;
}

} // namespace

int runRosterPrint(BatchContext &context, RosterBatchTool &tool)
{
    // The allowed names are the output options, the three shared ones and the tool's extras. They
    // are checked before the outputs read the options.
    std::vector<std::string> names = FormFileOutputs::optionNames();
    for (const char *shared : {"workbook", "rows", "width"})
        names.emplace_back(shared);
    for (const std::string &extra : tool.extraOptions())
        names.push_back(extra);
    context.options.allowOnly(names);
    FormFileOutputs outputs(context.options);

    // The stored settings come first, so that any option given on the command line replaces the
    // matching stored value.
    RosterPrintSettings settings = tool.load(context);
    if (auto workbook = context.options.value("workbook"))
        settings.workbookFile = gbk::fromPath(std::filesystem::absolute(*workbook));
    if (auto rows = context.options.value("rows")) {
        const auto [start, end] = BatchOptions::parseRows(*rows);
        settings.startRow = start;
        settings.endRow = end;
    }
    if (auto width = context.options.value("width"))
        settings.opinionWidth = widthOption(*width);

    roster::RosterRunRequest request;
    request.mode = roster::ReportMode::Print;
    // The rows go in as text, the way the window's row boxes would hold them.
    request.startText = std::to_string(settings.startRow);
    request.endText = std::to_string(settings.endRow);
    request.workbookFile = settings.workbookFile;
    const std::unique_ptr<roster::RosterForms> forms = tool.forms(std::to_string(settings.opinionWidth));
    BatchRosterHost host(outputs);
    const roster::RosterRunResult result = roster::RunFormReport(request, *forms, host, context.prompts);
    // Nothing flagged or no workbook: the message has been given, and no file is written.
    if (result.workbookFailed || result.forms == 0)
        return ExitStopped;
    // Files are written only here, after a run that printed forms.
    outputs.commit();
    return ExitOk;
}

} // namespace quvela::cli
