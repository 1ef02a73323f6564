// The print driver of the workbook-driven tools on real workbooks, with a host that
// records what the window would do.
#include "roster_tools/print_flag.h"
#include "roster_tools/roster_report_run.h"
#include "roster_tools/row_check.h"
#include "roster_tools/sheet_fixture.h"
#include "spreadsheet/spreadsheet_session.h"
#include "support/open_descriptors.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include "common/errors.h"
#include "common/run_gate.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

namespace quvela::test {
namespace {

using roster::ReportMode;

// The print flag is read from this column. NameForms reports it through flagColumn() and flagged()
// writes each flag here, so both follow any change.
constexpr int kFlagColumn = 4;

// A form that carries the name cell of its row, so the test sees which rows were made.
class NameForms final : public roster::RosterForms
{
public:
    // Counts prepare() calls. A run that reaches the forms prepares them once. Runs stopped by a
    // raised preview, a bad row box or an unreadable workbook leave it at 0.
    int prepared = 0;
    // formPage throws for this row. Every range the tests use starts at row 7 or later, so the
    // default 0 throws for none of them.
    int failAtRow = 0;
    int flagColumn() const override { return kFlagColumn; }
    void prepare() override { ++prepared; }
    // Column 3 holds an amount the form reads as a whole number.
    std::vector<spreadsheet::CellProblem> checkRow(const spreadsheet::SpreadsheetSession &sheet, int row) override
    {
        // Every row checkRow sees is kept, so a test can tell which rows were checked. In the
        // check fixture's range 7 to 13, unflagged row 9 is missing from the list.
        checkedRows.push_back(row);
        roster::RowCheck check(sheet, row);
        check.integer(3, "金额");
        return check.problems();
    }
    std::vector<int> checkedRows;
    report::RenderedPage formPage(const spreadsheet::SpreadsheetSession &sheet, int row) override
    {
        // Throwing here stops the run partway. With failAtRow 8 the test expects row 7's form to
        // stay printed.
        if (row == failAtRow)
            throw QuvelaError(gbk::fromUtf8("表格出错"));
        report::RenderedPage page;
        report::ReportLabel label;
        label.name = "l_xm";
        // The label carries the name from column 2. RecordingHost reads labels.at(0), so every
        // page must carry this label first.
        label.text = sheet.readCellText(row, 2);
        page.labels.push_back(label);
        return page;
    }
};

class RecordingHost final : public roster::RosterReportHost
{
public:
    // raiseOpenPreview returns this. When it is true, a Preview run only brings the window forward
    // and prepares no forms.
    bool previewOpen = false;
    std::vector<std::string> printed; // names, UTF-8
    std::vector<std::string> previewed;
    // Gets one entry per setCurrentRow call, once per form in row order. It stays empty when the
    // cell check stops a run before any form.
    std::vector<int> currentRows;
    // nothingFlagged and showPrinted both append here, so either status path is checked against
    // one list.
    std::vector<std::string> statuses;

    bool raiseOpenPreview() override { return previewOpen; }
    void setCurrentRow(int row) override { currentRows.push_back(row); }
    void preview(const report::PageStore &pages) override
    {
        for (const auto &page : pages)
            previewed.push_back(gbk::toUtf8(page.labels.at(0).text));
    }
    void print(const report::RenderedPage &page) override { printed.push_back(gbk::toUtf8(page.labels.at(0).text)); }
    void nothingFlagged(const GbkString &status) override { statuses.push_back(gbk::toUtf8(status)); }
    GbkString printerName() override { return printer; }
    void showPrinted(const GbkString &status) override { statuses.push_back(gbk::toUtf8(status)); }
    RunGate *runGate() override { return &gate; }

