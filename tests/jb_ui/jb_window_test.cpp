// The JB window: its controls, the mode buttons with the settings of each mode, the
// issuer shared by both modes, what a print shows, "退出" and the workbook of each mode.
#include "jb_window_fixture.h"

#include "support/page_labels.h"
#include "support/preview_capture.h"
#include "support/tool_window_checks.h"

#include "roster_tools/ui/workbook_view.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quvela;
using namespace quvela::test;
using quvela::jb::TJbMainForm;

namespace {

TEST_F(JbWindowTest, FreshInstallationShowsTheDefaults)
{
    open();
    EXPECT_EQ(window->objectName(), QStringLiteral("JbMainForm"));
    EXPECT_TRUE(modeButton(0)->isChecked());
    EXPECT_FALSE(modeButton(1)->isChecked());
    // The start and end rows both default to 7, the lowest row their tooltips allow.
    EXPECT_EQ(text("edFile"), QStringLiteral("zar(2007)49号"));
    EXPECT_EQ(text("edArea"), QStringLiteral("vodeve工资处制"));
    EXPECT_EQ(text("edStart"), QStringLiteral("7"));
    EXPECT_EQ(text("edEnd"), QStringLiteral("7"));
    EXPECT_EQ(text("edWidth"), QStringLiteral("78"));
    // The print date has no stored default and starts as today, so it is compared with the current
    // date rather than a fixed one.
    EXPECT_EQ(child<QDateEdit>("dtPrint")->date(), QDate::currentDate());
    EXPECT_EQ(jbcs.Mode, 0);
    // ProgramDir is held in GBK, so it is converted to UTF-8 before it is compared with the test
    // folder's path.
    EXPECT_EQ(gbk::toUtf8(jbcs.ProgramDir), dir.path().string());
    // Creating the window writes nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "gwyjbgz.ini"));
}

TEST_F(JbWindowTest, ControlsOfThePanel)
{
    open();
    // Each entry names a control, the rectangle it should take in the panel, and its expected
    // caption and tooltip. btnHelp expects an empty caption, and its icon is checked further down.
    const PanelPlace places[] = {
        {"rgJbgz", {8, 0, 169, 39}, nullptr, nullptr},
        {"btnHelp", {182, 6, 29, 26}, "", "在线帮助：显示或隐藏帮助"},
        {"Panel4", {218, 5, 419, 27}, "☆☆注意：如果上表有数据修改，请务必按 Ctrl+S 保存数据！", nullptr},
        {"edFile", {56, 40, 120, 23}, nullptr, nullptr},
        {"edArea", {217, 40, 133, 23}, nullptr, nullptr},
        {"edStart", {410, 40, 36, 23}, nullptr, "职务工资变动表除标题行外欲打印的开始行号，不小于7"},
        {"btnClear", {474, 39, 46, 25}, "关闭", "清空上表显示以关闭调资表。"},
        {"btnPre", {531, 39, 46, 25}, "预览", nullptr},
        {"btnPara", {591, 39, 46, 25}, "设置", nullptr},
        {"edWidth", {254, 77, 48, 23}, nullptr, nullptr},
        {"edEnd", {409, 77, 38, 23}, nullptr, "职务工资变动表除标题行外欲打印的结束行号，不小于7"},
        {"btnRead", {474, 76, 46, 25}, "调阅", "从磁盘内调阅职务工资变动表花名册，仅显示，不提供保存功能。"},
        {"btnPrn", {531, 76, 46, 25}, "打印", nullptr},
        {"btnExit", {591, 76, 46, 24}, "退出", nullptr},
    };
    // All the places above are checked against Panel2, which must itself be 654 pixels wide.
    QWidget *panel = child<QWidget>("Panel2");
    EXPECT_EQ(panel->width(), 654);
    expectPanelPlaces(*window, panel, places);
    // The date box is checked by its own helper, apart from the table of places.
    expectDateBox(child<QDateEdit>("dtPrint"), {56, 77, 120, 20}, 189);
    EXPECT_EQ(child<QGroupBox>("rgJbgz")->title(), QStringLiteral("晋升类别"));
    EXPECT_EQ(modeButton(0)->text(), QStringLiteral("正常晋升"));
    EXPECT_EQ(modeButton(1)->text(), QStringLiteral("滚动晋升"));
    EXPECT_TRUE(child<QLabel>("Panel4")->alignment() & Qt::AlignRight);
    EXPECT_FALSE(child<QPushButton>("btnHelp")->icon().isNull());
    // The help text must mention the second mode by the caption its button shows.
    EXPECT_NE(child<QTextBrowser>("helpBrowser")->toHtml().indexOf(QStringLiteral("滚动晋升")), -1);
}

TEST_F(JbWindowTest, SettingsDoesNothing)
{
    storeBothModes();
    open();
    // This is read before the click, so any write made by the settings button would show as a
    // change.
    const std::string before = iniValue("File0");
    QTest::mouseClick(child<QPushButton>("btnPara"), Qt::LeftButton);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(iniValue("File0"), before);
}

// Type set to 1 makes creation check the second mode button and fill every box from that mode's
// stored values, the print date included.
TEST_F(JbWindowTest, CreationLoadsTheStoredMode)
{
    storeBothModes();
    setIni("Type", "1");
    open();
    EXPECT_TRUE(modeButton(1)->isChecked());
    EXPECT_EQ(text("edFile"), QStringLiteral("某人社(2007)196号"));
    EXPECT_EQ(text("edStart"), QStringLiteral("9"));
    EXPECT_EQ(text("edEnd"), QStringLiteral("30"));
    EXPECT_EQ(text("edWidth"), QStringLiteral("76"));
    EXPECT_EQ(text("edArea"), QStringLiteral("某市人社局制"));
    EXPECT_EQ(child<QDateEdit>("dtPrint")->date(), QDate(2011, 1, 5));
}

TEST_F(JbWindowTest, SwitchSavesTheModeLeftAndLoadsTheOther)
{
    storeBothModes();
    open();
    retype("edFile", QStringLiteral("新文件(2010)1号"));
    retype("edStart", QStringLiteral("11"));
    retype("edArea", QStringLiteral("新机构"));
    // Each switch writes the boxes under the keys of the mode being left, such as File0 and
    // Start0. It writes that mode's number into Type, which is why Type reads 0 here and 1 after
    // switching back. Area carries no mode number, so the typed issuer is kept across the switch.
    clickMode(1);

    // The mode left, as typed; "Type" still names it.
    EXPECT_EQ(iniValue("Type"), "0");
    EXPECT_EQ(iniValue("File0"), "新文件(2010)1号");
    EXPECT_EQ(iniValue("Start0"), "11");
    EXPECT_EQ(iniValue("Area"), "新机构");
    // The new mode; the issuer, which both modes share, stays as typed.
    EXPECT_EQ(jbcs.Mode, 1);
    EXPECT_EQ(gbk::toUtf8(jbcs.FileNo), "某人社(2007)196号");
    EXPECT_EQ(text("edFile"), QStringLiteral("某人社(2007)196号"));
    EXPECT_EQ(text("edStart"), QStringLiteral("9"));
    EXPECT_EQ(text("edWidth"), QStringLiteral("76"));
    EXPECT_EQ(text("edArea"), QStringLiteral("新机构"));
    EXPECT_EQ(gbk::toUtf8(jbcs.Issuer), "新机构");
    // The workbook view loads the new mode's stored workbook, and no file dialog is shown while
    // that mode has a stored path.
    EXPECT_EQ(child<roster::WorkbookView>("JbBrowser")->file(), QString::fromStdString((dir / "滚动.xlsx").string()));
    EXPECT_EQ(fileDialogs(), 0);

    // Back again: the circular typed before is the one loaded, and printed.
    clickMode(0);
    EXPECT_EQ(iniValue("Type"), "1");
    EXPECT_EQ(text("edFile"), QStringLiteral("新文件(2010)1号"));
    // The record's FileNo follows the reloaded box, so a print now uses the circular typed before
    // the first switch.
    EXPECT_EQ(gbk::toUtf8(jbcs.FileNo), "新文件(2010)1号");
    EXPECT_EQ(text("edStart"), QStringLiteral("11"));
    EXPECT_EQ(child<roster::WorkbookView>("JbBrowser")->file(), QString::fromStdString((dir / "正常.xlsx").string()));
}

// Clicking the mode that is already checked neither saves nor reloads. The unsaved edit stays in
// the box, and File0 keeps its stored value.
TEST_F(JbWindowTest, ClickOnTheSelectedModeChangesNothing)
{
    storeBothModes();
    open();
    retype("edFile", QStringLiteral("未保存"));
    clickMode(0);
    EXPECT_EQ(iniValue("File0"), "某人社(2007)49号");
    EXPECT_EQ(text("edFile"), QStringLiteral("未保存"));
}

// What the clerk types is what the page shows at once, the page that "打印" sends to the
// printer and "预览" shows: the circular, the print date and the issuing office.
TEST_F(JbWindowTest, CircularDateAndOfficeTypedAreOnThePageAtOnce)
{
    storeBothModes();
    // Mode 0's workbook is pointed at the example roster so the preview has a real sheet to read.
    setIni("excelFileName0", (std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / "jb-normal-roster.xlsx").string());
    open();
    // Start and end are both set to 7, so the run covers a single row.
    retype("edStart", QStringLiteral("7"));
    retype("edEnd", QStringLiteral("7"));
    retype("edFile", QStringLiteral("新文件(2010)1号"));
    retype("edArea", QStringLiteral("另一机构"));
    child<QDateEdit>("dtPrint")->setDate(QDate(2012, 3, 4));
    const std::optional<report::RenderedPage> page =
        previewedPage([this] { QTest::mouseClick(child<QPushButton>("btnPre"), Qt::LeftButton); });
    ASSERT_TRUE(page);
    // The circular only has to appear somewhere inside the y1 wording; the streamed value prints
    // the whole line when it does not.
    EXPECT_NE(textOf(*page, "y1").find("新文件(2010)1号"), std::string::npos) << textOf(*page, "y1");
    // Month and day are printed without padding: 4 March 2012 becomes "2012 年 3 月 4 日".
    EXPECT_EQ(textOf(*page, "Lb_year"), "2012 年 3 月 4 日");
    EXPECT_EQ(textOf(*page, "lb_area"), "另一机构");
    // The record keeps what was loaded; the settings file gets the boxes at "退出".
    EXPECT_EQ(gbk::toUtf8(jbcs.FileNo), "某人社(2007)49号");
    EXPECT_EQ(iniValue("File0"), "某人社(2007)49号");
}

// Exit hides the window and writes the shown mode's boxes under keys ending in 1, its mode number.
// The other mode's File0 keeps its stored value.
TEST_F(JbWindowTest, ExitSavesTheSelectedMode)
{
    storeBothModes();
    open();
    clickMode(1);
    retype("edFile", QStringLiteral("滚动(2011)2号"));
    retype("edEnd", QStringLiteral("40"));
    retype("edWidth", QStringLiteral("70"));
    retype("edArea", QStringLiteral("另一机构"));
    child<QDateEdit>("dtPrint")->setDate(QDate(2012, 3, 4));
    QTest::mouseClick(child<QPushButton>("btnExit"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(iniValue("Type"), "1");
    EXPECT_EQ(iniValue("File1"), "滚动(2011)2号");
    EXPECT_EQ(iniValue("End1"), "40");
    EXPECT_EQ(iniValue("yjkd1"), "70");
    // The date is stored as year-month-day without zero padding, so 4 March 2012 is saved as
    // "2012-3-4".
    EXPECT_EQ(iniValue("Date1"), "2012-3-4");
    EXPECT_EQ(iniValue("Area"), "另一机构");
    EXPECT_EQ(iniValue("File0"), "某人社(2007)49号");

    // The next window opens in the mode saved, with the issuer saved.
    window.reset();
    // The record is reset along with the window, so the reopened window takes everything from the
    // settings file and nothing from the old record.
    jbcs = TJbcs{};
    open();
    EXPECT_TRUE(modeButton(1)->isChecked());
    EXPECT_EQ(text("edFile"), QStringLiteral("滚动(2011)2号"));
    EXPECT_EQ(gbk::toUtf8(jbcs.Issuer), "另一机构");
}

// Mode 1's workbook path is blanked, so the switch has to ask for a file. The scripted prompt
// answers with the chosen workbook, which is stored under excelFileName1 alone.
TEST_F(JbWindowTest, ModeWithoutAWorkbookOpensTheDialogAndKeepsTheOtherPath)
{
    storeBothModes();
    setIni("excelFileName1", "");
    const std::string chosen = workbook("新滚动.xlsx");
    // The answer is queued before open() so that the dialog raised by the switch can consume it.
    prompts.fileChoices.push_back(gbk::fromUtf8(chosen));
    open();
    clickMode(1);
    ASSERT_EQ(fileDialogs(), 1);
    EXPECT_EQ(gbk::toUtf8(prompts.shown.back().caption), "打开职务变动工资调整花名册");
    EXPECT_EQ(iniValue("excelFileName1"), chosen);
    EXPECT_EQ(iniValue("excelFileName0"), (dir / "正常.xlsx").string());
    EXPECT_EQ(child<roster::WorkbookView>("JbBrowser")->file(), QString::fromStdString(chosen));
}

TEST_F(JbWindowTest, SwitchThatCannotSaveKeepsTheModeAndItsBoxes)
{
    // A folder where the settings file should be: it reads as empty and cannot be written.
    std::filesystem::create_directory(dir / "gwyjbgz.ini");
    open();
    // Named when the window opens; the defaults stand in meanwhile.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(gbk::toUtf8(prompts.shown[0].text), "无法读取设置文件 " + (dir / "gwyjbgz.ini").string()
                                                       + "（不是普通文件）。\n各项设置暂用默认值，该文件不会被改写。");
    // The list is cleared so the next count sees only the prompt raised by the switch.
    prompts.shown.clear();
    retype("edFile", QStringLiteral("已输入"));
    // Saving the mode being left fails, so the switch reports one error and is undone. Mode 0
    // stays checked, the record keeps mode 0, and the typed circular is not replaced by mode 1's
    // values.
    clickMode(1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, "error");
    EXPECT_TRUE(modeButton(0)->isChecked());
    EXPECT_FALSE(modeButton(1)->isChecked());
    EXPECT_EQ(jbcs.Mode, 0);
    EXPECT_EQ(text("edFile"), QStringLiteral("已输入"));
}

TEST_F(JbWindowTest, HelpButtonBesideTheModeButtonsTogglesTheHelpPane)
{
    storeBothModes();
    open();
    expectHelpPaneToggles(*window, QSize(900, 700));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("公务员级别工资晋升、滚动个人申报表打印工具"));
}

// The expected walk starts at the two mode buttons and crosses the top row, then the second row
// from dtPrint to btnExit. The result is compared as a whole list, so a mismatch prints the entire
// order.
TEST_F(JbWindowTest, TabOrderRunsThroughThePanel)
{
    open();
    const std::vector<std::string> expected = {"rgJbgzItem0", "rgJbgzItem1", "btnHelp", "edFile",  "edArea",
                                               "edStart",     "btnClear",    "btnPre",  "btnPara", "dtPrint",
                                               "edWidth",     "edEnd",       "btnRead", "btnPrn",  "btnExit"};
    EXPECT_EQ(tabOrderFrom(child<QWidget>("rgJbgzItem0"), expected), expected);
}

} // namespace
