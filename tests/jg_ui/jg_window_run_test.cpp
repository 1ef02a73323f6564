// "预览" and "打印" of the JG window: the first flagged row previewed from the stored
// workbook, the boxes as they stand, and runs that stop.
#include "jg_window_fixture.h"

#include "jg/jg_roster.h"
#include "preview/form_kampreview.h"
#include "support/preview_capture.h"

#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quvela;
using namespace quvela::test;

namespace {

namespace col = quvela::jg::column;

// Fixture that writes a three-row roster before each test and stores its path, a print date and
// End 9 in the settings. Start is not stored, so the run begins at the window's own first-row
// value.
class JgWindowRun : public JgWindowTest
{
protected:
    std::filesystem::path book = dir / "职务变动.xlsx";

    void SetUp() override
    {
        JgWindowTest::SetUp();
        // Rows 7 to 9: row 7 is flagged "01", row 8 " 1 " with spaces around it, and row 9 has no
        // flag. The first test expects the run to land on row 8, so of these only row 8 counts as
        // flagged.
        writeJgRoster(book, {
                                {7, with(dutyChange(), {{col::Name, std::string("甲")},
                                                        {col::PrintFlag, std::string("01")}})},
                                {8, with(dutyChange(), {{col::Name, std::string("乙")},
                                                        {col::PrintFlag, std::string(" 1 ")},
                                                        {col::OldAmount, 195.0},
                                                        {col::OldPost, std::string("高级工")},
                                                        {col::NewAmount, 270.0},
                                                        {col::NewPost, std::string("技师")}})},
                                {9, with(dutyChange(), {{col::Name, std::string("丙")}})},
                            });
        setIni("excelFileName", book.string());
        setIni("Date", "2010-3-5");
        // End 9 takes the run over all three rows; tests that want fewer retype edEnd.
        setIni("End", "9");
    }

    // The click goes through QTest, so the button's clicked signal fires as it would for a user.
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // Runs "预览"; the page the preview window received, which is then closed.
    std::optional<report::RenderedPage> previewPage()
    {
        // An empty optional means no preview window received a page, which the tests of stopped
        // runs rely on.
        return previewedPage([this] { click("btnPre"); });
    }

    std::string lastError() const
    {
        for (auto it = prompts.shown.rbegin(); it != prompts.shown.rend(); ++it)
            if (it->kind == "error")
                return gbk::toUtf8(it->text);
        return "<none>";
    }
};

TEST_F(JgWindowRun, PreviewShowsTheFirstFlaggedRow)
{
    open();
    const std::optional<report::RenderedPage> page = previewPage();
    ASSERT_TRUE(page);
    // CurrentRow records the row the run picked: 8, passing over row 7 and its "01".
    EXPECT_EQ(window->CurrentRow, 8);
    EXPECT_EQ(textOf(*page, "l_xm"), "乙");
    EXPECT_EQ(textOf(*page, "l_gw2"), "技师");
    // This checks a label's position, not its text, to within 1e-9, so the layout arithmetic must
    // give this exact sum.
    EXPECT_NEAR(labelOf(*page, "m_gw2").x, 15 + 143.9, 1e-9);
    // The date comes from the stored "2010-3-5", spread out into year, month and day.
    EXPECT_EQ(textOf(*page, "Lb_year"), "2010 年 3 月 5 日");
    // A clean run shows no prompt at all.
    EXPECT_TRUE(prompts.shown.empty());
}

// The form shows the boxes as they stand when "预览" is pressed: the width, the circular,
// the print date and the issuing office typed a moment before.
TEST_F(JgWindowRun, TheBoxesAsTheyStand)
{
    open();
    // With the width raised to 300, the test expects the whole opinion on y1, leaving y2 empty.
    retype("edWidth", QStringLiteral("300"));
    retype("edFile", QStringLiteral("新文(2011)1号"));
    retype("edArea", QStringLiteral("另一机构"));
    child<QDateEdit>("dtPrint")->setDate(QDate(2012, 3, 4));
    const std::optional<report::RenderedPage> page = previewPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(textOf(*page, "y2"), "");
    // rfind from position 0 is a prefix test: y1 must start with the circular number just typed.
    EXPECT_EQ(textOf(*page, "y1").rfind("根据新文(2011)1号文件规定，拟同意该同志技术等级工资", 0), 0u)
        << textOf(*page, "y1");
    EXPECT_EQ(textOf(*page, "Lb_year"), "2012 年 3 月 4 日");
    EXPECT_EQ(textOf(*page, "lb_area"), "另一机构");
    // The settings file gets them at "退出" only.
    EXPECT_EQ(iniValue("File"), "<missing>");
}

TEST_F(JgWindowRun, ABadCellIsListedAndNoFormIsMade)
{
    // Replaces the fixture's roster with one row whose numeric column holds text with a unit after
    // the number.
    writeJgRoster(book, {{7, with(dutyChange(), {{col::OldAmount, std::string("1080元")}})}});
    open();
    // End 7 limits the run to that row, overriding the stored End of 9.
    retype("edEnd", QStringLiteral("7"));
    const std::optional<report::RenderedPage> page = previewPage();
    EXPECT_FALSE(page);
    // When a cell fails, no preview form is created as a child of the window.
    EXPECT_TRUE(window->findChildren<preview::TFormKampreview *>().isEmpty());
    ASSERT_FALSE(prompts.shown.empty());
    // Problems come in one prompt of kind "problems", naming the row, the column letter and its
    // header, the cell text and the conversion message.
    EXPECT_EQ(prompts.shown.back().kind, "problems");
    EXPECT_EQ(gbk::toUtf8(prompts.shown.back().text),
              "第 7 行 K 列（原职务工资）“1080元”：不是整数（'1080元' is not a valid integer value）");
}

TEST_F(JgWindowRun, EmptyBoxesStopTheRun)
{
    open();
    // Each pass refills both boxes with valid values before blanking one, so exactly one box is
    // empty per run. Clearing the prompts first makes lastError report this pass only.
    for (const char *box : {"edStart", "edWidth"}) {
        SCOPED_TRACE(box);
        prompts.shown.clear();
        retype("edStart", QStringLiteral("7"));
        retype("edWidth", QStringLiteral("78"));
        retype(box, QString());
        expectNoWindow("the run to stop at the empty box", [&] { click("btnPre"); });
        // The empty box fails integer conversion, and the message quotes the empty text.
        EXPECT_EQ(lastError(), "'' is not a valid integer value");
        EXPECT_TRUE(window->findChildren<preview::TFormKampreview *>().isEmpty());
    }
}

TEST_F(JgWindowRun, ASecondPreviewOnlyRaisesTheOpenOne)
{
    open();
    window->show();
    int windowsAfterSecond = 0;
    int rowAfterSecond = 0;
    const bool shown = handleWindow<preview::TFormKampreview>(
        "the preview window", [&] { click("btnPre"); },
        [&](preview::TFormKampreview *first) {
            window->CurrentRow = 0; // a second run would set it again
            click("btnPre");
            windowsAfterSecond = int(window->findChildren<preview::TFormKampreview *>().size());
            // CurrentRow is still 0 afterwards, so the second click ran no new row search and only
            // reached the open window.
            rowAfterSecond = window->CurrentRow;
            EXPECT_TRUE(first->isVisible());
            first->close();
        });
    ASSERT_TRUE(shown);
    // There is one preview window after both clicks, and the first one stayed visible.
    EXPECT_EQ(windowsAfterSecond, 1);
    EXPECT_EQ(rowAfterSecond, 0);
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