    // Left empty, the print tests see no question and no status line. Tests that expect the
    // question set a name first.
    GbkString printer; // empty: the forms go to files
    // runGate hands out this gate. A test holds a Pass from it to stand for a run in progress, and
    // checks running() afterwards to see the gate was freed.
    RunGate gate;
};

// Builds one data row: 1.0 in column 1, the name in column 2 and the given flag in the flag
// column. Every other column is empty.
Cells flagged(const std::string &name, Cell flag)
{
    Cells c;
    c[1] = 1.0;
    c[2] = name;
    c[kFlagColumn] = std::move(flag);
    return c;
}

class RosterRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows 7 to 15 carry nine differently written flags. By isPrintFlag only 1.0, " 1 " and
        // "1" count, so rows 7, 8 and 10 (甲, 乙, 丁) are flagged.
        writeSheet(workbook(), {
                                   {1, {{1, std::string("职务工资变动花名册")}}},
                                   {7, flagged("甲", 1.0)},
                                   {8, flagged("乙", std::string(" 1 "))},
                                   {9, flagged("丙", std::string("是"))},
                                   {10, flagged("丁", std::string("1"))},
                                   {11, flagged("戊", 1.5)},
                                   {12, flagged("己", std::string("11"))},
                                   {13, flagged("庚", std::monostate{})},
                                   {14, flagged("辛", std::string("1.5"))},
                                   {15, flagged("壬", std::string("01"))},
                               });
    }
    std::filesystem::path workbook() const { return m_folder / "zw.xlsx"; }

    // The row boxes go in as typed text, so parsing and its ConversionError happen inside
    // RunFormReport.
    roster::RosterRunResult run(ReportMode mode, const std::string &start, const std::string &end)
    {
        roster::RosterRunRequest request;
        request.mode = mode;
        request.startText = start;
        request.endText = end;
        request.workbookFile = gbk::fromPath(workbook());
        // forms, host and prompts are fixture members. Their records add up over several run calls
        // in one test unless the test resets them.
        return roster::RunFormReport(request, forms, host, prompts);
    }

    TempFolder m_folder;
    NameForms forms;
    RecordingHost host;
    ScriptedPrompts prompts;
};

TEST_F(RosterRunTest, PrintMakesOneJobPerFlaggedRowInRowOrder)
{
    // Range 7 to 15 holds flagged rows 7, 8 and 10, which gives three forms in that order.
    const auto result = run(ReportMode::Print, "7", "15");
    EXPECT_EQ(host.printed, (std::vector<std::string>{"甲", "乙", "丁"}));
    EXPECT_EQ(host.currentRows, (std::vector<int>{7, 8, 10}));
    EXPECT_EQ(result.forms, 3);
    EXPECT_EQ(result.startRow, 7);
    EXPECT_EQ(result.endRow, 15);
    EXPECT_EQ(forms.prepared, 1);
    // The printer name is empty here, so the run neither asks before printing nor writes a status
    // line.
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(RosterRunTest, PreviewShowsTheFirstFlaggedRowOfTheRangeOnly)
{
    const auto result = run(ReportMode::Preview, "8", "15");
    // Rows 8 and 10 are both flagged, yet only 乙 from row 8 is previewed.
    EXPECT_EQ(host.previewed, (std::vector<std::string>{"乙"}));
    EXPECT_TRUE(host.printed.empty());
    EXPECT_EQ(result.forms, 1);
}

// The clerk is told in a message box, which names the range, and on the status line.
TEST_F(RosterRunTest, RangesWithoutAFlaggedRowAreSaidNamingTheRange)
{
    struct Case
    {
        const char *start, *end, *said;
    };
    // Row 9 is unflagged and 11 to 15 hold no flag that counts. From 16 on lies past the data, and
    // a start after the end gets its own message naming both numbers.
    const Case cases[] = {
        {"9", "9", "第 9 行至第 9 行中没有打印否为 1 的行，没有打印表格。"},
        {"11", "15", "第 11 行至第 15 行中没有打印否为 1 的行，没有打印表格。"},
        {"16", "2000000000", "第 16 行至第 2000000000 行中没有打印否为 1 的行，没有打印表格。"},
        {"10", "7", "开始行号 10 大于结束行号 7，没有打印表格。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        for (ReportMode mode : {ReportMode::Print, ReportMode::Preview}) {
            // Host and prompts are reset for each case and mode, because they keep what earlier
            // runs recorded.
            host = RecordingHost{};
            host.printer = gbk::fromUtf8("P");
            prompts.shown.clear();
            const auto result = run(mode, c.start, c.end);
            EXPECT_EQ(result.forms, 0);
            EXPECT_TRUE(host.previewed.empty());
            EXPECT_TRUE(host.printed.empty());
            EXPECT_EQ(host.statuses, std::vector<std::string>{c.said});
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].kind, "message");
            EXPECT_EQ(gbk::toUtf8(prompts.shown[0].text), c.said);
            EXPECT_FALSE(host.gate.running());
        }
    }
}

