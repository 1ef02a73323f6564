// The XJ window's simple actions: the digit boxes (typed and pasted), "清空", "退出" against the title bar,
// "读入" and "调薪" through the window, and "设置" opening the column dialog.
#include "xj_window_fixture.h"

#include "widgets/data_grid.h"
#include "support/window_wait.h"
#include "xj/ui/para_form.h"

#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace quvela;
using namespace quvela::test;

namespace {

// Fixture for the window's button and box tests; it adds only a lookup of push buttons by object
// name on top of XjWindowTest.
class XjWindowActions : public XjWindowTest
{
protected:
    // Buttons are found by their object name, so a renamed button makes this return a null pointer
    // and the click that follows fails.
    QPushButton *button(const char *name) { return child<QPushButton>(name); }
};

TEST_F(XjWindowActions, NumberBoxesTakeOnlyDigitsAndBackspace)
{
    struct Case
    {
        const char *typed;
        const char *shown;
    };
    // Each digit box keeps only ASCII digits from what is typed, key by key: "+ 7.0" loses the
    // sign, the space and the dot and shows "70", while the full-width "２" and the Chinese
    // character are dropped entirely.
    const Case cases[] = {
        {"12", "12"}, {"a", ""}, {"-5", "5"}, {"1x2y3", "123"}, {"+ 7.0", "70"}, {"２", ""}, {"年9", "9"},
    };
    open();
    for (const char *name : {"edYear", "edMonth", "edStart", "edEnd"}) {
        auto *edit = child<QLineEdit>(name);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << name << " " << c.typed);
            edit->clear();
            typeText(edit, QString::fromUtf8(c.typed));
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        }
        // Backspace must still work in a box that filters keys: "2010" becomes "201".
        edit->setText(QStringLiteral("2010"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("201"));
        // A pasted text is judged as a whole, as typing is key by key.
        edit->setFocus();
        // A paste is accepted or refused as a whole. "7a" holds a letter, so the box keeps "201".
        // "9" is all digits and is inserted at the cursor, which sits at the end after the
        // backspace, giving "2019".
        for (const auto &[pasted, shown] : {std::pair{"7a", "201"}, std::pair{"9", "2019"}}) {
            QApplication::clipboard()->setText(QString::fromUtf8(pasted));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text(), QString::fromUtf8(shown)) << pasted;
        }
    }
    // The other boxes take any text.
    auto *file = child<QLineEdit>("edFile");
    // edFile is not filtered, so letters, a hyphen and parentheses all stay.
    file->clear();
    typeText(file, QStringLiteral("zar-(2010)5"));
    EXPECT_EQ(file->text(), QStringLiteral("zar-(2010)5"));
}

TEST_F(XjWindowActions, ClearAsksAndDeletesOnlyOnYes)
{
    struct Case
    {
        Answer answer;
        std::size_t rowsLeft;
    };
    // The No answer must leave both stored rows and both grid rows in place. The Yes answer must
    // remove both.
    for (const Case &c : {Case{Answer::No, 2}, Case{Answer::Yes, 0}}) {
        SCOPED_TRACE(c.rowsLeft);
        // The table is emptied first so that each case starts with exactly the two rows stored
        // below, not with rows left over from the previous case.
        xj::XjTable::open(dir / "xjgz.db")->clear();
        storeRows({person(1, "张三"), person(2, "李四")});
        open();
        prompts.shown.clear();
        // The queued answer is what the fake prompt returns to the confirmation question.
        prompts.answers = {c.answer};
        button("btnClear")->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].kind, "ask");
        EXPECT_EQ(gbk::toUtf8(prompts.shown[0].text), "是否清除上表显示调资数据？");
        EXPECT_EQ(gbk::toUtf8(prompts.shown[0].caption), "薪级调整");
        EXPECT_EQ(prompts.shown[0].icon, MessageIcon::Information);
        EXPECT_EQ(storedRows().size(), c.rowsLeft);
        EXPECT_EQ(std::size_t(window->grid()->model()->rowCount()), c.rowsLeft);
    }
}

