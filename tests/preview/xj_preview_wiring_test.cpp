// 预览 and 打印 of the XJ tool window on the example roster, imported as a clerk would.
#include "preview/form_kampreview.h"
#include "preview/form_pages.h"
#include "preview/page_view.h"
#include "preview/printer_page_sink.h"
#include "support/no_printer.h"
#include "support/scripted_prompts.h"
#include "support/window_wait.h"
#include "widgets/data_grid.h"
#include "widgets/program_folder.h"
#include "xj/ui/xj_main_form.h"
#include "xj/xj_report_run.h"
#include "xj/xj_table.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace quvela;
using preview::TFormKampreview;

namespace {

// Each case imports a slice of the example workbook into a fresh temporary folder with the batch
// tool, then opens the main form on that folder.
class XjPreviewWiring : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QProcess batch;
        // The batch tool runs as a separate process. It gets 60 s to finish, and its error output
        // is shown if it exits non-zero.
        batch.start(QStringLiteral(QUVELA_BINARY_DIR "/bin/quvela-batch"),
                    {QStringLiteral("--dir"), folder.path(), QStringLiteral("xj"), QStringLiteral("import"),
                     QStringLiteral("--workbook"), QStringLiteral(QUVELA_SOURCE_DIR "/examples/xj-roster.xlsx"),
                     QStringLiteral("--rows"), QStringLiteral("7-30")});
        ASSERT_TRUE(batch.waitForFinished(60000));
        ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        // The override must be set before the form is built, so that the form loads the table the
        // import just wrote.
        widgets::setProgramFolderOverride(folder.path());
        window = std::make_unique<xj::TXjMainForm>(prompts);
        ASSERT_NE(window->table(), nullptr);
        // Rows 7 to 30 inclusive make 30 - 7 + 1 = 24 rows.
        ASSERT_EQ(window->table()->rowCount(), 24);
        window->show();
    }
    void TearDown() override
    {
        // The window is destroyed before the override is cleared, so it never runs against the
        // default program folder.
        window.reset();
        widgets::setProgramFolderOverride(QString());
    }

    void click(const char *name) const { window->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    int previewWindows() const
    {
        // Only preview windows parented directly to the main form are counted.
        return static_cast<int>(window->findChildren<TFormKampreview *>(Qt::FindDirectChildrenOnly).size());
    }

    QTemporaryDir folder;
    test::ScriptedPrompts prompts;
    std::unique_ptr<xj::TXjMainForm> window;
};

TEST_F(XjPreviewWiring, PreviewShowsTheFirstRowUntilClosedAndASecondPreviewOnlyRaisesIt)
{
    // As a clerk goes: 调薪, then 预览 of the first person marked for adjustment, the
    // forms being theirs only.
    click("btnOK");
    prompts.shown.clear();
    const GbkString firstName = window->table()->readAdjustedRange(0, 1).at(0).xm;
    QPointer<TFormKampreview> seen;
    bool suspended = false;
    int windowsAfterSecondPreview = 0;
    QString counter;
    GbkString shownName;
    // The click on 预览 returns only once the preview has gone, so every check on the open window
    // happens in the handler that handleWindow runs while the window is shown.
    const bool shown = test::handleWindow<TFormKampreview>("the preview window", [&] { click("btnPre"); }, [&](TFormKampreview *open) {
        seen = open;
        EXPECT_EQ(open, preview::findPreviewWindow(*window));
        // The grid is suspended while the preview is open.
        suspended = window->grid()->isSuspended();
        counter = seen->counterText();
        for (const report::ReportLabel &l : seen->pageView()->pageStore().at(0).labels) {
            if (l.name == "l_xm")
                shownName = l.text;
        }
        // A second 预览 while one is open must leave a single preview window.
        click("btnPre");
        windowsAfterSecondPreview = previewWindows();
        // If QUVELA_PREVIEW_SCREENSHOT is set, its value is the file the window's image is saved
        // to.
        const QByteArray shot = qgetenv("QUVELA_PREVIEW_SCREENSHOT");
        if (!shot.isEmpty()) {
            // A bare X server has no window manager to maximize the window.
            seen->setGeometry(seen->screen()->availableGeometry());
            QCoreApplication::processEvents();
            seen->grab().save(QString::fromLocal8Bit(shot));
        }
        // Closing the window lets the first click return.
        seen->close();
    });
    ASSERT_TRUE(shown);

    EXPECT_EQ(counter, QStringLiteral("第 1 页(共 1 页)"));
    EXPECT_EQ(shownName, firstName);
    EXPECT_TRUE(suspended);
    EXPECT_EQ(windowsAfterSecondPreview, 1);
    // The click returned because the window went; the grid follows the table again.
    EXPECT_FALSE(seen);
    EXPECT_FALSE(window->grid()->isSuspended());
    EXPECT_EQ(preview::findPreviewWindow(*window), nullptr);
    EXPECT_TRUE(prompts.shown.empty());

    // The next 预览 opens a new window.
    const bool opened = test::handleWindow<TFormKampreview>("the preview window again", [&] { click("btnPre"); },
                                                            [](TFormKampreview *again) { again->close(); });
    EXPECT_TRUE(opened);
}