// Before the forms go to a printer the clerk is asked once, with the printer and the count
// of the forms the run will print; the status line then says how many went out.
TEST_F(RosterRunTest, PrintingAsksOnceAndTellsHowManyWentOut)
{
    struct Case
    {
        Answer answer;
        std::vector<std::string> printed, statuses;
    };
    // Yes prints all three, and the status names the printer and the count. No prints nothing,
    // sets declined and writes no status.
    const Case cases[] = {
        {Answer::Yes, {"甲", "乙", "丁"}, {"已在打印机 办公室 上打印 3 张审批表。"}},
        {Answer::No, {}, {}},
    };
    for (const Case &c : cases) {
        host = RecordingHost{};
        host.printer = gbk::fromUtf8("办公室");
        prompts.shown.clear();
        prompts.answers = {c.answer};
        const auto result = run(ReportMode::Print, "7", "15");
        EXPECT_EQ(host.printed, c.printed);
        EXPECT_EQ(host.statuses, c.statuses);
        EXPECT_EQ(result.declined, c.answer == Answer::No);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].kind, "ask");
        // The question carries the count 3 whatever the answer, so the count is known before any
        // form is printed.
        EXPECT_EQ(gbk::toUtf8(prompts.shown[0].text), "将在打印机 办公室 上打印 3 张审批表，是否继续？");
    }
}

// A click that reaches the window while its run goes on (the second of a double click)
// starts nothing; the gate is free again after every way a run ends.
TEST_F(RosterRunTest, NoSecondRunWhileOneGoesOn)
{
    host.printer = gbk::fromUtf8("P");
    {
        // While this Pass lives the gate reads as running. Each run in the block returns busy
        // without printing, previewing or asking.
        RunGate::Pass running = host.gate.enter();
        for (ReportMode mode : {ReportMode::Print, ReportMode::Preview}) {
            const auto result = run(mode, "7", "15");
            EXPECT_TRUE(result.busy);
        }
        EXPECT_TRUE(host.printed.empty());
        EXPECT_TRUE(host.previewed.empty());
        EXPECT_TRUE(prompts.shown.empty());
    }
    // A run that ends by throwing, here on the start box "x", frees the gate as well.
    EXPECT_THROW(run(ReportMode::Print, "x", "15"), ConversionError);
    EXPECT_FALSE(host.gate.running());
    EXPECT_EQ(run(ReportMode::Print, "7", "15").forms, 3);
    EXPECT_FALSE(host.gate.running());
}

TEST_F(RosterRunTest, AnEndRowFarPastTheSheetStopsAtItsLastRow)
{
    // From row 10 up only row 10 is flagged. The run stops at the sheet's last row, while endRow
    // keeps INT_MAX as typed.
    const auto result = run(ReportMode::Print, "10", std::to_string(INT_MAX));
    EXPECT_EQ(host.printed, (std::vector<std::string>{"丁"}));
    EXPECT_EQ(result.endRow, INT_MAX);
}

TEST_F(RosterRunTest, AnOpenPreviewWindowIsOnlyBroughtForward)
{
    host.previewOpen = true;
    const auto result = run(ReportMode::Preview, "7", "15");
    EXPECT_TRUE(result.raisedPreview);
    EXPECT_EQ(forms.prepared, 0);
    EXPECT_TRUE(host.previewed.empty());
    // Printing does not look at the preview window.
    run(ReportMode::Print, "7", "7");
    EXPECT_EQ(host.printed.size(), 1u);
}

