// The print/preview driver over a real roster table, with a host that records what the
// tool window would have been asked to do.
#include "common/errors.h"
#include "common/run_gate.h"
#include "support/scripted_prompts.h"
#include "xj/temp_folder.h"
#include "xj/xj_report_run.h"
#include "xj/xj_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace quvela;
using namespace quvela::xj;
using quvela::test::TempFolder;

namespace {

// The text of the page's label of that name; "?" when the page has none.
std::string labelText(const report::RenderedPage &page, const char *name)
{
    for (const report::ReportLabel &l : page.labels)
        if (l.name == name)
            return l.text;
    return "?";
}

std::string nameOnPage(const report::RenderedPage &page)
{
    return labelText(page, "l_xm");
}

class RecordingHost final : public XjReportHost
{
public:
    void suspendDisplay() override { events.push_back("suspend"); }
    void resumeDisplay() override { events.push_back("resume"); }
    void preview(const report::PageStore &pages) override
    {
        std::string e = "preview " + std::to_string(pages.size());
        for (const auto &p : pages)
            e += " " + nameOnPage(p);
        events.push_back(e);
    }
    void print(const report::RenderedPage &page) override
    {
        const std::string name = nameOnPage(page);
        if (name == failOn)
            throw QuvelaError("printer fault");
        events.push_back("print " + name);
    }
    GbkString printerName() override { return printer; }
    void showPrinted(const GbkString &status) override { events.push_back(gbk::toUtf8(status)); }
    RunGate *runGate() override { return &gate; }

    std::vector<std::string> events;
    std::string failOn;
    GbkString printer; // empty: the forms go to files
    RunGate gate;
};

class XjReportRun : public testing::Test
{
protected:
    void SetUp() override
    {
        table = XjTable::open(dir / "xjgz.db");
        settings.Year = 2010;
        settings.FileNo = "x";
        settings.PrintDate = QDateTime(QDate(2010, 4, 8), QTime(0, 0));
    }
    void addRows(int n)
    {
        XjTable::Transaction transaction(*table);
        for (int i = 1; i <= n; ++i) {
            XjRecord r;
            r.xh = i;
            r.xm = "P" + std::to_string(i);
            table->append(r);
        }
        transaction.commit();
    }
    XjRowReader reader()
    {
        return [this](int64_t offset, int64_t limit) {
            ++reads;
            return table->readRange(offset, limit);
        };
    }