TEST_F(XjWindowActions, ExitSavesTheBoxesAndWidthsTheTitleBarDoesNot)
{
    struct Case
    {
        const char *how;
        bool saves;
    };
    // Closing from the title bar must save nothing, while 退出 saves the boxes, the date and the
    // grid widths.
    for (const Case &c : {Case{"title bar", false}, Case{"退出", true}}) {
        SCOPED_TRACE(c.how);
        // The settings file is removed first, so in the title-bar case its absence proves nothing
        // was written.
        std::filesystem::remove(dir / "xjgz.ini");
        xj::TXjMainForm &w = open();
        w.show();
        child<QLineEdit>("edFile")->setText(QStringLiteral("人社(2024)8"));
        child<QLineEdit>("edArea")->setText(QStringLiteral("某县人社局"));
        child<QLineEdit>("edYear")->setText(QStringLiteral("2024"));
        child<QLineEdit>("edMonth")->setText(QStringLiteral("9"));
        child<QLineEdit>("edStart")->setText(QStringLiteral("8"));
        child<QLineEdit>("edEnd")->setText(QStringLiteral("412"));
        child<QDateEdit>("dtPrint")->setDate(QDate(2024, 5, 6));
        w.grid()->setColumnWidth(2, 1056); // grid column 1, the name
        w.grid()->setColumnWidth(32, 9);   // grid column 31
        if (c.saves)
            button("btnExit")->click();
        else
            w.close();
        // Either way the window is only hidden.
        EXPECT_FALSE(w.isVisible());
        // The box can still be found, so the window was only hidden and not destroyed.
        EXPECT_TRUE(child<QLineEdit>("edFile"));
        if (!c.saves) {
            EXPECT_FALSE(std::filesystem::exists(dir / "xjgz.ini"));
            continue;
        }
        EXPECT_EQ(iniValue("File"), "人社(2024)8");
        EXPECT_EQ(iniValue("Area"), "某县人社局");
        EXPECT_EQ(iniValue("Year"), "2024");
        EXPECT_EQ(iniValue("Month"), "9");
        EXPECT_EQ(iniValue("Start"), "8");
        EXPECT_EQ(iniValue("End"), "412");
        EXPECT_EQ(ini().readDateTime("xtcs", "Date", {}).date(), QDate(2024, 5, 6));
        EXPECT_EQ(iniValue("GridWidth"),
                  "028056028048048048048076048044044044028044040036044044044028044040031040040040029044072030043009");

        // The next window loads what was saved, and its titles show the new year.
        open();
        EXPECT_EQ(child<QLineEdit>("edEnd")->text(), QStringLiteral("412"));
        EXPECT_EQ(xjcs.Year, 2024);
        // The header of grid column 10 names December of the year before the saved year 2024, so
        // it starts with 2023 年 12 月.
        EXPECT_TRUE(window->grid()->model()->headerData(10, Qt::Horizontal).toString().startsWith(
            QStringLiteral("2023 年 12 月 工 资 情 况|")));
        // The width of 9 given to grid column 32 before 退出 comes back in the new window.
        EXPECT_EQ(window->grid()->columnWidth(32), 9);
    }
}

TEST_F(XjWindowActions, ExitThatCannotSaveSaysSoAndStaysOpen)
{
    xj::TXjMainForm &w = open();
    w.show();
    // A folder in the settings file's place: nothing can be written there.
    std::filesystem::create_directory(dir / "xjgz.ini");
    child<QLineEdit>("edYear")->setText(QStringLiteral("2030"));
    button("btnExit")->click();
    // The failed save shows exactly one error, and the window neither hides nor clears its boxes.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, "error");
    // What was typed is still there to be saved once the file can be written.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(child<QLineEdit>("edYear")->text(), QStringLiteral("2030"));
    // Once the directory is gone, a second 退出 saves the typed year and hides the window.
    std::filesystem::remove(dir / "xjgz.ini");
    button("btnExit")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(iniValue("Year"), "2030");
}

TEST_F(XjWindowActions, ReadImportsTheRangeOfTheChosenWorkbook)
{
    const auto workbook = dir / "roster.xlsx";
    std::filesystem::copy_file(std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / "xj-roster.xlsx", workbook);
    // A row from an earlier import is stored first. After the read, exactly the 24 rows from 7 to
    // 30 remain (30 − 7 + 1), so the old row is replaced rather than kept.
    storeRows({person(99, "旧行")});
    open();
    child<QLineEdit>("edStart")->setText(QStringLiteral("7"));
    child<QLineEdit>("edEnd")->setText(QStringLiteral("30"));
    prompts.answers = {Answer::Yes};
    prompts.fileChoices = {gbk::fromPath(workbook)};
    button("btnRead")->click();

    // After the read, no wait window is left open and the grid is no longer suspended.
    EXPECT_EQ(prompts.waitWindowsOpen, 0);
    EXPECT_FALSE(window->grid()->isSuspended());
    const std::vector<xj::XjRecord> rows = storedRows();
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(window->grid()->model()->rowCount(), 24);
    EXPECT_EQ(window->grid()->model()->index(0, 2).data().toString(), QStringLiteral("冯晨"));
    // The last grid row's column 1 shows the xh of the last stored row, so the grid and the table
    // agree in order.
    EXPECT_EQ(window->grid()->model()->index(23, 1).data().toInt(), rows.back().xh);
    // The choice is remembered for the write-back.
    EXPECT_EQ(iniValue("excelFileName"), workbook.string());
}

