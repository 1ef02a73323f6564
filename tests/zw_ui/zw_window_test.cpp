// The ZW window offscreen on a program folder of its own: the controls, FormShow with
// the open dialog, 调阅 / 关闭 / 退出, the help pane and the print runs that end before a
// form, all with scripted prompts.
#include "common/ini_file.h"
#include "common/settings_records.h"
#include "roster_tools/sheet_fixture.h"
#include "roster_tools/ui/workbook_model.h"
#include "roster_tools/ui/workbook_view.h"
#include "support/tool_window_checks.h"
#include "support/tool_window_fixture.h"
#include "support/window_wait.h"
#include "widgets/program_folder.h"
#include "zw/ui/zw_main_form.h"
#include "zw/ui/zwpa_form.h"
#include "widgets/spin_edit.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <fstream>

using namespace quvela;
using namespace quvela::test;

namespace {

// The fixture base is given the window type, the settings record type, the global zwcs record, and
// zwgz.ini as the settings file name.
class ZwWindowTest : public ToolWindowTest<zw::TZwMainForm, TZwcs, &zwcs>
{
protected:
    ZwWindowTest()
        : ToolWindowTest("zwgz.ini")
    {
    }

    void SetUp() override
    {
        ToolWindowTest::SetUp();
        // Row 1 holds a title. Row 7 has 甲 in column 2 and 1 in column 28; row 8 has 乙 with 否 in
        // column 28. PrintRunsThatEndBeforeAForm relies on row 8 not being flagged.
        writeSheet(dir / "zw.xlsx", {{1, {{1, std::string("花名册")}}},
                                     {7, {{2, std::string("甲")}, {28, 1.0}}},
                                     {8, {{2, std::string("乙")}, {28, std::string("否")}}}});
    }

    // The roster written for every test, or another name in the program folder.
    GbkString workbook(const char *name = "zw.xlsx") const { return gbk::fromPath(dir / name); }

