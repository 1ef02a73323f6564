// The wait window shown during long operations: borderless, on top, centred, with a
// looping clip and a message.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;

namespace quvela::widgets {

class WaitAnimation;

class TWaitForm final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 347;
    static constexpr int kHeight = 48;

    TWaitForm();

    void setMessage(const QString &message);
    QString message() const;
    // Progress replaces the message once the window has been up for progressDelay
    // milliseconds (until then it is kept back: a quick operation shows no counts), and
    // is painted at once, the operation keeping the event loop busy.
    void setProgress(const QString &progress);
    static constexpr int kProgressDelayMs = 1000;
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    WaitAnimation *animation() const { return m_animation; }

private:
    QLabel *m_panelMessage;
    WaitAnimation *m_animation;
    QElapsedTimer m_shown;
    int m_progressDelay = kProgressDelayMs;
};

// Creates a wait window with the message (the default text when empty), shows it
// centred on the screen and lets it paint. The caller deletes it; closing it by the
// system deletes it too.
TWaitForm *ShowWaitForm(const QString &message);

} // namespace quvela::widgets
