// Form pages on a printer: the job settings, one job per form, and no printer at all.
#include "preview/form_kampreview.h"
#include "preview/form_pages.h"
#include "preview/printer_page_sink.h"
#include "recording_printer.h"
#include "support/no_printer.h"
#include "support/scripted_prompts.h"

#include "common/errors.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quvela;

namespace {

// All cases share the application object that test::ensureApplication sets up, made once before
// the first case in the suite.
class PrinterOutput : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    // A printer that writes its job into a PDF file, so that the job can be read back.
    static void toFile(QPrinter &printer, const QString &fileName)
    {
        // With PDF output and a file name, each finished job is written to that file, so the tests
        // can read the job back with pdfInfo and pdfText.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
    }
};

// Qt's file printers keep no duplex setting, so the both-sides request is left to a
// machine with a printer driver.
TEST_F(PrinterOutput, FormJobsAreOneB5PortraitPageWithOneCopy)
{
    QPrinter printer(QPrinter::HighResolution);
    // Each setting made here differs from the form's settings. Each expectation below therefore
    // shows that setUpFormPrinter overwrote the setting rather than finding it already in place.
    printer.setCopyCount(3);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    preview::setUpFormPrinter(printer);
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // 182 x 257 mm is the ISO B5 sheet. The 0.05 mm tolerance allows for rounding when the page
    // size is converted between units.
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(mm.width(), 182, 0.05);
    EXPECT_NEAR(mm.height(), 257, 0.05);
    // A full page puts the painting origin at the paper's corner, not at the corner of the
    // printable area.
    EXPECT_TRUE(printer.fullPage());
}

TEST_F(PrinterOutput, EachFormIsAJobOfItsOwn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("job.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    toFile(printer, file);
    preview::setUpFormPrinter(printer);
    preview::PrinterPageSink sink(printer);
    // formPages builds one page per name given, in the order given.
    const report::PageStore pages = test::formPages({"张三", "李四"});

    sink.printJob(pages[0]);
    EXPECT_EQ(test::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    // B5 in points is 182 / 25.4 * 72 = 515.9 by 257 / 25.4 * 72 = 728.5, reported as 516 x 729.
    // The reported value continues past these numbers, hence startsWith.
    EXPECT_TRUE(test::pdfInfo(file, QStringLiteral("Page size")).startsWith(QStringLiteral("516 x 729"))) << test::pdfInfo(file, QStringLiteral("Page size")).toStdString();
    QString text = test::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("张三")));
    EXPECT_TRUE(text.contains(QStringLiteral("国家机关事业单位工作人员工资变动审批表")));
    EXPECT_TRUE(text.contains(QStringLiteral("薪级工资由 14 级 377 元增加到 15 级 412 元"))) << text.toStdString();

    // The second job replaces the file: it was not appended to the first.
    sink.printJob(pages[1]);
    // The page count is still 1, so the file holds only the second job.
    EXPECT_EQ(test::pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    text = test::pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("李四")));
    EXPECT_FALSE(text.contains(QStringLiteral("张三")));
}

TEST_F(PrinterOutput, WithoutAPrinterTheClerkIsToldAndNothingIsWritten)
{
    // Once this process has looked up the printers, hidePrinters cannot hide them, so the case can
    // only run in a fresh process.
    if (!test::hidePrinters())
        GTEST_SKIP() << "this process has seen a printer already: run the case on its own, as ctest does";
    const report::PageStore pages = test::formPages({"张三"});
    EXPECT_FALSE(preview::printerInstalled());

    // The sink is built without a printer. ADD_FAILURE catches the case where printJob returns
    // normally instead of throwing.
    preview::PrinterPageSink sink;
    try {
        sink.printJob(pages[0]);
        ADD_FAILURE() << "printed without a printer";
    } catch (const QuvelaError &error) {
        EXPECT_EQ(error.message(), preview::noPrinterMessage());
    }

    // A printer that has nowhere to go counts as none.
    QPrinter nowhere(QPrinter::HighResolution);
    // The printer has PDF output but no file name, so there is nowhere to write. printJob must
    // throw just as it does with no printer.
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    preview::PrinterPageSink nowhereSink(nowhere);
    EXPECT_THROW(nowhereSink.printJob(pages[0]), QuvelaError);
}

