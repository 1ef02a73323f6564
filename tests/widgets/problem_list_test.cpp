// The window that lists the problems stopping a run, and the open dialog whose cancel
// must give nothing back: shown through the Qt prompts, driven as a clerk would.
#include "widgets/problem_list_dialog.h"
#include "widgets/qt_prompts.h"

#include "support/qt_application.h"
#include "support/temp_folder.h"
#include "support/window_wait.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace quvela;

namespace {

// The dialog is found by type and then checked by its object name. The labels, the list and the
// copy button are looked up by name, so a missing one leaves its value empty and fails an
// expectation instead of crashing.
TEST(ProblemList, OneWindowWithEveryLineToReadAndCopy)
{
    test::ensureApplication<QApplication>();
    const std::vector<GbkString> problems = {
        gbk::fromUtf8("第 8 行 R 列（新职务工资）“待定”：不是整数（'待定' is not a valid integer value）"),
        gbk::fromUtf8("第 9 行 K 列（原职务工资）“410元”：不是整数（'410元' is not a valid integer value）"),
    };
    // The list shows the problems one per line, joined by a single newline with none after the
    // last.
    const QString expected = gbk::toQString(problems[0]) + QLatin1Char('\n') + gbk::toQString(problems[1]);
    QString intro, listed, copied;
    bool readOnly = false, keyboardSelectable = false;
    widgets::QtPrompts prompts;
    const bool handled = test::handleWindow<QDialog>(
        "the list of problems",
        [&] { prompts.showProblemList(gbk::fromUtf8("有 2 处数据无法填入审批表："), problems); },
        [&](QDialog *dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("ProblemListDialog"));
            // Labels with no text are skipped. If several carry text, the last one found wins.
            for (const QLabel *l : dialog->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    intro = l->text();
            QPlainTextEdit *list = dialog->findChild<QPlainTextEdit *>(QStringLiteral("problemList"));
            if (list) {
                listed = list->toPlainText();
                readOnly = list->isReadOnly();
                keyboardSelectable = list->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard);
            }
            // Cleared first, so text left on the clipboard earlier cannot pass for a copy when the
            // button is missing.
            QApplication::clipboard()->clear();
            if (auto *copy = dialog->findChild<QPushButton *>(QStringLiteral("copyAll")))
                copy->click();
            copied = QApplication::clipboard()->text();
            // Accepting closes the dialog so that showProblemList can return.
            dialog->accept();
        });
    ASSERT_TRUE(handled);
    EXPECT_EQ(intro, QStringLiteral("有 2 处数据无法填入审批表："));
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(keyboardSelectable);
    EXPECT_EQ(copied, expected);
}

TEST(ProblemList, ACancelledOpenDialogGivesNothingBack)
{
    test::ensureApplication<QApplication>();
    test::TempFolder folder;
    QFile(QString::fromStdString((folder / "花名册.xlsx").string())).open(QIODevice::WriteOnly);
    const QString dir = QString::fromStdString(folder.path().string());
    widgets::QtPrompts prompts;
    // The choice runs first, on the same prompts object, so the cancel that follows shows that an
    // earlier choice is not handed back, unlike chooseOpenFile, which keeps the last one.
    for (const bool choose : {true, false}) {
        // Declared inside the loop, so a value from the round with a choice cannot hide a cancel
        // that gives nothing.
        std::optional<GbkString> chosen;
        const bool handled = test::handleWindow<QFileDialog>(
            "the open dialog", [&] { chosen = prompts.chooseOpenFileOrCancel({}, gbk::fromQString(dir)); },
            [&](QFileDialog *dialog) {
                if (choose) {
                    dialog->selectFile(QDir(dir).filePath(QStringLiteral("花名册.xlsx")));
                    static_cast<QDialog *>(dialog)->accept();
                } else {
                    dialog->reject();
                }
            });
        ASSERT_TRUE(handled);
        if (choose) {
            ASSERT_TRUE(chosen);
            // The chosen name comes back with native separators, so the expected path is built the
            // same way.
            EXPECT_EQ(gbk::toQString(*chosen), QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("花名册.xlsx"))));
        } else {
            EXPECT_FALSE(chosen) << "a cancel after a choice still gives nothing";
        }
    }
}

} // namespace