    // FormShow runs its dialog part once the window stands.
    void show()
    {
        window->show();
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

TEST_F(ZwWindowTest, AFreshInstallation)
{
    // The date is taken before open(), so the date box is compared with the day the window was
    // made.
    const QDate today = QDate::currentDate();
    // Before show(), the boxes already hold the defaults of a folder with no settings file.
    open();
    EXPECT_EQ(window->edFile()->text(), QStringLiteral("zar(2007)71号"));
    EXPECT_EQ(window->edArea()->text(), QStringLiteral("vodeve工资处制"));
    EXPECT_EQ(window->dtPrint()->date(), today);
    EXPECT_EQ(window->edStart()->text(), QStringLiteral("7"));
    EXPECT_EQ(window->edEnd()->text(), QStringLiteral("7"));
    EXPECT_EQ(window->edWidth()->text(), QStringLiteral("78"));
    // A cancel leaves the name empty: stored so, and asked again from ShowWorkbook.
    show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("事业单位职务工资变动个人申报表打印工具"));
    // Two dialogs come up: one from FormShow and one more from ShowWorkbook after the cancel. The
    // first starts in the program folder.
    ASSERT_EQ(fileDialogs(), 2);
    EXPECT_EQ(gbk::toUtf8(prompts.shown[0].caption), "打开职务变动工资调整花名册");
    EXPECT_EQ(prompts.shown[0].text, gbk::fromPath(dir.path()));
    EXPECT_EQ(iniValue("excelFileName"), "");
    // Shown again: the dialog comes again, the usage text box stays hidden.
    window->hide();
    show();
    // Showing the window again repeats both dialogs, two more.
    EXPECT_EQ(fileDialogs(), 4);
    EXPECT_FALSE(window->usageText()->isVisible());
}

// A settings file that cannot be read is named; the window goes on with the defaults.
TEST_F(ZwWindowTest, AnUnreadableSettingsFileIsNamed)
{
    // Seven bytes: the byte order mark, UTF-16 "[x", and a single byte of "t", which leaves the
    // last unit cut short.
    const std::string bytes("\xFF\xFE[\0x\0t", 7);
    std::ofstream(dir / "zwgz.ini", std::ios::binary) << bytes;
    open();
    ASSERT_FALSE(prompts.shown.empty());
    // The problem is shown as a message rather than an error, and the boxes still get the default
    // file number.
    EXPECT_EQ(prompts.shown[0].kind, "message");
    EXPECT_EQ(gbk::toUtf8(prompts.shown[0].text), "无法读取设置文件 " + (dir / "zwgz.ini").string()
                                                       + "（UTF-16 编码有误）。\n各项设置暂用默认值，该文件不会被改写。");
    EXPECT_EQ(window->edFile()->text(), QStringLiteral("zar(2007)71号"));
}

TEST_F(ZwWindowTest, TheChosenWorkbookIsStoredAndShown)
{
    prompts.fileChoices = {workbook()};
    open();
    show();
    EXPECT_EQ(fileDialogs(), 1);
    EXPECT_EQ(iniValue("excelFileName"), dir.path().string() + "/zw.xlsx");
    // Model index (6, 1) is sheet row 7, column 2, where 甲 was written.
    EXPECT_EQ(window->workbookView()->model()->data(window->workbookView()->model()->index(6, 1)).toString(),
              QStringLiteral("甲"));
    // 关闭 empties the view; the stored name stays for the print runs.
    child<QPushButton>("btnClear")->click();
    EXPECT_EQ(window->workbookView()->model()->rowCount(), 0);
    EXPECT_EQ(iniValue("excelFileName"), dir.path().string() + "/zw.xlsx");
    // 调阅 replaces it by a new choice at once.
    writeSheet(dir / "other.xlsx", {{1, {{1, std::string("另一册")}}}});
    prompts.fileChoices = {workbook("other.xlsx")};
    child<QPushButton>("btnRead")->click();
    EXPECT_EQ(iniValue("excelFileName"), dir.path().string() + "/other.xlsx");
    EXPECT_EQ(gbk::fromQString(window->workbookView()->file()), workbook("other.xlsx"));
    EXPECT_EQ(window->workbookView()->model()->data(window->workbookView()->model()->index(0, 0)).toString(),
              QStringLiteral("另一册"));
}

// The open dialog starts where the roster in use lies; the program folder only when there
// is none, or its folder is gone.
TEST_F(ZwWindowTest, TheOpenDialogStartsInTheFolderOfTheRoster)
{
    const std::filesystem::path rosters = dir / "二〇一〇年名册";
    std::filesystem::create_directories(rosters);
    writeSheet(rosters / "zw.xlsx", {{1, {{1, std::string("花名册")}}}});
    struct Case
    {
        std::string stored;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {(rosters / "zw.xlsx").string(), rosters},
        {"", dir.path()},
        {(dir / "gone" / "zw.xlsx").string(), dir.path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        setIni("excelFileName", c.stored);
        // The record is reset so that each round reads the stored name from the settings file
        // alone.
        zwcs = TZwcs{};
        open();
        prompts.shown.clear();
        // The empty choice cancels the dialog; only the folder it started in matters here.
        prompts.fileChoices = {GbkString()}; // a cancel
        child<QPushButton>("btnRead")->click();
        ASSERT_GE(fileDialogs(), 1);
        EXPECT_EQ(prompts.shown[0].text, gbk::fromPath(c.folder));
        // The window is dropped so that the next round's open() builds a new one from the new
        // settings.
        window.reset();
    }
}

TEST_F(ZwWindowTest, AStoredWorkbookThatIsGoneAsksOnce)
{
    setIni("excelFileName", dir.path().string() + "/gone.xlsx");
    prompts.fileChoices = {gbk::fromPath(dir / "also-gone.xlsx")};
    open();
    show();
    // Only one dialog comes up, even though the file chosen in it is missing as well.
    EXPECT_EQ(fileDialogs(), 1);
    // The name the dialog left is shown all the same: the reader says what is wrong.
    EXPECT_FALSE(window->workbookView()->message().isEmpty());
    // The chosen name is stored although no such file exists.
    EXPECT_EQ(iniValue("excelFileName"), dir.path().string() + "/also-gone.xlsx");
}

TEST_F(ZwWindowTest, ControlsTextsHintsAndTabOrder)
{
    setIni("excelFileName", dir.path().string() + "/zw.xlsx");
    open();
    struct Place
    {
        const char *name;
        QRect geometry;
        const char *text;
    };
    const Place buttons[] = {
        {"btnClear", QRect(474, 39, 46, 25), "关闭"}, {"btnRead", QRect(474, 76, 46, 25), "调阅"},
        {"btnPre", QRect(531, 39, 46, 25), "预览"},   {"btnPrn", QRect(531, 76, 46, 25), "打印"},
        {"btnPara", QRect(591, 39, 46, 25), "设置"},  {"btnExit", QRect(591, 76, 46, 24), "退出"},
        {"btnHelp", QRect(0, 2, 89, 21), "在线帮助"},
    };
    for (const Place &p : buttons) {
        auto *b = child<QPushButton>(p.name);
        EXPECT_EQ(b->geometry(), p.geometry) << p.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(p.text));
    }
    const Place boxes[] = {
        {"edFile", QRect(56, 40, 120, 23), nullptr}, {"edArea", QRect(217, 40, 133, 23), nullptr},
        {"edWidth", QRect(254, 77, 48, 23), nullptr}, {"edStart", QRect(410, 40, 36, 23), nullptr},
        {"edEnd", QRect(409, 77, 38, 23), nullptr},
    };
    for (const Place &p : boxes)
        EXPECT_EQ(child<QLineEdit>(p.name)->geometry(), p.geometry) << p.name;
    expectDateBox(child<QDateEdit>("dtPrint"), QRect(56, 77, 120, 20), 189);
    EXPECT_EQ(child<QLabel>("Panel4")->text(),
              QStringLiteral("☆☆☆注意：如果上表有数据修改，请务必按 Ctrl+S 保存数据！☆☆☆"));
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("申报意见栏\n 每行宽度    "));
    EXPECT_EQ(child<QWidget>("Panel2")->width(), 656);
    EXPECT_EQ(child<QWidget>("Panel1")->height(), 118);
    EXPECT_EQ(window->edStart()->toolTip(), QStringLiteral("职务工资变动表除标题行外欲打印的开始行号，不小于7"));
    EXPECT_EQ(window->edEnd()->toolTip(), QStringLiteral("职务工资变动表除标题行外欲打印的结束行号，不小于7"));
    EXPECT_EQ(child<QPushButton>("btnClear")->toolTip(), QStringLiteral("清空上表显示以关闭调资表。"));
    EXPECT_EQ(child<QPushButton>("btnRead")->toolTip(),
              QStringLiteral("从磁盘内调阅职务工资变动表花名册，仅显示，不提供保存功能。"));

