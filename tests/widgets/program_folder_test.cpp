// The windows' program folder: the folder they are pointed at while it takes files, the
// clerk's data folder with the shipped notes when it does not.
#include "widgets/program_folder.h"
#include "widgets/usage_text.h"

#include "support/installed_copy.h"
#include "support/qt_application.h"
#include "support/read_only_folder.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <filesystem>

using namespace quvela;

namespace {

class WindowsProgramFolder : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::ensureApplication<QApplication>(); }
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("Quvela"));
        // "先读入花名册。" in GBK.
        copy.shipUsageNotes("\xcf\xc8\xb6\xc1\xc8\xeb\xbb\xa8\xc3\xfb\xb2\xe1\xa1\xa3");
        widgets::setProgramFolderOverride(QString::fromStdString(copy.bin().string()));
    }
    void TearDown() override { widgets::setProgramFolderOverride({}); }

    test::InstalledCopy copy;
};

} // namespace

TEST_F(WindowsProgramFolder, IsTheProgramsOwnFolderWhileItTakesFiles)
{
    EXPECT_EQ(widgets::programFolder().toStdString(), copy.bin().string());
    QPlainTextEdit box;
    widgets::loadUsageText(box);
    EXPECT_TRUE(box.isHidden());
}

TEST_F(WindowsProgramFolder, IsTheClerksDataFolderWithTheShippedNotesWhenItDoesNot)
{
    const test::ReadOnlyFolder readOnly(copy.bin());
    EXPECT_EQ(widgets::programFolder().toStdString(), copy.dataFolder().string());
    QPlainTextEdit box;
    widgets::loadUsageText(box);
    EXPECT_FALSE(box.isHidden());
    EXPECT_EQ(box.toPlainText(), QStringLiteral("先读入花名册。"));
}

TEST_F(WindowsProgramFolder, TheShippedNotesReadAsChineseInAToolWindow)
{
    // The notes as the build makes them for a package, in place of the test's own.
    std::filesystem::copy_file(QUVELA_BINARY_DIR "/share/quvela/" + test::InstalledCopy::usageNotes().string(),
                               copy.shared() / test::InstalledCopy::usageNotes(),
                               std::filesystem::copy_options::overwrite_existing);
    const test::ReadOnlyFolder readOnly(copy.bin());
    QPlainTextEdit box;
    widgets::loadUsageText(box);
    const QString text = box.toPlainText();
    for (const char *expected : {"事业单位薪级工资调整", "事业单位岗位工资变动", "机关工作人员级别工资滚动与正常升档",
                                 "机关工作人员职务工资变动", "“调薪”、“回写”", "~/.local/share/Quvela"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}