TEST_F(PrinterOutput, PreviewPrintAndSetUpWithoutAPrinterShowTheMessage)
{
    if (!test::hidePrinters())
        GTEST_SKIP() << "this process has seen a printer already: run the case on its own, as ctest does";
    test::ScriptedPrompts prompts;
    QWidget owner;
    auto *window = new preview::TFormKampreview(prompts, &owner);
    window->setPageStore(test::formPages({"张三"}));
    // Printing again after the first error must show the message again, not do nothing. That gives
    // three prompts from three clicks.
    for (const char *name : {"SpeedButtonPrint", "SpeedButtonPrintSetup", "SpeedButtonPrint"})
        window->findChild<QToolButton *>(QString::fromLatin1(name))->click();
    ASSERT_EQ(prompts.shown.size(), 3u);
    for (const auto &shown : prompts.shown) {
        EXPECT_EQ(shown.kind, "error");
        EXPECT_EQ(shown.text, preview::noPrinterMessage());
    }
    // The error does not close the preview, and the window is still found as the owner's preview
    // window.
    EXPECT_EQ(preview::findPreviewWindow(owner), window);
}

TEST_F(PrinterOutput, PreviewPrintsEveryPageOnThePrinterChosenInTheSetUp)
{
    test::ScriptedPrompts prompts;
    QWidget owner;
    auto *window = new preview::TFormKampreview(prompts, &owner);
    window->setPageStore(test::formPages({"甲", "乙", "丙"}));
    std::vector<test::RecordedJob> jobs;
    // Each printer the window asks for records into jobs, and setPrinterSetup replaces the set-up
    // dialog: the callback's return value stands for whether the clerk accepted.
    window->setPrinterSource([&] { return std::make_unique<test::RecordingPrinter>(jobs); });
    int setUps = 0;
    bool formSettingsOffered = false;
    window->setPrinterSetup([&](QPrinter &printer, QWidget *) {
        ++setUps;
        // This is overwritten on each call. After two set-ups it shows what the second one
        // offered: after a cancel, the form's one copy and full page are still offered.
        formSettingsOffered = printer.copyCount() == 1 && printer.fullPage();
        // The clerk cancels the first time and asks for two copies the second.
        if (setUps == 1)
            return false;
        printer.setCopyCount(2);
        return true;
    });
    const auto click = [&](const char *name) { window->findChild<QToolButton *>(QString::fromLatin1(name))->click(); };
    click("SpeedButtonPrintSetup");
    click("SpeedButtonPrintSetup");
    click("SpeedButtonPrint");
    EXPECT_EQ(setUps, 2);
    EXPECT_TRUE(formSettingsOffered);
    EXPECT_TRUE(prompts.shown.empty());
    // One job of one page per form, in the order of the pages, each with both copies.
    ASSERT_EQ(jobs.size(), 3u);
    const char *names[] = {"甲", "乙", "丙"};
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(jobs[i].pages, 1);
        EXPECT_EQ(jobs[i].copies, 2);
        // The joined texts are shown only if the check fails.
        EXPECT_TRUE(jobs[i].texts.contains(QString::fromUtf8(names[i]))) << jobs[i].texts.join(u'|').toStdString();
    }
}