    const char *order[] = {"btnHelp", "edFile", "dtPrint", "edArea", "edWidth", "edStart", "edEnd",
                           "btnClear", "btnRead", "btnPre", "btnPrn", "btnPara", "btnExit"};
    // Walks neighbouring pairs in the list: from each control, the next focusable widget must be
    // the next name.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *w = child<QWidget>(order[i]);
        QWidget *next = w->nextInFocusChain();
        // Widgets with NoFocus, such as labels and panels, are passed over.
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        // A date edit's own line edit sits inside it in the chain.
        while (next && next->parentWidget() && next->parentWidget()->objectName() == QString::fromUtf8(order[i]))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, child<QWidget>(order[i + 1])) << order[i];
    }
}

TEST_F(ZwWindowTest, HelpPaneToggles)
{
    setIni("excelFileName", dir.path().string() + "/zw.xlsx");
    open();
    // The help text must mention 打印否, the print-flag column.
    EXPECT_TRUE(window->helpBrowser()->toPlainText().contains(QStringLiteral("打印否")));
    expectHelpPaneToggles(*window, QSize(1000, 700));
}

TEST_F(ZwWindowTest, UsageTextWhenPresent)
{
    setIni("excelFileName", dir.path().string() + "/zw.xlsx");
    // The usage file is written in GBK, and the box shows it decoded.
    std::ofstream(dir / "使用说明.txt", std::ios::binary) << gbk::fromUtf8("先选择花名册。");
    open();
    show();
    EXPECT_TRUE(window->usageText()->isVisible());
    EXPECT_EQ(window->usageText()->toPlainText(), QStringLiteral("先选择花名册。"));
}