    TempFolder dir;
    std::unique_ptr<XjTable> table;
    TXtcs settings;
    RecordingHost host;
    test::ScriptedPrompts prompts;
    int reads = 0;
};

TEST_F(XjReportRun, PrintGivesOneJobPerRowInTableOrder)
{
    addRows(3);
    EXPECT_EQ(RunFormReport(ReportMode::Print, reader(), host, prompts, settings), 3);
    EXPECT_EQ(host.events, (std::vector<std::string>{"suspend", "print P1", "print P2", "print P3", "resume"}));
}

TEST_F(XjReportRun, PreviewShowsTheFirstRowOnly)
{
    addRows(3);
    EXPECT_EQ(RunFormReport(ReportMode::Preview, reader(), host, prompts, settings), 1);
    EXPECT_EQ(host.events, (std::vector<std::string>{"suspend", "preview 1 P1", "resume"}));
    EXPECT_EQ(reads, 1);
}

TEST_F(XjReportRun, EmptyTableMakesNothingAndSaysNothing)
{
    for (ReportMode mode : {ReportMode::Print, ReportMode::Preview}) {
        host.events.clear();
        EXPECT_EQ(RunFormReport(mode, reader(), host, prompts, settings), 0);
        EXPECT_EQ(host.events, (std::vector<std::string>{"suspend", "resume"}));
    }
}

// "打印" and "预览" make forms only for the people the adjustment is for: an approval of
// "由 19 级 391 元增加到 19 级 391 元" for someone not adjusted cannot be signed.
TEST_F(XjReportRun, OnlyAdjustedRowsGetForms)
{
    XjTable::Transaction transaction(*table);
    for (int i = 1; i <= 70; ++i) {
        XjRecord r;
        r.xh = i;
        r.xm = "P" + std::to_string(i);
        r.sftz = i % 3 == 0 ? 0 : i % 5 == 0 ? 2 : 1; // some transferred in, some not to adjust
        table->append(r);
    }
    transaction.commit();
    std::vector<std::string> expected{"suspend"};
    for (int i = 1; i <= 70; ++i)
        if (i % 3 != 0 && i % 5 != 0)
            expected.push_back("print P" + std::to_string(i));
    expected.push_back("resume");
    EXPECT_EQ(table->adjustedRowCount(), int64_t(expected.size() - 2));
    EXPECT_EQ(RunAdjustedFormReport(ReportMode::Print, *table, host, prompts, settings), int(expected.size() - 2));
    EXPECT_EQ(host.events, expected);
    EXPECT_TRUE(prompts.shown.empty());

    host.events.clear();
    EXPECT_EQ(RunAdjustedFormReport(ReportMode::Preview, *table, host, prompts, settings), 1);
    EXPECT_EQ(host.events, (std::vector<std::string>{"suspend", "preview 1 P1", "resume"}));
}

TEST_F(XjReportRun, WithoutAnAdjustedRowNothingIsMadeAndTheClerkIsTold)
{
    addRows(3); // sftz 0
    for (const bool empty : {false, true}) {
        if (empty)
            table->clear();
        for (ReportMode mode : {ReportMode::Print, ReportMode::Preview}) {
            prompts = test::ScriptedPrompts{};
            host.events.clear();
            EXPECT_EQ(RunAdjustedFormReport(mode, *table, host, prompts, settings), 0);
            EXPECT_TRUE(host.events.empty()) << "nothing begun";
            EXPECT_EQ(prompts.textsUtf8(), std::vector<std::string>{gbk::toUtf8(noAdjustedRowsText())});
            EXPECT_EQ(gbk::toUtf8(prompts.shown.at(0).caption), "薪级调整");
        }
    }
}

// Rows are read in batches; the rows around the batch edges keep their order.
TEST_F(XjReportRun, LongTablePrintsEveryRowOnce)
{
    for (int n : {63, 64, 65, 129}) {
        table->clear();
        addRows(n);
        host.events.clear();
        EXPECT_EQ(RunFormReport(ReportMode::Print, reader(), host, prompts, settings), n);
        ASSERT_EQ(host.events.size(), static_cast<std::size_t>(n) + 2) << n;
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(host.events[static_cast<std::size_t>(i)], "print P" + std::to_string(i));
        EXPECT_EQ(host.events.back(), "resume");
    }
}

TEST_F(XjReportRun, PrinterFaultEndsTheRunWithTheDisplayResumed)
{
    addRows(3);
    host.failOn = "P2";
    EXPECT_THROW(RunFormReport(ReportMode::Print, reader(), host, prompts, settings), QuvelaError);
    EXPECT_EQ(host.events, (std::vector<std::string>{"suspend", "print P1", "resume"}));
}

TEST_F(XjReportRun, TableFaultEndsTheRunWithTheDisplayResumed)
{
    addRows(3);
    const XjRowReader failing = [](int64_t, int64_t) -> std::vector<XjRecord> {
        throw QuvelaError("database locked");
    };
    for (ReportMode mode : {ReportMode::Print, ReportMode::Preview}) {
        host.events.clear();
        EXPECT_THROW(RunFormReport(mode, failing, host, prompts, settings), QuvelaError);
        EXPECT_EQ(host.events, (std::vector<std::string>{"suspend", "resume"}));
    }
}

TEST_F(XjReportRun, EachFormIsFilledFromItsOwnRow)
{
    struct Row
    {
        const char *name;
        const char *appraisal;
        int32_t grade1, amount1, grade2, amount2, supplement1, supplement2, increase;
        std::array<const char *, 3> wording;
    };
    const Row rows[] = {
        {"甲", "优秀", 14, 377, 15, 412, 0, 0, 35,
         {"    根据X文件规定，该同志 2009 年年度考核为 优秀  ，拟同意其",
          "正常增加一个薪级，薪级工资由 14 级 377 元增加到 15 级 412 元，（提高工资10%",
          "部分由 -- 元增加到 -- 元），月增资 35 元，从 2010 年 1 月起执行。"}},
        {"乙", "合格", 4, 113, 5, 125, 11, 12, 13,
         {"    根据X文件规定，该同志 2009 年年度考核为 合格  ，拟同意其",
          "正常增加一个薪级，薪级工资由 4 级 113 元增加到 5 级 125 元，（提高工资10%",
          "部分由 11 元增加到 12 元），月增资 13 元，从 2010 年 1 月起执行。"}},
    };
    for (const Row &row : rows) {
        XjRecord r;
        r.xm = gbk::fromUtf8(row.name);
        r.ndkh = gbk::fromUtf8(row.appraisal);
        r.xjdj1 = row.grade1, r.xjgz1 = row.amount1, r.xjdj2 = row.grade2, r.xjgz2 = row.amount2;
        r.bf101 = row.supplement1, r.bf102 = row.supplement2, r.zzhj = row.increase;
        table->append(r);
    }
    struct PageHost final : XjReportHost
    {
        void suspendDisplay() override {}
        void resumeDisplay() override {}
        void preview(const report::PageStore &) override {}
        void print(const report::RenderedPage &page) override { pages.push_back(page); }
        std::vector<report::RenderedPage> pages;
    } pages;
    RunFormReport(ReportMode::Print, reader(), pages, prompts, settings);
    ASSERT_EQ(pages.pages.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const report::RenderedPage &page = pages.pages[i];
        EXPECT_EQ(gbk::toUtf8(nameOnPage(page)), rows[i].name);
        const char *lines[] = {"y1", "y2", "y3"};
        for (std::size_t line = 0; line < std::size(lines); ++line)
            EXPECT_EQ(gbk::toUtf8(labelText(page, lines[line])), rows[i].wording[line]) << lines[line];
    }
}

// Before forms go to a printer the clerk is asked once, with the printer and the count of
// forms; the status line then says how many went out, also when the printer failed half-way.
TEST_F(XjReportRun, PrintingAsksOnceAndTellsHowManyWentOut)
{
    addRows(3);
    host.printer = gbk::fromUtf8("办公室打印机");
    struct Case
    {
        Answer answer;
        std::string failOn;
        int forms;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {Answer::Yes, "", 3, {"suspend", "print P1", "print P2", "print P3", "已在打印机 办公室打印机 上打印 3 张审批表。", "resume"}},
        {Answer::No, "", 0, {"suspend", "resume"}},
        {Answer::Yes, "P3", -1, {"suspend", "print P1", "print P2", "已在打印机 办公室打印机 上打印 2 张审批表。", "resume"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.forms);
        host.events.clear();
        host.failOn = c.failOn;
        prompts.shown.clear();
        prompts.answers = {c.answer};
        if (c.forms < 0)
            EXPECT_THROW(RunFormReport(ReportMode::Print, reader(), host, prompts, settings), QuvelaError);
        else
            EXPECT_EQ(RunFormReport(ReportMode::Print, reader(), host, prompts, settings), c.forms);
        EXPECT_EQ(host.events, c.events);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].kind, "ask");
        EXPECT_EQ(gbk::toUtf8(prompts.shown[0].text), "将在打印机 办公室打印机 上打印 3 张审批表，是否继续？");
        EXPECT_FALSE(host.gate.running());
    }

    // Forms that go to files, and a preview, ask nothing.
    host.printer.clear();
    host.failOn.clear();
    prompts.shown.clear();
    EXPECT_EQ(RunFormReport(ReportMode::Print, reader(), host, prompts, settings), 3);
    host.printer = gbk::fromUtf8("办公室打印机");
    EXPECT_EQ(RunFormReport(ReportMode::Preview, reader(), host, prompts, settings), 1);
    EXPECT_TRUE(prompts.shown.empty());
}

// A click that reaches the window while its run goes on starts nothing.
TEST_F(XjReportRun, NoSecondRunWhileOneGoesOn)
{
    addRows(2);
    host.printer = gbk::fromUtf8("P");
    {
        RunGate::Pass running = host.gate.enter();
        for (ReportMode mode : {ReportMode::Print, ReportMode::Preview})
            EXPECT_EQ(RunFormReport(mode, reader(), host, prompts, settings), 0);
        EXPECT_TRUE(host.events.empty());
        EXPECT_TRUE(prompts.shown.empty());
    }
    EXPECT_EQ(RunFormReport(ReportMode::Print, reader(), host, prompts, settings), 2);
}

} // namespace
