/*
 * Builds a borderless, always-on-top wait window with a fixed-width animation beside a sunken,
 * centred message label, and lets callers change its text while a long operation blocks the event
 * loop. The constructor starts an elapsed timer that setProgress checks, so progress texts sent
 * before the delay are dropped. setProgress and ShowWaitForm pump pending events other than user
 * input, so the window repaints without clicks reaching the application.
 */
#include "widgets/wait_form.h"

#include "widgets/wait_animation.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace quvela::widgets {

TWaitForm::TWaitForm()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WaitForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    outer->addWidget(panel);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    m_animation = new WaitAnimation(panel);
    m_animation->setObjectName(QStringLiteral("Animate1"));
    m_animation->setFixedWidth(45);
    row->addWidget(m_animation);

    m_panelMessage = new QLabel(QStringLiteral("正在查找, 请稍候..."), panel);
    m_panelMessage->setObjectName(QStringLiteral("PanelMessage"));
    m_panelMessage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panelMessage->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    m_panelMessage->setFont(font);
    QPalette p = m_panelMessage->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    m_panelMessage->setPalette(p);
    row->addWidget(m_panelMessage, 1);
    // The clock counts from construction, not from show, and it is the one setProgress compares
    // with m_progressDelay.
    m_shown.start();
}

void TWaitForm::setProgress(const QString &progress)
{
    // Example: with the default delay of 1000 ms, a progress text sent at 400 ms is thrown away,
    // not queued, and the label keeps its message until a later call.
    if (m_shown.elapsed() < m_progressDelay)
        return;
    m_panelMessage->setText(progress);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWaitForm::setMessage(const QString &message)
{
    m_panelMessage->setText(message);
}

QString TWaitForm::message() const
{
    return m_panelMessage->text();
}

TWaitForm *ShowWaitForm(const QString &message)
{
    auto *form = new TWaitForm;
    if (!message.isEmpty())
        form->setMessage(message);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->geometry().center() - form->rect().center());
    form->show();
    form->raise();
    // The operation that follows keeps the event loop busy; paint the window now.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return form;
}

} // namespace quvela::widgets