TEST_F(ZwWindowTest, PrintRunsThatEndBeforeAForm)
{
    setIni("excelFileName", dir.path().string() + "/zw.xlsx");
    open();
    show();
    // Row 8 is not flagged: a message box and the status line say so, naming the range,
    // and no preview window waits hidden. So for a start row after the end row.
    window->edStart()->setText(QStringLiteral("8"));
    window->edEnd()->setText(QStringLiteral("8"));
    // expectNoWindow fails the test if the click brings up a window.
    test::expectNoWindow("the run to end before a form", [&] { child<QPushButton>("btnPre")->click(); });
    const QString said = QStringLiteral("第 8 行至第 8 行中没有打印否为 1 的行，没有打印表格。");
    EXPECT_EQ(window->statusBar()->currentMessage(), said);
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("FormKampreview")), nullptr);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().kind, "message");
    EXPECT_EQ(gbk::toQString(prompts.shown.back().text), said);
    window->edEnd()->setText(QStringLiteral("7"));
    // A start of 8 after an end of 7 is refused before any row is read, and the same words go to
    // the prompt and the status line.
    child<QPushButton>("btnPrn")->click();
    EXPECT_EQ(prompts.textsUtf8().back(), "开始行号 8 大于结束行号 7，没有打印表格。");
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("开始行号 8 大于结束行号 7，没有打印表格。"));
    window->edEnd()->setText(QStringLiteral("8"));

    // An empty start box stops the run with the integer conversion message.
    window->edStart()->setText(QString());
    test::expectNoWindow("the run to stop at the empty box", [&] { child<QPushButton>("btnPrn")->click(); });
    ASSERT_FALSE(prompts.textsUtf8().empty());
    EXPECT_EQ(prompts.textsUtf8().back(), "'' is not a valid integer value");

    window->edStart()->setText(QStringLiteral("7"));
    // Setting the record directly gives a missing workbook. The message joins the request to
    // choose a workbook with the missing path.
    zwcs.WorkbookFile = workbook("missing.xlsx");
    child<QPushButton>("btnPrn")->click();
    EXPECT_EQ(prompts.textsUtf8().back(), "请选择EXCEL数据表格！\n找不到工作簿文件：" + gbk::toUtf8(zwcs.WorkbookFile));
}

TEST_F(ZwWindowTest, ExitSavesTheBoxesAndHides)
{
    setIni("excelFileName", dir.path().string() + "/zw.xlsx");
    open();
    show();
    window->edFile()->setText(QStringLiteral("某人社(2010)3号"));
    window->edArea()->setText(QStringLiteral("人事处"));
    // The End box is left empty: it is stored empty, yet the next window shows 7, the default.
    window->edStart()->setText(QStringLiteral("9"));
    window->edEnd()->setText(QString());
    window->edWidth()->setText(QStringLiteral("80"));
    window->dtPrint()->setDate(QDate(2010, 4, 9));
    child<QPushButton>("btnExit")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(iniValue("File"), "某人社(2010)3号");
    EXPECT_EQ(iniValue("Area"), "人事处");
    EXPECT_EQ(iniValue("Start"), "9");
    EXPECT_EQ(iniValue("End"), "");
    EXPECT_EQ(iniValue("yjkd"), "80");
    // The date is stored as year-month-day without leading zeros.
    EXPECT_EQ(iniValue("Date"), "2010-4-9");
    // 退出 does not write the column map.
    EXPECT_EQ(iniValue("zwRow"), "<missing>");
    // The record keeps what was loaded; the next window reads the file.
    EXPECT_EQ(gbk::toUtf8(zwcs.FileNo), "zar(2007)71号");
    open();
    EXPECT_EQ(window->edWidth()->text(), QStringLiteral("80"));
    EXPECT_EQ(window->edEnd()->text(), QStringLiteral("7"));
}

class ZwpaFormTest : public ZwWindowTest
{
protected:
    std::unique_ptr<zw::TZwpaForm> dialog;
    // The map is put into zwcs before the dialog is made, so the dialog shows that map. The
    // settings file is the one the fixture reads with iniValue.
    zw::TZwpaForm &openDialog(const std::string &map)
    {
        zwcs.ColumnMap = map;
        iniFile = std::make_unique<IniFile>(dir / "zwgz.ini");
        dialog = std::make_unique<zw::TZwpaForm>(*iniFile, prompts);
        return *dialog;
    }
    std::unique_ptr<IniFile> iniFile;
};

