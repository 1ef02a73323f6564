// quvela-batch --version names the version of the build, for a clerk's support call and
// for scripts that check what is installed.
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(BatchVersion, IsPrintedOnStandardOutput)
{
    QProcess run;
    run.start(QStringLiteral(QUVELA_BINARY_DIR "/bin/quvela-batch"), {QStringLiteral("--version")});
    ASSERT_TRUE(run.waitForFinished(60000)) << "quvela-batch --version did not end within a minute";
    EXPECT_EQ(run.exitCode(), 0);
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^quvela-batch \\d+\\.\\d+(\\.\\d+)*\\n$")).match(out).hasMatch())
        << out.toStdString();
    EXPECT_TRUE(run.readAllStandardError().isEmpty());
}
