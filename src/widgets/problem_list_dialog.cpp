/*
 * Builds a resizable warning dialog that shows one problem per line in an unwrapped, read-only
 * text, with an OK button and a button that copies the whole list to the clipboard. The icon and
 * intro sit in a row above the list, and the list takes the extra room as the window grows.
 */
#include "widgets/problem_list_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quvela::widgets {

ProblemListDialog::ProblemListDialog(const QString &title, const QString &intro, const QStringList &problems,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProblemListDialog"));
    setWindowTitle(title);
    setSizeGripEnabled(true);

    auto *icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    auto *introLabel = new QLabel(intro, this);
    introLabel->setWordWrap(true);

    m_list = new QPlainTextEdit(this);
    m_list->setObjectName(QStringLiteral("problemList"));
    m_list->setReadOnly(true);
    // Read-only text still answers the keyboard: Ctrl+A and Ctrl+C copy the whole list.
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Each problem becomes one line. An empty list gives an empty text.
    m_list->setPlainText(problems.join(QLatin1Char('\n')));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *copy = buttons->addButton(QStringLiteral("复制全部"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyAll"));
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_list->toPlainText()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // OK is the default button, so Enter closes the dialog.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(introLabel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // Wide enough for a line naming a cell and its value, tall enough for a dozen lines
    // before the list scrolls.
    const QFontMetrics metrics(m_list->font());
    // The width is at least 560 pixels, or the advance of 60 CJK ideographs if that is wider. The
    // height allows the problem count clamped to 4..14 lines, plus 140 pixels for the intro row
    // and buttons. For example, 2 problems get room for 4 lines and 30 problems get 14.
    resize(qMax(560, metrics.horizontalAdvance(QString(60, QChar(0x4E00)))),
           metrics.lineSpacing() * qMin(qMax<qsizetype>(problems.size(), 4), 14) + 140);
}

} // namespace quvela::widgets