TEST_F(XjWindowActions, ReadAdjustAndWriteBackFromTheWindow)
{
    const auto workbook = dir / "roster.xlsx";
    std::filesystem::copy_file(std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / "xj-roster.xlsx", workbook);
    open();
    child<QLineEdit>("edStart")->setText(QStringLiteral("7"));
    child<QLineEdit>("edEnd")->setText(QStringLiteral("30"));
    prompts.answers = {Answer::Yes};
    prompts.fileChoices = {gbk::fromPath(workbook)};
    button("btnRead")->click();
    button("btnOK")->click();
    // The timestamp taken before the write shows that the write-back really changed the workbook.
    const auto before = std::filesystem::last_write_time(workbook);
    prompts.shown.clear();
    button("btnWrite")->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"OK!!! 数据保存完毕。"});
    EXPECT_EQ(prompts.waitWindowsOpen, 0);
    EXPECT_NE(std::filesystem::last_write_time(workbook), before);

    // The window reads the row boxes afresh: a range that starts on another person
    // is refused and the workbook stays as it is.
    const auto written = std::filesystem::last_write_time(workbook);
    // Starting the range at row 8 instead of 7 puts another person on the first row. Write-back
    // must refuse with a message containing 对不上号 and leave the file's timestamp unchanged.
    child<QLineEdit>("edStart")->setText(QStringLiteral("8"));
    prompts.shown.clear();
    button("btnWrite")->click();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_NE(gbk::toUtf8(prompts.shown[0].text).find("对不上号"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(workbook), written);
}

TEST_F(XjWindowActions, ReadRangeBelowTheFirstDataRowPutsTheFocusOnTheBox)
{
    struct Case
    {
        const char *start, *end, *focus;
        int messages;
    };
    // A start below 7 puts the focus on edStart. An end below 7 puts it on edEnd. When both are
    // below 7, two errors are shown and the focus ends on edEnd.
    const Case cases[] = {{"6", "30", "edStart", 1}, {"7", "3", "edEnd", 1}, {"0", "1", "edEnd", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focus);
        storeRows({person(1, "张三")});
        open();
        prompts.shown.clear();
        child<QLineEdit>("edStart")->setText(QString::fromUtf8(c.start));
        child<QLineEdit>("edEnd")->setText(QString::fromUtf8(c.end));
        // The focus is moved elsewhere first, so the focus checked afterwards can only come from
        // the click.
        child<QLineEdit>("edFile")->setFocus();
        button("btnRead")->click();
        ASSERT_EQ(prompts.shown.size(), std::size_t(c.messages));
        for (const auto &shown : prompts.shown) {
            EXPECT_EQ(gbk::toUtf8(shown.text), "开始行号不能小于7 ！");
            EXPECT_EQ(shown.icon, MessageIcon::Error);
        }
        EXPECT_EQ(window->focusWidget(), child<QWidget>(c.focus));
        // A refused read must not clear the stored rows, and the table is emptied here before the
        // next case stores its row.
        EXPECT_FALSE(storedRows().empty());
        xj::XjTable::open(dir / "xjgz.db")->clear();
    }
}

TEST_F(XjWindowActions, AdjustUsesTheMonthCountLoadedWithTheWindow)
{
    // 专技, grade 4 at 113 with a supplement of 11: the increase is 13 a month.
    xj::XjRecord r = person(1, "张三");
    r.zwlb = 2;
    r.xjdj1 = 4;
    r.xjgz1 = 113;
    r.gwgz1 = r.gwgz2 = 590;
    r.bf101 = 11;
    r.sftz = 1;
    storeRows({r});
    // The settings file holds 4 months, but the box is changed to 6 before 调薪. The expected bufa
    // of 52 is 13 × 4, so the adjustment uses the count loaded with the window and ignores the
    // edited box.
    setIni("Month", "4");
    open();
    child<QLineEdit>("edMonth")->setText(QStringLiteral("6"));
    button("btnOK")->click();
    const std::vector<xj::XjRecord> rows = storedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].zzhj, 13);
    EXPECT_EQ(rows[0].bufa, 52);
    EXPECT_FALSE(window->grid()->isSuspended());
    // Grid column 28 shows the stored bufa once the grid has been refreshed.
    EXPECT_EQ(window->grid()->model()->index(0, 28).data().toInt(), 52);
}

TEST_F(XjWindowActions, SettingsButtonOpensTheColumnDialogModally)
{
    struct Case
    {
        const char *button;
        const char *stored;
    };
    // Button2 closes the dialog without storing, so xjRow stays absent. Button1 stores the 32
    // column numbers as two-digit fields, 01 through 32.
    const Case cases[] = {
        {"Button2", "<missing>"},
        {"Button1", "0102030405060708091011121314151617181920212223242526272829303132"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        open().show();
        bool modal = false;
        // The handler runs on the TParaForm that the button opens. It records whether that dialog
        // was the active modal widget, then closes it with the case's button.
        const bool seen = test::handleWindow<xj::TParaForm>(
            "the column dialog", [&] { button("btnPara")->click(); },
            [&](xj::TParaForm *dialog) {
                modal = QApplication::activeModalWidget() == dialog;
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("参数设置"));
                dialog->findChild<QPushButton *>(QString::fromUtf8(c.button))->click();
            });
        EXPECT_TRUE(seen);
        EXPECT_TRUE(modal);
        // Once the dialog is closed, no modal widget remains and no TParaForm is left among the
        // window's children.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(window->findChildren<xj::TParaForm *>().size(), 0);
        EXPECT_EQ(iniValue("xjRow"), c.stored);
    }
}

} // namespace
