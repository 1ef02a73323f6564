// The ZW, JB and JG windows behave alike where a clerk expects them to: the digit boxes
// take digits only, typed or pasted, and closing by the caption button stores nothing.
#include "jb/ui/jb_main_form.h"
#include "jg/ui/jg_main_form.h"
#include "zw/ui/zw_main_form.h"

#include "common/ini_file.h"
#include "common/settings_records.h"
#include "support/file_bytes.h"
#include "support/qt_application.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/type_text.h"
#include "widgets/program_folder.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace quvela;
using namespace quvela::test;

namespace {

// One row per tool window: the name used in traces, the settings file in the program folder, a
// factory taking the prompts, and a reset of that window's global settings record.
struct ToolWindow
{
    const char *name;
    const char *settingsFile;
    std::function<std::unique_ptr<QWidget>(Prompts &)> make;
    std::function<void()> resetRecord;
    // The settings a previous "退出" left, the workbook given as the path of an existing file.
    std::vector<std::pair<const char *, std::string>> stored;
};

const std::vector<ToolWindow> &toolWindows()
{
    // Built once, on first use; every stored key is written under the section "xtcs".
    static const std::vector<ToolWindow> windows = {
        {"ZW", "zwgz.ini", [](Prompts &p) { return std::make_unique<zw::TZwMainForm>(p); }, [] { zwcs = TZwcs{}; },
         {{"File", "某人社(2010)3号"}, {"Start", "7"}, {"End", "21"}, {"yjkd", "78"}, {"excelFileName", "花名册.xlsx"}}},
        {"JB", "gwyjbgz.ini", [](Prompts &p) { return std::make_unique<jb::TJbMainForm>(p); }, [] { jbcs = TJbcs{}; },
         {{"Type", "0"}, {"File0", "某人社(2007)49号"}, {"Start0", "8"}, {"End0", "20"}, {"yjkd0", "80"},
          {"excelFileName0", "正常.xlsx"}, {"excelFileName1", "滚动.xlsx"}}},
        {"JG", "gwyzwgz.ini", [](Prompts &p) { return std::make_unique<jg::TJgMainForm>(p); }, [] { jgcs = TJgcs{}; },
         {{"File", "某人社(2010)12号"}, {"Start", "9"}, {"End", "40"}, {"yjkd", "80"}, {"excelFileName", "职务变动.xlsx"}}},
    };
    return windows;
}

class ToolWindows : public testing::Test
{
protected:
    static void SetUpTestSuite() { ensureApplication<QApplication>(); }
    // Each window reads and writes its settings file in the test's own temporary folder, not in
    // the real program folder.
    void SetUp() override { widgets::setProgramFolderOverride(QString::fromStdString(dir.path().string())); }
    void TearDown() override
    {
        // The window goes before the override and the records are reset, so the next test starts
        // with none of this one's settings.
        window.reset();
        widgets::setProgramFolderOverride({});
        for (const ToolWindow &w : toolWindows())
            w.resetRecord();
    }

    // The window on a fresh program folder holding its stored settings.
    QWidget &open(const ToolWindow &w)
    {
        window.reset();
        // The old window and its record go before the settings file is written, so the new window
        // loads only this row's settings.
        w.resetRecord();
        IniFile ini(dir / w.settingsFile);
        for (const auto &[key, value] : w.stored) {
            std::string text = value;
            // This also matches "excelFileName0" and "excelFileName1": a one-byte file is made,
            // and its full path is stored in place of the bare name.
            if (std::string(key).starts_with("excelFileName")) {
                std::ofstream(dir / value) << "x";
                text = (dir / value).string();
            }
            ini.writeString("xtcs", key, gbk::fromUtf8(text));
        }
        window = w.make(prompts);
        return *window;
    }

    QLineEdit *box(const char *name) const
    {
        auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(name));
        // Only a nonfatal failure: null still comes back, and the caller decides whether to stop.
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }

    TempFolder dir;
    ScriptedPrompts prompts;
    std::unique_ptr<QWidget> window;
};

TEST_F(ToolWindows, DigitBoxesTakeOnlyDigitsTypedOrPasted)
{
    struct Case
    {
        const char *typed;
        const char *shown;
    };
    // Only ASCII digits survive: "+ 7.0" keeps 7 and 0 and gives "70", "-5" loses its sign, and
    // the full-width "２" and the Cyrillic letter are dropped.
    const Case cases[] = {
        {"12", "12"}, {"a", ""},     {"-5", "5"},  {"1x2y3", "123"},
        {"+ 7.0", "70"}, {"２", ""}, {"年9", "9"}, {"1a2б3", "123"},
    };
    for (const ToolWindow &w : toolWindows()) {
        open(w);
        for (const char *name : {"edStart", "edEnd", "edWidth"}) {
            QLineEdit *edit = box(name);
            ASSERT_NE(edit, nullptr);
            for (const Case &c : cases) {
                SCOPED_TRACE(testing::Message() << w.name << " " << name << " " << c.typed);
                // Cleared first, so that the text compared is only this case's typing.
                edit->clear();
                typeText(edit, QString::fromUtf8(c.typed));
                EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
            }
            SCOPED_TRACE(testing::Message() << w.name << " " << name);
            edit->setText(QStringLiteral("2010"));
            // Deleting must still work in a box that filters keys: "2010" becomes "201".
            QTest::keyClick(edit, Qt::Key_Backspace);
            EXPECT_EQ(edit->text(), QStringLiteral("201"));
            // A pasted text is judged as a whole, as typing is key by key.
            edit->setFocus();
            // Pasting "7a" is refused as a whole, leaving "201" rather than "2017"; pasting "9"
            // lands at the cursor, at the end after the Backspace, giving "2019".
            for (const auto &[pasted, shown] : {std::pair{"7a", "201"}, std::pair{"9", "2019"}}) {
                QApplication::clipboard()->setText(QString::fromUtf8(pasted));
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                EXPECT_EQ(edit->text(), QString::fromUtf8(shown)) << pasted;
            }
        }
    }
}

TEST_F(ToolWindows, ClosingByTheCaptionButtonStoresNothing)
{
    for (const ToolWindow &w : toolWindows()) {
        SCOPED_TRACE(w.name);
        QWidget &shown = open(w);
        shown.show();
        QApplication::processEvents();
        // Taken after the window was shown, so anything written on opening is already in it; only
        // a write on closing would change the bytes.
        const std::string before = fileBytes(dir / w.settingsFile);
        box("edFile")->setText(QStringLiteral("丢弃"));
        box("edStart")->setText(QStringLiteral("99"));
        box("edWidth")->setText(QStringLiteral("60"));
        // Returns true when the close was accepted.
        EXPECT_TRUE(shown.close());
        EXPECT_FALSE(shown.isVisible());
        EXPECT_EQ(fileBytes(dir / w.settingsFile), before);
    }
}

} // namespace
