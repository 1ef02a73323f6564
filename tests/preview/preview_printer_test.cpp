// The preview window on a real print queue: its printer set-up accepted as it stands
// leaves the forms on B5, its accept button does not claim to print, and a double
// click on "打印" or Ctrl+P print once.
#include "preview/form_kampreview.h"
#include "preview/form_pages.h"
#include "support/cups_pdf_queue.h"
#include "support/scripted_prompts.h"
#include "support/window_wait.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quvela;

namespace {

class PreviewPrinter : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::CupsPdfQueue::instance().makeDefaultPrinter();
        test::ensureApplication();
    }

    void SetUp() override
    {
        ASSERT_TRUE(queue.ready()) << queue.problem();
        queue.clearJobFiles();
        window = new preview::TFormKampreview(prompts, &owner);
        window->setPageStore(test::formPages({"张三"}));
    }

    QToolButton *button(const char *name) const
    {
        return window->findChild<QToolButton *>(QString::fromLatin1(name));
    }

    // The PDF files of count jobs, each checked to be one B5 portrait page. The queue's
    // driver gives B5 in whole points (518 x 727), a little off 182 x 257 mm; A4 or the
    // ISO B5 are far off. (Its PDF holds the text as drawn glyphs: pdftotext cannot read it.)
    void expectB5Jobs(std::size_t count)
    {
        bool timedOut = false;
        const auto files = queue.waitForJobs(count, timedOut);
        ASSERT_FALSE(timedOut) << "waited for " << count << " jobs in " << queue.outputFolder() << ", found "
                               << files.size();
        ASSERT_EQ(files.size(), count);
        for (const auto &file : files) {
            const std::vector<QSizeF> pages = test::pdfPageSizesMm(file);
            ASSERT_EQ(pages.size(), 1u) << file;
            EXPECT_NEAR(pages[0].width(), 182.0, 1.0) << file;
            EXPECT_NEAR(pages[0].height(), 257.0, 1.0) << file;
        }
    }

    const test::CupsPdfQueue &queue = test::CupsPdfQueue::instance();
    test::ScriptedPrompts prompts;
    QWidget owner;
    preview::TFormKampreview *window = nullptr;
};

// The set-up dialog's accept button text, the dialog then accepted as it stands.
QString acceptPrinterSetUp(const std::function<void()> &open)
{
    QString acceptText = QStringLiteral("<no set-up dialog>");
    test::handleWindow<QPrintDialog>("the printer set-up dialog", open, [&](QPrintDialog *dialog) {
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                acceptText = ok->text();
        dialog->accept();
    });
    return acceptText;
}

TEST_F(PreviewPrinter, AcceptingTheSetUpKeepsTheFormOnB5)
{
    const QString acceptText = acceptPrinterSetUp([this] { button("SpeedButtonPrintSetup")->click(); });
    EXPECT_NE(acceptText, QStringLiteral("<no set-up dialog>"));
    EXPECT_FALSE(acceptText.contains(QStringLiteral("打印"))) << acceptText.toStdString();
    EXPECT_FALSE(acceptText.contains(QStringLiteral("Print"))) << acceptText.toStdString();
    button("SpeedButtonPrint")->click();
    expectB5Jobs(1);
    ASSERT_TRUE(prompts.shown.empty()) << prompts.textsUtf8().front();
}

// The second click of a double click arrives while the first print goes on: it finds the
// button greyed and prints nothing. Ctrl+P prints as the button does.
TEST_F(PreviewPrinter, ADoubleClickPrintsOnceAndCtrlPPrints)
{
    window->showPreview();
    QToolButton *print = button("SpeedButtonPrint");
    const QPoint centre = print->rect().center();
    // Both clicks are queued before the first is handled, as a quick double click is.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(print, new QMouseEvent(type, QPointF(centre), print->mapToGlobal(QPointF(centre)),
                                                           Qt::LeftButton,
                                                           type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                           Qt::NoModifier));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    expectB5Jobs(1);
    EXPECT_TRUE(print->isEnabled());

    queue.clearJobFiles();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    expectB5Jobs(1);
    ASSERT_TRUE(prompts.shown.empty()) << prompts.textsUtf8().front();
}

TEST_F(PreviewPrinter, EscapeClosesThePreview)
{
    window->showPreview();
    QPointer<preview::TFormKampreview> alive(window);
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
