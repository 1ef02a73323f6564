// Prompts shown with Qt's message boxes, file dialog and the wait window. The file dialog
// remembers the name chosen before through this object: a tool window has one of its own.
#pragma once

#include "common/prompts.h"

#include <QString>

#include <functional>

class QWidget;

namespace quvela::widgets {

class QtPrompts final : public Prompts
{
public:
    // window names the tool window these prompts serve: their boxes and dialogs stand
    // over it (or over its own windows, such as its preview, when one of them is
    // active), never over another window that happens to be active, such as the
    // launcher while the new window is still coming up.
    explicit QtPrompts(std::function<QWidget *()> window = {}) : m_window(std::move(window)) {}

    Answer askYesNo(const GbkString &text, const GbkString &caption, MessageIcon icon) override;
    void message(const GbkString &text, const GbkString &caption, MessageIcon icon) override;
    void showError(const GbkString &text) override;
    void showProblemList(const GbkString &intro, const std::vector<GbkString> &problems) override;
    GbkString chooseOpenFile(const GbkString &title, const GbkString &initialFolder) override;
    std::optional<GbkString> chooseOpenFileOrCancel(const GbkString &title, const GbkString &initialFolder) override;
    std::unique_ptr<WaitWindow> showWait(const GbkString &message) override;

private:
    QWidget *parentWindow() const;
    std::function<QWidget *()> m_window;
    // Runs the dialog; true when a file was confirmed, which then is the last file.
    bool runOpenDialog(const GbkString &title, const GbkString &initialFolder);
    QString m_lastFile;
};

} // namespace quvela::widgets