// The form shows the circular, the print date and the issuing office as the boxes hold
// them when "预览" is pressed, not as they were loaded with the window.
TEST_F(XjPreviewWiring, TheFormShowsTheBoxesAsTheyStand)
{
    // The boxes are changed after the form has loaded. The form must use these values, not the
    // values it loaded with.
    window->findChild<QLineEdit *>(QStringLiteral("edFile"))->setText(QStringLiteral("abc(2011)2"));
    window->findChild<QLineEdit *>(QStringLiteral("edArea"))->setText(QStringLiteral("另一机构"));
    window->findChild<QDateEdit *>(QStringLiteral("dtPrint"))->setDate(QDate(2012, 3, 4));
    std::map<std::string, std::string> labels;
    test::handleWindow<TFormKampreview>("the preview window", [&] { click("btnPre"); }, [&](TFormKampreview *open) {
        for (const report::ReportLabel &l : open->pageView()->pageStore().at(0).labels)
            labels[l.name] = gbk::toUtf8(l.text);
        open->close();
    });
    EXPECT_EQ(labels["Lb_year"], "2012 年 3 月 4 日");
    EXPECT_EQ(labels["lb_area"], "另一机构");
    // Only part of the y1 text is checked, because it holds the circular number within a longer
    // wording.
    EXPECT_NE(labels["y1"].find("(2011)2"), std::string::npos) << labels["y1"];
}

TEST_F(XjPreviewWiring, WithoutAnAdjustedRowTheClerkIsToldAndNoWindowStaysBehind)
{
    window->table()->clear();
    // This runs twice, so a repeated press shows the message again and still leaves no window.
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompts.shown.clear();
        test::expectNoWindow("预览 without an adjusted row to show nothing", [&] { click("btnPre"); });
        EXPECT_EQ(preview::findPreviewWindow(*window), nullptr);
        EXPECT_EQ(previewWindows(), 0);
        EXPECT_FALSE(window->grid()->isSuspended());
        // Exactly one prompt is shown per press, and it carries the no-adjusted-rows text.
        EXPECT_EQ(prompts.textsUtf8(), std::vector<std::string>{gbk::toUtf8(xj::noAdjustedRowsText())});
    }

    // Once a person is there, 预览 shows that person's form, not an empty window.
    xj::XjRecord person;
    // A single appended record with these fields set is enough for 预览 to open a form for it.
    person.xh = 1;
    person.xm = gbk::fromUtf8("甲");
    person.sftz = 1;
    window->table()->append(person);
    GbkString shownName;
    const bool shown = test::handleWindow<TFormKampreview>("the preview window", [&] { click("btnPre"); },
                                                           [&](TFormKampreview *open) {
                                                               for (const report::ReportLabel &l :
                                                                    open->pageView()->pageStore().at(0).labels)
                                                                   if (l.name == "l_xm")
                                                                       shownName = l.text;
                                                               open->close();
                                                           });
    EXPECT_TRUE(shown);
    EXPECT_EQ(gbk::toUtf8(shownName), "甲");
}

TEST_F(XjPreviewWiring, PrintWithoutAPrinterShowsTheMessageOnceAndResumesTheGrid)
{
    if (!test::hidePrinters())
        GTEST_SKIP() << "this process has seen a printer already: run the case on its own, as ctest does";
    // With no printer, one press shows one error prompt, and the grid is no longer suspended
    // afterwards.
    click("btnPrn");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, "error");
    EXPECT_EQ(prompts.shown[0].text, preview::noPrinterMessage());
    EXPECT_FALSE(window->grid()->isSuspended());
}

} // namespace