// The form's settings are offered once; what the clerk then chooses is what every job
// prints with, print after print, and what the next set-up offers.
TEST_F(PrinterOutput, TheClerksSetUpIsWhatEveryJobPrintsWith)
{
    test::ScriptedPrompts prompts;
    QWidget owner;
    auto *window = new preview::TFormKampreview(prompts, &owner);
    window->setPageStore(test::formPages({"甲", "乙"}));
    std::vector<test::RecordedJob> jobs;
    int printersMade = 0;
    // Counting the printers made shows whether set-up and print share one printer. Here one
    // printer serves two set-ups and two prints.
    window->setPrinterSource([&]() -> std::unique_ptr<QPrinter> {
        ++printersMade;
        return std::make_unique<test::RecordingPrinter>(jobs);
    });
    // A snapshot of what a set-up showed, taken before the callback changes anything.
    struct Offered
    {
        int copies;
        QPrinter::DuplexMode duplex;
        QPrinter::PaperSource source;
        QPageLayout::Orientation orientation;
        QSizeF mm;
        bool fullPage;
    };
    std::vector<Offered> offered;
    window->setPrinterSetup([&](QPrinter &printer, QWidget *) {
        offered.push_back({printer.copyCount(), printer.duplex(), printer.paperSource(),
                           printer.pageLayout().orientation(), printer.pageLayout().fullRect(QPageLayout::Millimeter).size(),
                           printer.fullPage()});
        // First the clerk cancels; then chooses 2 copies, one side, the lower tray.
        if (offered.size() == 1)
            return false;
        printer.setCopyCount(2);
        printer.setDuplex(QPrinter::DuplexNone);
        printer.setPaperSource(QPrinter::Lower);
        return true;
    });
    const auto click = [&](const char *name) { window->findChild<QToolButton *>(QString::fromLatin1(name))->click(); };
    click("SpeedButtonPrintSetup");
    click("SpeedButtonPrintSetup");
    click("SpeedButtonPrint");
    click("SpeedButtonPrint");
    click("SpeedButtonPrintSetup");
    // The streamed message is evaluated only when the assertion fails, which is when shown is not
    // empty, so reading shown[0] there is in range.
    ASSERT_TRUE(prompts.shown.empty()) << gbk::toUtf8(prompts.shown[0].text);
    EXPECT_EQ(printersMade, 1);

    ASSERT_EQ(offered.size(), 3u);
    // The first offer and the one after the cancel both show the form's settings: one copy,
    // long-side duplex, automatic tray, B5 portrait, full page.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(offered[i].copies, 1);
        EXPECT_EQ(offered[i].duplex, QPrinter::DuplexLongSide);
        EXPECT_EQ(offered[i].source, QPrinter::Auto);
        EXPECT_EQ(offered[i].orientation, QPageLayout::Portrait);
        EXPECT_NEAR(offered[i].mm.width(), 182, 0.05);
        EXPECT_NEAR(offered[i].mm.height(), 257, 0.05);
        EXPECT_TRUE(offered[i].fullPage);
    }
    // The third set-up offers what the clerk accepted in the second.
    EXPECT_EQ(offered[2].copies, 2);
    EXPECT_EQ(offered[2].duplex, QPrinter::DuplexNone);
    EXPECT_EQ(offered[2].source, QPrinter::Lower);

    // Two prints of two forms: four jobs of one page, each with the clerk's choice.
    ASSERT_EQ(jobs.size(), 4u);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].copies, 2);
        EXPECT_EQ(jobs[i].duplex, QPrinter::DuplexNone);
        EXPECT_EQ(jobs[i].paperSource, QPrinter::Lower);
        EXPECT_EQ(jobs[i].layout.orientation(), QPageLayout::Portrait);
        EXPECT_NEAR(jobs[i].layout.fullRect(QPageLayout::Millimeter).width(), 182, 0.05);
        EXPECT_NEAR(jobs[i].layout.fullRect(QPageLayout::Millimeter).height(), 257, 0.05);
        EXPECT_TRUE(jobs[i].fullPage);
        // Each print sends the two pages in order, so even-numbered jobs carry the first name and
        // odd-numbered jobs the second.
        EXPECT_TRUE(jobs[i].texts.contains(QString::fromUtf8(i % 2 ? "乙" : "甲"))) << jobs[i].texts.join(u'|').toStdString();
    }
}

} // namespace