TEST_F(RosterRunTest, RowBoxesThatAreNotNumbersStopBeforeAnythingOpens)
{
    // The cases are an empty start, an empty end and "7x" as start. In each, the box that is not
    // "7" holds the bad text.
    for (const auto &[start, end] : std::vector<std::pair<std::string, std::string>>{{"", "9"}, {"7", ""}, {"7x", "9"}}) {
        try {
            run(ReportMode::Print, start, end);
            ADD_FAILURE() << "no error for '" << start << "'-'" << end << "'";
        } catch (const ConversionError &error) {
            const std::string bad = start == "7" ? end : start;
            EXPECT_EQ(gbk::toUtf8(error.message()), "'" + bad + "' is not a valid integer value");
        }
    }
    EXPECT_EQ(forms.prepared, 0);
}

// The clerk is told to choose again, and why the reader gave up on the file.
TEST_F(RosterRunTest, AWorkbookThatCannotBeOpenedIsNamedWithTheReason)
{
    const std::filesystem::path fixtures = std::filesystem::path(QUVELA_SOURCE_DIR) / "tests/spreadsheet/xls_fixtures";
    std::ofstream(m_folder / "notes.xlsx") << "not a workbook";
    const struct
    {
        std::filesystem::path file;
        std::string reason;
    } cases[] = {
        {m_folder / "missing.xlsx", "找不到工作簿文件：" + (m_folder / "missing.xlsx").string()},
        {{}, "找不到工作簿文件："},
        {fixtures / "encrypted_package.xlsx", "工作簿设有打开密码（已加密），无法读取。请在 Excel 中取消密码后重试。"},
        {fixtures / "encrypted.xls", "工作簿设有打开密码，无法读取。请在 Excel 中取消密码并保存后再选择。"},
        {m_folder / "notes.xlsx", "这不是 Excel 工作簿文件（.xlsx 或 .xls）。"},
    };
    for (const auto &c : cases) {
        prompts.shown.clear();
        roster::RosterRunRequest request;
        request.startText = "7";
        request.endText = "15";
        request.workbookFile = gbk::fromPath(c.file);
        const auto result = roster::RunFormReport(request, forms, host, prompts);
        EXPECT_TRUE(result.workbookFailed);
        // One prompt per case: a fixed line asking to choose the data table, then the reader's
        // reason on the next line.
        EXPECT_EQ(prompts.textsUtf8(), (std::vector<std::string>{"请选择EXCEL数据表格！\n" + c.reason}));
    }
    EXPECT_EQ(forms.prepared, 0);
    EXPECT_TRUE(host.printed.empty());
}

TEST_F(RosterRunTest, AFormErrorStopsTheRunAndKeepsWhatWasPrinted)
{
    // Row 7 is made and printed, then row 8's formPage throws.
    forms.failAtRow = 8;
    EXPECT_THROW(run(ReportMode::Print, "7", "15"), QuvelaError);
    EXPECT_EQ(host.printed, (std::vector<std::string>{"甲"}));
    // The workbook is not held after the error: it can be replaced at once.
    EXPECT_EQ(openDescriptors(workbook()), 0);
}

// Bad cells in flagged rows: all of them listed at once, before any form, and nothing
// printed or previewed.
class RosterRunCheckTest : public RosterRunTest
{
protected:
    // Column 3 now holds an amount, and rows 7, 8 and 10 to 13 are flagged. Only rows 8, 11 and 12
    // fail: row 10's " 1080 " passes once trimmed, and unflagged row 9 is never checked.
    void SetUp() override
    {
        auto bad = [](const std::string &name, Cell flag, Cell amount) {
            Cells c = flagged(name, std::move(flag));
            c[3] = std::move(amount);
            return c;
        };
        writeSheet(workbook(), {
                                   {7, bad("甲", 1.0, 640.0)},
                                   {8, bad("乙", 1.0, std::string("410元"))},
                                   {9, bad("丙", std::monostate{}, std::string("不检查"))},
                                   {10, bad("丁", std::string("1"), std::string(" 1080 "))},
                                   {11, bad("戊", 1.0, std::string("一千"))},
                                   {12, bad("己", 1.0, std::string("12.5.1"))},
                                   {13, bad("庚", 1.0, std::string("999"))},
                               });
    }
};

