// The one way a test waits for a window it cannot call into directly: a modal dialog, a
// message box, a preview that holds the caller in its own event loop. The wait has a deadline;
// when it passes the test fails saying what it waited for, and every window that came up
// during the wait is closed so that the blocked call returns and the next test starts clean.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

namespace quvela::test {

// Long enough for a run of the ASan build to reach its dialog, short enough that a lost
// dialog costs seconds, not the suite's time limit.
inline constexpr std::chrono::milliseconds kWindowDeadline{5000};

namespace window_wait_detail {

// Windows and dialogs a person would see come up; popups and tooltips belong to them.
inline bool isShownWindow(const QWidget *w)
{
    return w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

inline std::vector<QPointer<QWidget>> visibleWindows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isShownWindow(w))
            windows.emplace_back(w);
    return windows;
}

inline bool contains(const std::vector<QPointer<QWidget>> &windows, const QWidget *w)
{
    for (const QPointer<QWidget> &p : windows)
        if (p == w)
            return true;
    return false;
}

// A dialog's own event loop ends with done(); any other window's wait ends with its close.
inline void closeWindow(QWidget *w)
{
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->done(QDialog::Rejected);
    else
        w->close();
}

// Watches the windows while action runs. Two timers: one looks for new windows and hands
// each to onNew; the other is the deadline. They are separate because Qt does not fire a
// timer again while its own slot runs, and a handler may itself wait in an event loop.
class Watch
{
public:
    Watch(std::string what, std::chrono::milliseconds deadline, std::source_location where)
        : m_what(std::move(what)), m_deadline(deadline), m_where(where), m_before(visibleWindows())
    {
    }

    // Runs action; onNew sees each newly visible window once, on the event loop the action
    // waits in. Returns false when the deadline passed.
    bool run(const std::function<void()> &action, const std::function<void(QWidget *)> &onNew)
    {
        QTimer poll;
        poll.setInterval(10);
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setInterval(int(m_deadline.count()));
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The deadline counts from the first time the action lets the event loop run,
            // which is when it starts waiting: the work before may be slow in a sanitizer build.
            if (!deadline.isActive() && !m_expired)
                deadline.start();
            look(onNew);
        });
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            m_expired = true;
            fail("gave up after " + QString::number(m_deadline.count() / 1000.0).toStdString() + " s waiting for " +
                 m_what + m_note + "; closing the windows that came up");
            poll.stop();
            closer.start();
        });
        // Keeps closing until the action returns: a closed dialog may be followed by a box.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (isShownWindow(w) && !contains(m_before, w))
                    closeWindow(w);
        });
        poll.start();
        action();
        return !m_expired;
    }

    void fail(const std::string &message) const
    {
        ADD_FAILURE_AT(m_where.file_name(), static_cast<int>(m_where.line())) << message;
    }

    // Said with the deadline's failure: how far the wait had come.
    void note(std::string text) { m_note = std::move(text); }

    // Windows that came up and are still open but were never seen by a look: an action that
    // showed one without waiting for it never let the event loop run.
    std::vector<QWidget *> unseenNewWindows() const
    {
        std::vector<QWidget *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (isShownWindow(w) && !contains(m_before, w) && !contains(m_seen, w))
                found.push_back(w);
        return found;
    }

private:
    void look(const std::function<void(QWidget *)> &onNew)
    {
        if (m_inHandler)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!isShownWindow(w) || contains(m_before, w) || contains(m_seen, w))
                continue;
            m_seen.emplace_back(w);
            m_inHandler = true;
            onNew(w);
            m_inHandler = false;
            return; // the list may have changed under the handler
        }
    }

    std::string m_what;
    std::string m_note;
    std::chrono::milliseconds m_deadline;
    std::source_location m_where;
    std::vector<QPointer<QWidget>> m_before;
    std::vector<QPointer<QWidget>> m_seen;
    bool m_inHandler = false;
    bool m_expired = false;
};

} // namespace window_wait_detail

// Runs action, which shows a W and waits for it (a dialog's exec, a preview). handle gets
// the W as soon as it is visible and must end that wait: accept, reject or close it. Another
// window coming up instead fails the test and is closed. Returns whether a W was handled;
// a W never shown is not a failure here, for runs that may stop before their window.
template <class W>
bool handleWindow(const std::string &what, const std::function<void()> &action,
                  const std::function<void(W *)> &handle, std::chrono::milliseconds deadline = kWindowDeadline,
                  std::source_location where = std::source_location::current())
{
    window_wait_detail::Watch watch(what, deadline, where);
    bool handled = false;
    watch.run(action, [&](QWidget *w) {
        if (W *wanted = qobject_cast<W *>(w); wanted && !handled) {
            handled = true;
            watch.note(" (it came up and was handled, but the call still waited)");
            handle(wanted);
            return;
        }
        watch.fail("while waiting for " + what + " a window came up: \"" + w->windowTitle().toStdString() + "\" (" +
                   w->metaObject()->className() + ")");
        window_wait_detail::closeWindow(w);
    });
    return handled;
}

// Runs action, which must not show any window (a run that stops before its preview, a
// check that answers without asking); what says what was expected instead. A window that
// comes up fails the test and is closed, so that a returning fault ends in a failure, not in
// a wait for a clerk.
inline void expectNoWindow(const std::string &what, const std::function<void()> &action,
                           std::chrono::milliseconds deadline = kWindowDeadline,
                           std::source_location where = std::source_location::current())
{
    window_wait_detail::Watch watch(what, deadline, where);
    const auto unexpected = [&](QWidget *w) {
        watch.fail("expected " + what + ", but a window came up: \"" + w->windowTitle().toStdString() + "\" (" +
                   w->metaObject()->className() + ")");
        window_wait_detail::closeWindow(w);
    };
    watch.run(action, unexpected);
    for (QWidget *w : watch.unseenNewWindows())
        unexpected(w);
}

} // namespace quvela::test
