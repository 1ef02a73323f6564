// "预览" and "打印" of the JB window: the forms of the mode selected, CurrentRow, the
// preview of the first flagged row only, a form that cannot be made.
#include "jb_window_fixture.h"

#include "common/errors.h"
#include "jb/jb_roster.h"
#include "preview/form_kampreview.h"
#include "support/page_labels.h"
#include "support/preview_capture.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quvela;
using namespace quvela::test;

namespace {

class JbWindowRun : public JbWindowTest
{
protected:
    std::filesystem::path normalBook = dir / "正常.xlsx";
    std::filesystem::path rollingBook = dir / "滚动.xlsx";

    // Row 7's flag "01" does not count as flagged, while row 8's " 1 " does. Row 8 is also a
    // worker with grade wage 195, which prints as 高级工. End0 = 9 makes row 9 the last row of the
    // normal roster.
    void SetUp() override
    {
        JbWindowTest::SetUp();
        Cells unflagged = normalStepPerson("甲");
        unflagged[22] = std::string("01");
        Cells worker = normalStepPerson("乙");
        worker[12] = 195.0;
        worker[16] = 195.0;
        worker[22] = std::string(" 1 ");
        writeJbRoster(normalBook, {{7, unflagged}, {8, worker}, {9, normalStepPerson("丙")}});
        writeJbRoster(rollingBook, {{7, rollingPerson("丁")}});
        setIni("excelFileName0", normalBook.string());
        setIni("excelFileName1", rollingBook.string());
        setIni("Date0", "2010-4-7");
        setIni("Date1", "2010-4-7");
        setIni("End0", "9");
    }

    // Runs a preview; the page the preview window received, which is then closed.
    std::optional<report::RenderedPage> previewPage()
    {
        // Runs a preview through the window and returns the page the preview received;
        // previewedPage closes the window afterwards.
        return previewedPage([this] { window->RunFormReport(roster::ReportMode::Preview); });
    }
};

TEST_F(JbWindowRun, PreviewShowsTheFirstFlaggedRowOfTheMode)
{
    open();
    const std::optional<report::RenderedPage> page = previewPage();
    ASSERT_TRUE(page);
    // CurrentRow lands on 8 because row 7's "01" is skipped.
    EXPECT_EQ(window->CurrentRow, 8);
    EXPECT_EQ(textOf(*page, "l_xm"), "乙");
    EXPECT_EQ(textOf(*page, "l_gw1"), "高级工");
    EXPECT_EQ(textOf(*page, "lb_bdyy"), "正常增加岗位工资");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(JbWindowRun, AfterASwitchTheOtherModesRosterAndForm)
{
    open();
    // After the switch the rolling workbook and rolling form are used; 1660 is 1020 + 640, as in
    // the rolling table.
    clickMode(1);
    const std::optional<report::RenderedPage> page = previewPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(window->CurrentRow, 7);
    EXPECT_EQ(textOf(*page, "l_xm"), "丁");
    EXPECT_EQ(textOf(*page, "lb_bdyy"), "滚动级别工资");
    EXPECT_EQ(textOf(*page, "l_ph1"), "1660");
}

TEST_F(JbWindowRun, TheWidthBoxAsItStandsWrapsTheWording)
{
    open();
    // The width box is read when the run starts, so typing 300 keeps the whole wording on y1.
    retype("edWidth", QStringLiteral("300"));
    const std::optional<report::RenderedPage> page = previewPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(textOf(*page, "y2"), "");
    EXPECT_NE(textOf(*page, "y1").find("（高级工）"), std::string::npos);
}

TEST_F(JbWindowRun, ABadCellIsListedAndNoFormIsMade)
{
    Cells bad = normalStepPerson("戊");
    bad[12] = std::string("410元");
    // The normal roster is rewritten with a single bad row before the window opens, so the run
    // finds that row.
    writeJbRoster(normalBook, {{7, bad}});
    open();
    // The scripted prompts stand for the list window: no window of its own comes up.
    expectNoWindow("the run to stop with the list of problems", [&] {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnPre")), Qt::LeftButton);
    });
    EXPECT_TRUE(window->findChildren<preview::TFormKampreview *>().isEmpty());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().kind, "problems");
    EXPECT_EQ(gbk::toUtf8(prompts.shown.back().text),
              "第 7 行 L 列（原职务工资）“410元”：不是整数（'410元' is not a valid integer value）");
}

TEST_F(JbWindowRun, EmptyWidthBoxStopsTheForm)
{
    open();
    // An empty box reaches the form as "", which fails integer parsing.
    retype("edWidth", QString());
    expectNoWindow("the run to stop at the empty box", [&] {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnPre")), Qt::LeftButton);
    });
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(gbk::toUtf8(prompts.shown.back().text), "'' is not a valid integer value");
}

TEST_F(JbWindowRun, ASecondPreviewOnlyRaisesTheOpenOne)
{
    open();
    window->show();
    int windowsAfterSecond = 0;
    int rowAfterSecond = 0;
    const bool shown = handleWindow<preview::TFormKampreview>(
        "the preview window", [&] { QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnPre")), Qt::LeftButton); },
        [&](preview::TFormKampreview *first) {
            // Reset to 0 so that a second run would show up by setting it again; it stays 0, and
            // only one preview window exists.
            window->CurrentRow = 0; // a second run would set it again
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnPre")), Qt::LeftButton);
            windowsAfterSecond = int(window->findChildren<preview::TFormKampreview *>().size());
            rowAfterSecond = window->CurrentRow;
            EXPECT_TRUE(first->isVisible());
            first->close();
        });
    ASSERT_TRUE(shown);
    EXPECT_EQ(windowsAfterSecond, 1);
    EXPECT_EQ(rowAfterSecond, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
