// The wait window: how it shows, what it says, how it plays and how it goes away.
#include "support/scripted_prompts.h"
#include "widgets/qt_prompts.h"
#include "widgets/wait_animation.h"
#include "widgets/wait_form.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include "support/qt_application.h"

#include <gtest/gtest.h>

using namespace quvela;
using widgets::TWaitForm;
using widgets::WaitAnimation;

namespace {

// Every test shares one QApplication, made once for the suite before any window is shown.
class WaitWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::ensureApplication<QApplication>();
    }
};

// A long save tells the window how far it got; a quick one's counts never show.
TEST_F(WaitWindow, ProgressReplacesTheMessageOnlyOnceTheWindowHasBeenUpAWhile)
{
    // QPointer turns null if the form is destroyed, so the checks and the delete below see that.
    QPointer<TWaitForm> form = widgets::ShowWaitForm(QStringLiteral("正在写入数据到excel表，请稍等......"));
    ASSERT_TRUE(form);
    // With the default delay this progress is dropped because the window has only just shown. A
    // delay of 0 lets the next one replace the message.
    form->setProgress(QStringLiteral("已算公式10个，已写5/31行"));
    EXPECT_EQ(form->message(), QStringLiteral("正在写入数据到excel表，请稍等......"));
    form->setProgressDelay(0);
    form->setProgress(QStringLiteral("已算公式200000个，已写4096/200000行"));
    EXPECT_EQ(form->message(), QStringLiteral("已算公式200000个，已写4096/200000行"));
    // Deleted here so that the count below sees only the form opened through the prompts.
    delete form.data();
    // Through the prompts as the operations use them: a save just begun keeps its message.
    widgets::QtPrompts prompts;
    auto wait = prompts.showWait(gbk::fromUtf8("正在保存"));
    wait->showProgress(gbk::fromUtf8("已算公式1个，已写1/1行"));
    int forms = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Only visible wait forms count. Exactly one must be found, still showing its first
        // message, since its progress came straight after showing.
        if (auto *shown = qobject_cast<TWaitForm *>(widget); shown && shown->isVisible()) {
            EXPECT_EQ(shown->message(), QStringLiteral("正在保存"));
            ++forms;
        }
    }
    EXPECT_EQ(forms, 1);
}

TEST_F(WaitWindow, ShowsOnTopCentredWithTheMessageOrTheDefault)
{
    struct Case
    {
        QString message;
        QString shown;
    };
    // An empty message shows the default text; any other is shown as given.
    const Case cases[] = {
        {QString(), QStringLiteral("正在查找, 请稍候...")},
        {QStringLiteral("正在读入数据..."), QStringLiteral("正在读入数据...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        QPointer<TWaitForm> form = widgets::ShowWaitForm(c.message);
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->size(), QSize(347, 48));
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(form->message(), c.shown);
        auto *panel = form->findChild<QLabel *>(QStringLiteral("PanelMessage"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->font().pixelSize(), 16);
        EXPECT_EQ(form->animation()->width(), 45);
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        // A tolerance of 2 pixels, in x and y together, between the form's centre and the primary
        // screen's.
        EXPECT_LE((form->geometry().center() - centre).manhattanLength(), 2);
        delete form.data();
    }
}

TEST_F(WaitWindow, ClipLoopsFromTheFirstFrameToFrameEight)
{
    WaitAnimation clip;
    // The first frame plus 17 advances gives 18 frames: 1 to 8 twice, then 1 and 2 again.
    std::vector<int> frames{clip.currentFrame()};
    for (int i = 0; i < 17; ++i) {
        clip.advance();
        frames.push_back(clip.currentFrame());
    }
    const std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2};
    EXPECT_EQ(frames, expected);
}

TEST_F(WaitWindow, ClosingByTheSystemDestroysIt)
{
    QPointer<TWaitForm> form = widgets::ShowWaitForm(QString());
    form->close();
    // Delivers the deletions posted so far, so the QPointer is null here only if closing had the
    // form destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(WaitWindow, PromptsWaitWindowGoesAwayWithItsOwnerAlsoOnAnError)
{
    widgets::QtPrompts prompts;
    auto visibleWaitForms = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TWaitForm *>(w) && w->isVisible())
                ++n;
        return n;
    };
    // The wait object leaves scope through the exception, and its destruction must take the form
    // down even though the operation failed.
    try {
        auto wait = prompts.showWait(gbk::fromUtf8("正在写入..."));
        EXPECT_EQ(visibleWaitForms(), 1);
        throw std::runtime_error("operation failed");
    } catch (const std::runtime_error &) {
    }
    // Deferred deletions are delivered before counting, so the check does not wait on an event
    // loop that never runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleWaitForms(), 0);
}

} // namespace
