// quvela-batch without --dir keeps its settings and table where the windows of the same
// copy keep theirs: beside the program while that folder takes files, in the clerk's
// data folder when it does not (an installed package).
#include "support/installed_copy.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The built program placed into bin/ of the copy, as a package installs it.
void placeProgram(const quvela::test::InstalledCopy &copy)
{
    const fs::path built = QUVELA_BINARY_DIR "/bin/quvela-batch";
    std::error_code ec;
    fs::create_hard_link(built, copy.bin() / "quvela-batch", ec);
    if (ec)
        fs::copy_file(built, copy.bin() / "quvela-batch");
}

TEST(BatchProgramFolder, WithoutDirItUsesTheFolderTheWindowsUse)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only program folder" : "writable program folder");
        quvela::test::InstalledCopy copy;
        copy.shipUsageNotes("notes\r\n");
        placeProgram(copy);
        // The ordinary user of an installed copy must be able to read the roster.
        const fs::path roster = copy.dataHome() / "xj-roster.xlsx";
        fs::copy_file(QUVELA_SOURCE_DIR "/examples/xj-roster.xlsx", roster);
        fs::permissions(roster, fs::perms::all);

        QStringList command{QString::fromStdString((copy.bin() / "quvela-batch").string()),
                            QStringLiteral("xj"), QStringLiteral("import"), QStringLiteral("--workbook"),
                            QString::fromStdString(roster.string()), QStringLiteral("--rows"),
                            QStringLiteral("7-8")};
        if (readOnly) {
            fs::permissions(copy.bin(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                            | fs::perms::group_exec | fs::perms::others_read
                                            | fs::perms::others_exec);
            // Root writes anywhere: the clerk is an ordinary user.
            if (geteuid() == 0)
                command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                      QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")}
                          + command;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), QString::fromStdString(copy.dataHome().string()));
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(command.takeFirst(), command);
        ASSERT_TRUE(run.waitForFinished(60000)) << "quvela-batch did not end within a minute";
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

        const fs::path used = readOnly ? copy.dataFolder() : copy.bin();
        const fs::path unused = readOnly ? copy.bin() : copy.dataFolder();
        for (const char *name : {"xjgz.db", "xjgz.ini"}) {
            EXPECT_TRUE(fs::exists(used / name)) << name;
            EXPECT_FALSE(fs::exists(unused / name)) << name;
        }
        // The notes are copied for the clerk only where the data folder is used.
        EXPECT_EQ(fs::exists(copy.dataFolder() / quvela::test::InstalledCopy::usageNotes()), readOnly);
        fs::permissions(copy.bin(), fs::perms::owner_all);
    }
}

} // namespace
