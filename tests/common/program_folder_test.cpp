// Which folder a copy of the program uses for the settings, the table and the notes.
#include "common/program_folder.h"

#include "support/file_bytes.h"
#include "support/installed_copy.h"
#include "support/read_only_folder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <fstream>

using namespace quvela;
namespace fs = std::filesystem;

namespace {

// "使用说明" in GBK, as a clerk's editor saves the notes.
const std::string kShippedNotes = "\xca\xb9\xd3\xc3\xcb\xb5\xc3\xf7\r\n";

class ProgramFolder : public ::testing::Test
{
protected:
    // Sets the application name the expected data folder of the copy goes with, before any folder
    // is asked for.
    void SetUp() override { QCoreApplication::setApplicationName(QStringLiteral("Quvela")); }
    // A fresh copy for each test, with its own program, shared and data folders.
    test::InstalledCopy copy;
};

std::size_t entriesIn(const fs::path &folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

// Writing the program file first leaves bin with exactly one entry, so the count afterwards shows
// nothing was added. Passing the data folder explicitly does not change the answer.
TEST_F(ProgramFolder, AWritableProgramFolderKeepsEverythingBesideTheProgram)
{
    copy.shipUsageNotes(kShippedNotes);
    std::ofstream(copy.bin() / "quvela") << "program";

    EXPECT_EQ(programFolderFor(copy.bin()), copy.bin());
    EXPECT_EQ(programFolderFor(copy.bin(), copy.dataFolder()), copy.bin());
    // Asking leaves nothing behind: no data folder, no probe file, no notes copied.
    EXPECT_FALSE(fs::exists(copy.dataFolder()));
    EXPECT_EQ(entriesIn(copy.bin()), 1u);
}

// While bin is read-only, until readOnly goes out of scope, the answer moves to the data folder,
// which is created writable and gets a byte-for-byte copy of the shipped notes.
TEST_F(ProgramFolder, AReadOnlyProgramFolderHandsItsPartToTheClerksDataFolder)
{
    copy.shipUsageNotes(kShippedNotes);
    const test::ReadOnlyFolder readOnly(copy.bin());

    EXPECT_FALSE(canCreateFilesIn(copy.bin()));
    EXPECT_EQ(clerkDataFolder(), copy.dataFolder());
    EXPECT_EQ(programFolderFor(copy.bin()), copy.dataFolder());
    EXPECT_TRUE(canCreateFilesIn(copy.dataFolder()));
    EXPECT_EQ(test::fileBytes(copy.dataFolder() / test::InstalledCopy::usageNotes()), kShippedNotes);
    // Only the notes: no part file of the copy stays behind.
    EXPECT_EQ(entriesIn(copy.dataFolder()), 1u);
}

// Notes already in the data folder are kept as the clerk edited them.
TEST_F(ProgramFolder, NotesTheClerkHasInTheDataFolderAreNeverReplaced)
{
    copy.shipUsageNotes(kShippedNotes);
    fs::create_directories(copy.dataFolder());
    fs::permissions(copy.dataFolder(), fs::perms::all);
    const std::string edited = "my own notes\n";
    std::ofstream(copy.dataFolder() / test::InstalledCopy::usageNotes(), std::ios::binary) << edited;
    const test::ReadOnlyFolder readOnly(copy.bin());

    EXPECT_EQ(programFolderFor(copy.bin()), copy.dataFolder());
    EXPECT_EQ(test::fileBytes(copy.dataFolder() / test::InstalledCopy::usageNotes()), edited);
}

// The data folder already holds settings but no notes, and the shipped notes are not copied back
// into it.
TEST_F(ProgramFolder, NotesTheClerkDeletedStayDeleted)
{
    copy.shipUsageNotes(kShippedNotes);
    fs::create_directories(copy.dataFolder());
    fs::permissions(copy.dataFolder(), fs::perms::all);
    std::ofstream(copy.dataFolder() / "xjgz.ini") << "[xtcs]\n";
    const test::ReadOnlyFolder readOnly(copy.bin());

    EXPECT_EQ(programFolderFor(copy.bin()), copy.dataFolder());
    EXPECT_FALSE(fs::exists(copy.dataFolder() / test::InstalledCopy::usageNotes()));
}

// With nothing shipped, the data folder is still created, but left empty.
TEST_F(ProgramFolder, WithoutShippedNotesTheDataFolderStartsEmpty)
{
    const test::ReadOnlyFolder readOnly(copy.bin());

    EXPECT_EQ(programFolderFor(copy.bin()), copy.dataFolder());
    EXPECT_TRUE(fs::is_directory(copy.dataFolder()));
    EXPECT_EQ(entriesIn(copy.dataFolder()), 0u);
}

// A folder that does not exist cannot take files, and the shared folder of the copy is found from
// bin.
TEST_F(ProgramFolder, AMissingFolderTakesNoFiles)
{
    EXPECT_FALSE(canCreateFilesIn(copy.root() / "missing"));
    EXPECT_EQ(sharedFilesFolder(copy.bin()), copy.shared());
}