TEST_F(RosterRunCheckTest, EveryProblemOfTheFlaggedRowsIsListedBeforeAnyForm)
{
    // The lines come in row order. Each names the row, the column letter, the label from checkRow,
    // the cell text and the conversion message.
    const std::vector<std::string> lines = {
        "第 8 行 C 列（金额）“410元”：不是整数（'410元' is not a valid integer value）",
        "第 11 行 C 列（金额）“一千”：不是整数（'一千' is not a valid integer value）",
        "第 12 行 C 列（金额）“12.5.1”：不是整数（'12.5.1' is not a valid integer value）",
    };
    for (const ReportMode mode : {ReportMode::Print, ReportMode::Preview}) {
        prompts = ScriptedPrompts{};
        forms.checkedRows.clear();
        const auto result = run(mode, "7", "13");
        EXPECT_EQ(result.forms, 0);
        EXPECT_TRUE(host.printed.empty());
        EXPECT_TRUE(host.previewed.empty());
        // Every flagged row is checked before the first form is begun.
        EXPECT_TRUE(host.currentRows.empty()) << "no form was begun";
        EXPECT_EQ(forms.checkedRows, (std::vector<int>{7, 8, 10, 11, 12, 13}));
        EXPECT_EQ(result.problemCount, 3u);
        ASSERT_EQ(prompts.problemLists.size(), 1u) << "one list, shown once";
        std::vector<std::string> shown;
        for (const GbkString &line : prompts.problemLists[0])
            shown.push_back(gbk::toUtf8(line));
        EXPECT_EQ(shown, lines);
        EXPECT_EQ(gbk::toUtf8(prompts.shown.at(0).caption),
                  "花名册中有 3 处数据无法填入审批表，没有打印任何表格。请改正以下各处，保存后再打印：");
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
}

TEST_F(RosterRunCheckTest, RowsOutsideTheRangeOrNotFlaggedAreNotChecked)
{
    // Row 9 is unflagged and row 10's " 1080 " passes, so one row is checked and 丁 is printed
    // without a prompt.
    const auto result = run(ReportMode::Print, "9", "10");
    EXPECT_EQ(result.problemCount, 0u);
    EXPECT_EQ(forms.checkedRows, std::vector<int>{10});
    EXPECT_EQ(host.printed, std::vector<std::string>{"丁"});
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(RosterRunCheckTest, AVeryLongListCountsWhatItLeavesOut)
{
    std::vector<SheetRow> rows;
    // This writes two more bad rows than the list may show. With N for kMaxListedProblems, the
    // list holds N problem lines plus one line saying 2 are left out.
    const int count = int(roster::kMaxListedProblems) + 2;
    for (int i = 0; i < count; ++i) {
        Cells c = flagged("某", 1.0);
        c[3] = std::string("x");
        rows.push_back({7 + i, c});
    }
    writeSheet(workbook(), rows);
    const auto result = run(ReportMode::Print, "7", std::to_string(7 + count));
    EXPECT_EQ(result.problemCount, std::size_t(count));
    ASSERT_EQ(prompts.problemLists.size(), 1u);
    const auto &list = prompts.problemLists[0];
    ASSERT_EQ(list.size(), roster::kMaxListedProblems + 1);
    EXPECT_EQ(gbk::toUtf8(list.back()), "……另有 2 处未列出。");
    EXPECT_TRUE(host.printed.empty());
}

TEST(PrintFlag, OneAfterTrimmingBlanksOnly)
{
    struct Case
    {
        const char *text;
        bool flagged;
    };
    // Blanks such as a space or tab around the 1 are dropped. Any other text, "01", "1.5" and "1
    // 1" included, is no flag.
    for (const Case c : {Case{"1", true}, Case{" 1 ", true}, Case{"\t1", true}, Case{"", false}, Case{"0", false},
                         Case{"11", false}, Case{"1.5", false}, Case{"01", false}, Case{"1 1", false}})
        EXPECT_EQ(roster::isPrintFlag(c.text), c.flagged) << '"' << c.text << '"';
    EXPECT_FALSE(roster::isPrintFlag(gbk::fromUtf8("是")));
}

} // namespace
} // namespace quvela::test
