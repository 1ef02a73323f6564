// The window that lists everything that stopped an operation at once: a line per
// problem in a read-only text the clerk can scroll, select and copy into a note or mail.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace quvela::widgets {

class ProblemListDialog final : public QDialog
{
public:
    ProblemListDialog(const QString &title, const QString &intro, const QStringList &problems,
                      QWidget *parent = nullptr);

    // The text that lists the problems (object name "problemList").
    QPlainTextEdit *list() const { return m_list; }

private:
    QPlainTextEdit *m_list = nullptr;
};

} // namespace quvela::widgets
