// The launcher: a small rounded borderless window offering the four tools.
#pragma once

#include "common/gbk.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quvela {
class Prompts;
}

namespace quvela::widgets {
class GradientButton;
}

namespace quvela::app {

class TMainForm final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 493;
    static constexpr int kClientHeight = 377;

    // Writes the desktop shortcut: target, arguments, link file, description.
    using ShortcutWriter = std::function<void(const GbkString &, const GbkString &, const GbkString &,
                                              const GbkString &)>;

    // Makes the prompts of one tool window: each window keeps its own file-dialog memory,
    // as each has its own open dialog, so that a cancel in one window never stores the
    // roster chosen in another.
    // The argument gives the window the prompts serve, once it exists.
    using WindowPrompts = std::function<std::unique_ptr<Prompts>(std::function<QWidget *()> window)>;

    // prompts serves the launcher, and every tool window it opens when windowPrompts is
    // not given; it must outlive them. The shortcut goes through writeShortcut
    // (CreateShellLink when not given).
    explicit TMainForm(Prompts &prompts, ShortcutWriter writeShortcut = {}, WindowPrompts windowPrompts = {});

    widgets::GradientButton *btXJGZ() const { return m_btXJGZ; }
    widgets::GradientButton *btGWGZ() const { return m_btGWGZ; }
    widgets::GradientButton *btJBGZ() const { return m_btJBGZ; }
    widgets::GradientButton *btZWGZ() const { return m_btZWGZ; }
    widgets::GradientButton *XPButton1() const { return m_XPButton1; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void btXJGZClick();
    void btGWGZClick();
    void btJBGZClick();
    void btZWGZClick();
    void writeShortcut(const ShortcutWriter &writer);
    template <class Window>
    Window *openToolWindow();

    Prompts &m_prompts;
    WindowPrompts m_windowPrompts;
    QLabel *m_Lb_bt;
    QLabel *m_Label1;
    widgets::GradientButton *m_btXJGZ;
    widgets::GradientButton *m_btGWGZ;
    widgets::GradientButton *m_btJBGZ;
    widgets::GradientButton *m_btZWGZ;
    widgets::GradientButton *m_XPButton1;
};

} // namespace quvela::app