// 39 two-digit pieces: 01 to 15, 17 to 23 and 25 to 40, skipping 16 and 24.
constexpr const char *kDefaultMap = "0102030405060708091011121314151718192021222325262728293031323334353637383940";

TEST_F(ZwpaFormTest, ShowsTheDefaultMapLessOne)
{
    zw::TZwpaForm &d = openDialog(kDefaultMap);
    EXPECT_EQ(d.fieldCount(), 31);
    for (int k = 1; k <= 31; ++k) {
        // Each spin shows its piece minus one. Items 1 to 15 read pieces 01 to 15, items 16 to 22
        // read 17 to 23, and items 23 to 31 read 25 to 33; hence k - 1, k and k + 1.
        const int expected = k <= 15 ? k - 1 : k <= 22 ? k : k + 1;
        EXPECT_EQ(d.spin(k)->value(), expected) << k;
    }
    EXPECT_EQ(d.spin(26)->objectName(), QStringLiteral("spSFDY"));
    EXPECT_EQ(d.spin(1)->geometry(), QRect(112, 75, 65, 20));
    EXPECT_EQ(d.spin(9)->geometry().top(), 268);
    EXPECT_EQ(d.spin(16)->geometry(), QRect(368, 52, 65, 20));
    EXPECT_EQ(d.spin(31)->geometry(), QRect(368, 412, 65, 20));
    EXPECT_EQ(d.okButton()->geometry(), QRect(280, 454, 66, 25));
    EXPECT_EQ(d.okButton()->objectName(), QStringLiteral("btnOK"));
    EXPECT_EQ(d.cancelButton()->geometry(), QRect(368, 454, 66, 25));
}

TEST_F(ZwpaFormTest, OkStoresTheSixtyTwoByteMap)
{
    zw::TZwpaForm &d = openDialog(kDefaultMap);
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The stored map is the first 31 pieces of the default, 62 bytes; the pieces after 33 are not
    // kept.
    const std::string stored = "01020304050607080910111213141517181920212223252627282930313233";
    EXPECT_EQ(iniValue("zwRow"), stored);
    EXPECT_EQ(zwcs.ColumnMap, stored);
}

TEST_F(ZwpaFormTest, ClashesAreReportedInOrderAndNothingIsStored)
{
    zw::TZwpaForm &d = openDialog(kDefaultMap);
    d.show();
    // Spin 3 already shows 2 (piece 03 minus one), so 5 and 7 both clash: 3 with 5, then 5 with 7,
    // and each clash is reported once in that order.
    d.spin(5)->setValue(2);
    d.spin(7)->setValue(2);
    d.okButton()->click();
    EXPECT_EQ(prompts.textsUtf8(), (std::vector<std::string>{"第 3 项与第 5 项列号重复！", "第 5 项与第 7 项列号重复！"}));
    // Focus goes to item 5, the later member of the first clash.
    EXPECT_EQ(d.focusWidget(), d.spin(5));
    EXPECT_EQ(iniValue("zwRow"), "<missing>");
    // Neither the refused OK nor the cancel changes the record.
    EXPECT_EQ(zwcs.ColumnMap, kDefaultMap);
    d.cancelButton()->click();
    EXPECT_EQ(zwcs.ColumnMap, kDefaultMap);
}

TEST_F(ZwpaFormTest, TwoDigitPiecesAndABrokenStoredMap)
{
    // The third piece, x3, is not a number. Its message is shown as soon as the dialog is made,
    // spin 2 shows 1 (piece 02), and spin 3 falls back to 0.
    zw::TZwpaForm &d = openDialog("0102x3");
    EXPECT_EQ(prompts.textsUtf8(), (std::vector<std::string>{"'x3' is not a valid integer value"}));
    EXPECT_EQ(d.spin(2)->value(), 1);
    EXPECT_EQ(d.spin(3)->value(), 0);
    // Item 1 at 8 and item 2 at 9 are stored one higher, as 09 and 10. All 31 items are written,
    // not only the three of the broken map, giving 62 bytes.
    for (int k = 1; k <= 31; ++k)
        d.spin(k)->setValue(k == 1 ? 8 : k == 2 ? 9 : 10 + k);
    d.okButton()->click();
    EXPECT_EQ(iniValue("zwRow").substr(0, 4), "0910");
    EXPECT_EQ(iniValue("zwRow").size(), 62u);
}

} // namespace
