// "打印" of the ZW, JB and JG windows on a real print queue: the clerk is asked once, every
// flagged row of the range becomes one job of one B5 page, and the status line counts them.
#include "common/gbk.h"
#include "common/ini_file.h"
#include "jb/ui/jb_main_form.h"
#include "jg/ui/jg_main_form.h"
#include "support/cups_pdf_queue.h"
#include "support/qt_application.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "widgets/program_folder.h"
#include "zw/ui/zw_main_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace quvela;

namespace {

struct PrintCase
{
    const char *tool;
    const char *settingsFile;
    const char *workbookKey;
    const char *workbook; // in examples/
    const char *start, *end;
    std::size_t jobs;
    std::function<std::unique_ptr<roster::RosterToolWindow>(Prompts &)> open;
};

class ToolWindowPrinter : public ::testing::TestWithParam<PrintCase>
{
protected:
    static void SetUpTestSuite()
    {
        // The queue is this program's default printer before anything asks for printers.
        test::CupsPdfQueue::instance().makeDefaultPrinter();
        test::ensureApplication<QApplication>();
    }

    void SetUp() override { widgets::setProgramFolderOverride(QString::fromStdString(folder.path().string())); }
    void TearDown() override { widgets::setProgramFolderOverride({}); }

    test::TempFolder folder;
    test::ScriptedPrompts prompts;
};

TEST_P(ToolWindowPrinter, OneB5JobPerFlaggedRowAfterOneQuestion)
{
    const PrintCase &c = GetParam();
    const test::CupsPdfQueue &queue = test::CupsPdfQueue::instance();
    ASSERT_TRUE(queue.ready()) << queue.problem();
    queue.clearJobFiles();
    IniFile(folder / c.settingsFile)
        .writeString("xtcs", c.workbookKey,
                     gbk::fromPath(std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / c.workbook));
    const std::unique_ptr<roster::RosterToolWindow> window = c.open(prompts);
    window->edStart()->setText(QString::fromUtf8(c.start));
    window->edEnd()->setText(QString::fromUtf8(c.end));
    window->findChild<QPushButton *>(QStringLiteral("btnPrn"))->click();

    const std::string printer = queue.name().toStdString();
    ASSERT_EQ(prompts.textsUtf8().size(), 1u) << (prompts.textsUtf8().empty() ? "" : prompts.textsUtf8().back());
    EXPECT_EQ(prompts.shown[0].kind, "ask");
    EXPECT_EQ(prompts.textsUtf8()[0],
              "将在打印机 " + printer + " 上打印 " + std::to_string(c.jobs) + " 张审批表，是否继续？");
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
              "已在打印机 " + printer + " 上打印 " + std::to_string(c.jobs) + " 张审批表。");

    bool timedOut = false;
    const auto files = queue.waitForJobs(c.jobs, timedOut);
    ASSERT_FALSE(timedOut) << "waited for " << c.jobs << " jobs in " << queue.outputFolder() << ", found "
                           << files.size();
    ASSERT_EQ(files.size(), c.jobs);
    for (const auto &file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<QSizeF> pages = test::pdfPageSizesMm(file);
        ASSERT_EQ(pages.size(), 1u);
        // The queue's driver gives B5 in whole points (518 x 727); A4 is far off.
        EXPECT_NEAR(pages[0].width(), 182.0, 1.0);
        EXPECT_NEAR(pages[0].height(), 257.0, 1.0);
    }
    queue.clearJobFiles();
}

// Three flagged rows in each range of the example rosters; the ZW and JG ranges also hold
// rows that are not flagged.
INSTANTIATE_TEST_SUITE_P(
    Windows, ToolWindowPrinter,
    ::testing::Values(
        PrintCase{"zw", "zwgz.ini", "excelFileName", "zw-roster.xlsx", "9", "13", 3,
                  [](Prompts &p) { return std::make_unique<zw::TZwMainForm>(p); }},
        PrintCase{"jb", "gwyjbgz.ini", "excelFileName0", "jb-normal-roster.xlsx", "7", "9", 3,
                  [](Prompts &p) { return std::make_unique<jb::TJbMainForm>(p); }},
        PrintCase{"jg", "gwyzwgz.ini", "excelFileName", "jg-roster.xlsx", "7", "10", 3,
                  [](Prompts &p) { return std::make_unique<jg::TJgMainForm>(p); }}),
    [](const ::testing::TestParamInfo<PrintCase> &param) { return std::string(param.param.tool); });

} // namespace
