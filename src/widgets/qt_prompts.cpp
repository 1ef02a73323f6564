/*
 * Implements Prompts with modal Qt boxes: each prompt converts its GBK text to QString, picks a
 * parent through parentWindow and runs exec. The open-file dialogs store the confirmed path in
 * m_lastFile, which both choose methods return. showWait wraps a wait form in an object that
 * deletes it when destroyed.
 */
#include "widgets/qt_prompts.h"

#include "widgets/problem_list_dialog.h"
#include "widgets/wait_form.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace quvela::widgets {
namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    // MessageIcon::None, or any value not listed, shows no icon.
    return QMessageBox::NoIcon;
}

QString captionOrTitle(const GbkString &caption)
{
    // An empty caption falls back to the application name.
    return caption.empty() ? QApplication::applicationName() : gbk::toQString(caption);
}

class QtWaitWindow final : public WaitWindow
{
public:
    explicit QtWaitWindow(const QString &message) : m_form(ShowWaitForm(message)) {}
    // If the form is already gone, the QPointer yields null and the delete does nothing.
    ~QtWaitWindow() override { delete m_form.data(); }
    void showProgress(const GbkString &progress) override
    {
        if (m_form)
            m_form->setProgress(gbk::toQString(progress));
    }

private:
    QPointer<TWaitForm> m_form; // the system may have closed and deleted it already
};

} // namespace

QWidget *QtPrompts::parentWindow() const
{
    QWidget *active = QApplication::activeWindow();
    // Without a visible own window, the active window is the parent. If the active window is the
    // own window or one of its descendants, such as its preview, the box stands over that.
    // Otherwise it stands over the own window.
    QWidget *own = m_window ? m_window() : nullptr;
    if (!own || !own->isVisible())
        return active;
    for (QWidget *w = active; w; w = w->parentWidget())
        if (w == own)
            return active;
    return own;
}

Answer QtPrompts::askYesNo(const GbkString &text, const GbkString &caption, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), gbk::toQString(text),
                    QMessageBox::Yes | QMessageBox::No, parentWindow());
    // Yes is the default, so Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtPrompts::message(const GbkString &text, const GbkString &caption, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), gbk::toQString(text), QMessageBox::Ok,
                    parentWindow());
    box.exec();
}

void QtPrompts::showError(const GbkString &text)
{
    // Errors always carry the fixed title "Quvela", whatever the caller's caption.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quvela"), gbk::toQString(text), QMessageBox::Ok,
                    parentWindow());
    box.exec();
}

void QtPrompts::showProblemList(const GbkString &intro, const std::vector<GbkString> &problems)
{
    QStringList lines;
    for (const GbkString &problem : problems)
        lines.append(gbk::toQString(problem));
    ProblemListDialog dialog(QApplication::applicationName(), gbk::toQString(intro), lines, parentWindow());
    dialog.exec();
}

bool QtPrompts::runOpenDialog(const GbkString &title, const GbkString &initialFolder)
{
    QFileDialog dialog(parentWindow(), gbk::toQString(title), gbk::toQString(initialFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Workbooks first; the second filter lets a clerk reach a roster saved under an odd name.
    dialog.setNameFilters({QStringLiteral("Excel 工作簿 (*.xlsx *.xls)"), QStringLiteral("所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Only the first selected file is kept, with native separators.
    m_lastFile = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}

GbkString QtPrompts::chooseOpenFile(const GbkString &title, const GbkString &initialFolder)
{
    // A cancelled dialog is ignored here, so this returns the file from the last confirmed dialog,
    // or an empty string if there was none.
    runOpenDialog(title, initialFolder);
    return gbk::fromQString(m_lastFile);
}

std::optional<GbkString> QtPrompts::chooseOpenFileOrCancel(const GbkString &title, const GbkString &initialFolder)
{
    if (!runOpenDialog(title, initialFolder))
        return std::nullopt;
    return gbk::fromQString(m_lastFile);
}

std::unique_ptr<WaitWindow> QtPrompts::showWait(const GbkString &message)
{
    return std::make_unique<QtWaitWindow>(gbk::toQString(message));
}

} // namespace quvela::widgets
