// Saving a roster in place as the clerk's file system has it: links, owners, the
// read-only mark, leftovers of a killed save and a full disk.
#include "common/errors.h"
#include "session_reading.h"
#include "spreadsheet/atomic_file_replace.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"
#include "support/xlsx_rows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

namespace quvela::test {
namespace {

namespace fs = std::filesystem;

// Only the xls roster comes from a fixture; the xlsx one is written fresh by writeRosterBook.
const fs::path kXlsFixtures = fs::path(QUVELA_SOURCE_DIR) / "tests/spreadsheet/xls_fixtures";

// Reads the whole file as raw bytes through istreambuf_iterator; a file that cannot be opened
// yields an empty string.
std::string readBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A small roster: names in B, amounts in C from row 7.
void makeRoster(const fs::path &file, const std::string &format)
{
    // fs::copy_file with default options throws if file already exists, so each test must start
    // from a fresh name.
    if (format == "xls") {
        fs::copy_file(kXlsFixtures / "xlwt_write.xls", file);
        return;
    }
    writeRosterBook(file, {"Sheet1", "roster", {{2, "name"}, {3, "amount"}}, 3},
                    {{7, {{1, 1.0}, {2, std::string("Zhang")}, {3, 100.0}}},
                     {8, {{1, 2.0}, {2, std::string("Li")}, {3, 200.0}}}});
}

// Writes value into C2 through name and saves; the error text, empty on success.
std::string writeAndSave(const fs::path &name, int value)
{
    // Only QuvelaError is caught and turned into text; any other exception escapes and fails the
    // calling test.
    try {
        const auto session = openWorkbook(name);
        // Row 2, column 3 is C2, the cell valueAt reads back.
        session->writeCellInteger(2, 3, value);
        session->closeWithSave();
        return {};
    } catch (const QuvelaError &e) {
        return gbk::toUtf8(e.message());
    }
}

// Opens a new session, so the value comes from what was written to disk, not from the saving
// session.
int32_t valueAt(const fs::path &file)
{
    return openWorkbook(file)->readCellInteger(2, 3);
}

std::set<std::string> folderEntries(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// EXPECT rather than ASSERT because the helper returns a value; on failure it returns the zeroed
// st_ino, which cannot match a real inode.
ino_t inode(const fs::path &file)
{
    struct stat s {};
    EXPECT_EQ(::stat(file.c_str(), &s), 0) << file;
    return s.st_ino;
}

class SaveInPlace : public testing::TestWithParam<std::string>
{
};

TEST_P(SaveInPlace, SymbolicLinkWritesTheFileItPointsTo)
{
    TempFolder folder;
    fs::create_directory(folder / "real");
    const fs::path roster = folder / "real" / ("roster." + GetParam());
    makeRoster(roster, GetParam());
    // A link to a link, relative as a clerk's shortcut folder would hold it.
    const fs::path link = folder / ("link." + GetParam());
    const fs::path linkToLink = folder / ("again." + GetParam());
    // Relative targets resolve against the link's own folder: link points to real/roster, and
    // again points to link, so the save has to follow two hops.
    fs::create_symlink(fs::path("real") / roster.filename(), link);
    fs::create_symlink(link.filename(), linkToLink);

    // The save goes through the outer link; the checks below show both links are still links and
    // only the real file changed.
    ASSERT_EQ(writeAndSave(linkToLink, 4321), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(linkToLink));
    EXPECT_EQ(valueAt(roster), 4321);
    // The temporary went next to the real file and is gone; nothing beside the links.
    EXPECT_EQ(folderEntries(folder / "real"), std::set<std::string>{roster.filename().string()});
    EXPECT_EQ(folderEntries(folder.path()), (std::set<std::string>{"real", link.filename().string(),
                                                                    linkToLink.filename().string()}));
}

// Both names share one inode; a save that replaced the file by rename would leave the other name
// on the old bytes and drop the link count to 1.
TEST_P(SaveInPlace, HardLinksStayOneFile)
{
    TempFolder folder;
    const fs::path roster = folder / ("roster." + GetParam());
    const fs::path second = folder / ("copy." + GetParam());
    makeRoster(roster, GetParam());
    fs::create_hard_link(roster, second);
    const ino_t before = inode(roster);
    // owner_read, owner_write and group_read together are mode 0640; the check after the save
    // shows the mode survives.
    fs::permissions(roster, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // The save goes through the second name, while the inode and value checks use the first.
    ASSERT_EQ(writeAndSave(second, 777), "");
    EXPECT_EQ(inode(roster), before);
    EXPECT_EQ(inode(second), before);
    EXPECT_EQ(fs::hard_link_count(roster), 2u);
    EXPECT_EQ(valueAt(roster), 777);
    EXPECT_EQ(fs::status(roster).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folderEntries(folder.path()), (std::set<std::string>{roster.filename().string(),
                                                                    second.filename().string()}));
    // A second save, now shorter or longer, leaves no bytes of the first behind.
    ASSERT_EQ(writeAndSave(roster, 1), "");
    EXPECT_EQ(readBytes(roster), readBytes(second));
    EXPECT_EQ(valueAt(second), 1);
}

TEST_P(SaveInPlace, OwnerGroupAndPermissionsAreKept)
{
    // chown to another owner fails for an ordinary user, so the test runs only as root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempFolder folder;
    const fs::path roster = folder / ("roster." + GetParam());
    makeRoster(roster, GetParam());
    // Both ids differ from root's 0, so a save that made a new file as the running user would show
    // as a changed owner.
    constexpr uid_t kClerk = 65534;
    constexpr gid_t kOffice = 65534;
    ASSERT_EQ(::chown(roster.c_str(), kClerk, kOffice), 0);
    ASSERT_EQ(::chmod(roster.c_str(), 0640), 0);

    ASSERT_EQ(writeAndSave(roster, 55), "");
    struct stat s {};
    ASSERT_EQ(::stat(roster.c_str(), &s), 0);
    EXPECT_EQ(s.st_uid, kClerk);
    EXPECT_EQ(s.st_gid, kOffice);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(s.st_mode & 07777, 0640u);
    EXPECT_EQ(valueAt(roster), 55);
}

TEST_P(SaveInPlace, ReadOnlyFileIsNotWritten)
{
    // The folder stays writable: a rename could replace the file, and must not.
    TempFolder folder;
    const fs::path roster = folder / ("roster." + GetParam());
    makeRoster(roster, GetParam());
    // Mode 0444; only the file is read-only, the folder is not.
    fs::permissions(roster, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string original = readBytes(roster);
    const ino_t before = inode(roster);

    const std::string error = writeAndSave(roster, 9);
    // The whole message is compared, including the file name without its folder.
    EXPECT_EQ(error, "工作簿 " + roster.filename().string() + " 是只读文件，没有写入。请取消文件的只读属性后再试。");
    EXPECT_EQ(readBytes(roster), original);
    // An unchanged inode shows the file was not replaced by a rename into the writable folder.
    EXPECT_EQ(inode(roster), before);
    EXPECT_EQ(fs::status(roster).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(folderEntries(folder.path()), std::set<std::string>{roster.filename().string()});
}

TEST_P(SaveInPlace, LeftoversOfAKilledSaveGoAndNothingElse)
{
    TempFolder folder;
    const std::string name = "roster." + GetParam();
    const fs::path roster = folder / name;
    makeRoster(roster, GetParam());
    // A leftover is hidden, named dot, workbook name, digits, then .tmp, optionally followed by a
    // dot and six letters; these three fit that pattern.
    const std::vector<std::string> leftovers = {"." + name + ".123.tmp", "." + name + ".987654321.tmp",
                                                "." + name + ".42.tmp.aB3xYz"};
    // Each of these breaks exactly one part of that pattern and must survive the save.
    const std::vector<std::string> others = {
        "." + name + ".tmp",          // no number
        "." + name + ".12a.tmp",      // not a number
        "." + name + ".12.tmp.long1", // not the zip writer's six letters
        "." + name + ".12.tmpx",
        name + ".12.tmp",             // not hidden
        ".other.xlsx.12.tmp",         // another workbook's
        "~$" + name,                  // a spreadsheet program's lock
        "notes.txt",
    };
    for (const std::string &file : leftovers)
        std::ofstream(folder / file) << "half a workbook";
    for (const std::string &file : others)
        std::ofstream(folder / file) << "keep";
    // A link of a leftover's name is not ours to remove, and its target stays too.
    fs::create_directory(folder / "elsewhere");
    std::ofstream(folder / "elsewhere" / "kept") << "keep";
    const std::string linkName = "." + name + ".77.tmp";
    // The link has a leftover's name but is a symlink; the save must remove neither it nor the
    // file it points to.
    fs::create_symlink(folder / "elsewhere" / "kept", folder / linkName);

    ASSERT_EQ(writeAndSave(roster, 5), "");
    std::set<std::string> expected(others.begin(), others.end());
    // The expected set is the others plus the roster, the link and its folder; the three leftovers
    // must be gone.
    expected.insert({name, "elsewhere", linkName});
    EXPECT_EQ(folderEntries(folder.path()), expected);
    EXPECT_EQ(readBytes(folder / "elsewhere" / "kept"), "keep");
    EXPECT_EQ(valueAt(roster), 5);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveInPlace, testing::Values("xlsx", "xls"));

TEST(SaveInPlaceFullDisk, SaysTheDiskIsFullAndKeepsTheRoster)
{
    TempFolder folder;
    // SCOPED_TRACE tags each failure with the format, since both formats run in one test body.
    for (const std::string format : {"xlsx", "xls"}) {
        SCOPED_TRACE(format);
        FullDisk disk(folder / ("disk-" + format));
        // GTEST_SKIP returns from the whole test, so neither format runs without the mount.
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const fs::path roster = folder / ("disk-" + format) / ("roster." + format);
        makeRoster(roster, format);
        const std::string original = readBytes(roster);
        // The disk is filled only after the roster exists, so only the save runs short of space.
        disk.fill();

        const std::string error = writeAndSave(roster, 31);
        // The message has to say both that the disk is full and that the original file was left
        // unmodified.
        EXPECT_NE(error.find("磁盘已满"), std::string::npos) << error;
        EXPECT_NE(error.find("原文件未被修改"), std::string::npos) << error;
        EXPECT_EQ(readBytes(roster), original);
        // Only filler and the roster remain, so a partly written temporary was removed after the
        // failure.
        EXPECT_EQ(folderEntries(folder / ("disk-" + format)), (std::set<std::string>{"filler", roster.filename().string()}));
    }
}

} // namespace
} // namespace quvela::test
