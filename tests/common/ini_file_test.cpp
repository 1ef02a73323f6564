/*
 * Checks IniFile against settings files as older installations and editors leave them. Reads
 * ignore letter case in section and key, fall back to the caller's default when the file, section,
 * key or value is missing or unusable, and never create anything. A write rewrites only the line
 * it changes, or appends the key to its section, or a new section to the end of the file, keeping
 * the file's line ends and encoding. Files that cannot be read are reported through readProblem
 * and requireReadable and are never overwritten. Each test works in its own temporary folder given
 * by the fixture.
 */
#include "common/errors.h"
#include "common/ini_file.h"
#include "support/full_disk.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace quvela;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary folder holding at most xjgz.ini, with helpers that write and
// read its raw bytes, so tests compare exact file contents and not only what IniFile reports back.
class IniFileTest : public ::testing::Test
{
protected:
    // A failed assertion in SetUp skips the test body, so no test runs against a folder that was
    // never created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    fs::path folder() const { return fs::path(m_dir.path().toStdString()); }
    fs::path file() const { return folder() / "xjgz.ini"; }

    // Binary mode writes CRLF and byte order marks exactly as given, replacing any earlier file.
    void put(const std::string &bytes) const
    {
        std::ofstream out(file(), std::ios::binary);
        out << bytes;
    }

    // A missing file gives an empty string, since the unopened stream yields no bytes.
    std::string contents() const
    {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Names only, in directory order, so a test can spot a temporary or backup file left beside
    // xjgz.ini.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Removed together with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// A date no test stores, so a returned default can be told apart from a value that was parsed.
const QDateTime kDefaultDate(QDate(2001, 2, 3), QTime(4, 5, 6));

// Written by an older installation: CRLF, comments, other sections, keys in other letter
// case, blanks around "=", an empty value and a number that is not one.
const std::string kOlderFile =
    "; written by the older installation\r\n"
    "[Other]\r\n"
    "File=not this one\r\n"
    "\r\n"
    "[XTCS]\r\n"
    "file = zar(2009)12\r\n"
    "YEAR=2009\r\n"
    "Month=abc\r\n"
    "Empty=\r\n"
    "Date=2009/4/8\r\n"
    "\r\n"
    "; belongs to the next section\r\n"
    "[third]\r\n"
    "x=1\r\n";

} // namespace

// Every kind of read returns its default, and the still empty folder shows that neither
// constructing nor reading writes a file.
TEST_F(IniFileTest, MissingFileGivesDefaultsAndReadingCreatesNothing)
{
    const IniFile ini(file());
    EXPECT_EQ(ini.readString("xtcs", "File", "zar(2007)50"), "zar(2007)50");
    EXPECT_EQ(ini.readInteger("xtcs", "Year", 2010), 2010);
    EXPECT_EQ(ini.readDateTime("xtcs", "Date", kDefaultDate), kDefaultDate);
    EXPECT_TRUE(folderEntries().empty());
}

// Blanks around "=" are trimmed, [XTCS] is found as "xtcs" and "XtCs", Month=abc gives the default
// 4, while an empty value is returned as empty and not replaced by the default. A section ends at
// the next header, so x is found only under [third]. 2009/4/8 reads as midnight.
TEST_F(IniFileTest, ReadsAFileOfAnOlderInstallation)
{
    put(kOlderFile);
    const IniFile ini(file());
    EXPECT_EQ(ini.readString("xtcs", "File", "def"), "zar(2009)12");
    EXPECT_EQ(ini.readString("XtCs", "FILE", "def"), "zar(2009)12");
    EXPECT_EQ(ini.readInteger("xtcs", "Year", 0), 2009);
    EXPECT_EQ(ini.readInteger("xtcs", "Month", 4), 4);
    EXPECT_EQ(ini.readString("xtcs", "Empty", "def"), "");
    EXPECT_EQ(ini.readString("xtcs", "x", "def"), "def");
    EXPECT_EQ(ini.readString("Third", "X", "def"), "1");
    EXPECT_EQ(ini.readString("nowhere", "File", "def"), "def");
    EXPECT_EQ(ini.readDateTime("xtcs", "Date", kDefaultDate), QDateTime(QDate(2009, 4, 8), QTime(0, 0)));
}

// A changed line keeps its key spelling and the blank before "=" ("file =") but gets its value
// right after "=". The new Start goes after Date, the last key of [XTCS], ahead of the blank line
// and the comment that follow it. The new section goes last, and every other byte stays as it was.
TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLine)
{
    put(kOlderFile);
    IniFile ini(file());
    ini.writeString("xtcs", "File", "abc(2010)1");
    ini.writeInteger("xtcs", "Start", 9);
    ini.writeString("xtcs", "Empty", "now set");
    ini.writeString("new", "Key", "v");

    EXPECT_EQ(contents(),
              "; written by the older installation\r\n"
              "[Other]\r\n"
              "File=not this one\r\n"
              "\r\n"
              "[XTCS]\r\n"
              "file =abc(2010)1\r\n"
              "YEAR=2009\r\n"
              "Month=abc\r\n"
              "Empty=now set\r\n"
              "Date=2009/4/8\r\n"
              "Start=9\r\n"
              "\r\n"
              "; belongs to the next section\r\n"
              "[third]\r\n"
              "x=1\r\n"
              "[new]\r\n"
              "Key=v\r\n");
    // Reading after the writes, under other letter case, shows the same object sees the new
    // values.
    EXPECT_EQ(ini.readString("xtcs", "file", "def"), "abc(2010)1");
    EXPECT_EQ(ini.readInteger("xtcs", "start", 0), 9);
}

// The new line takes the line end the file already uses, or CRLF when there is none to copy (no
// file, a BOM only, a lone header). A missing final line end is added before the new line.
TEST_F(IniFileTest, KeepsTheLineEndsAndEncodingOfTheFile)
{
    struct Case
    {
        const char *name;
        std::string before;
        std::string after;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"new file", "", "[xtcs]\r\nArea=A\r\n"},
        {"LF", "[xtcs]\nFile=1\n", "[xtcs]\nFile=1\nArea=A\n"},
        {"no final line end", "[xtcs]\r\nFile=1", "[xtcs]\r\nFile=1\r\nArea=A\r\n"},
        {"other section, no final line end", "[a]\nb=c", "[a]\nb=c\n[xtcs]\nArea=A\n"},
        {"empty section at the end", "[xtcs]", "[xtcs]\r\nArea=A\r\n"},
        {"BOM only", bom, bom + "[xtcs]\r\nArea=A\r\n"},
    };
    for (const Case &c : cases) {
        // An empty "before" stands for no file at all rather than an empty file.
        if (c.before.empty())
            fs::remove(file());
        else
            put(c.before);
        // A fresh IniFile for the write and for the read, so nothing held in one object carries
        // over.
        IniFile(file()).writeString("xtcs", "Area", "A");
        EXPECT_EQ(contents(), c.after) << c.name;
        EXPECT_EQ(IniFile(file()).readString("xtcs", "area", "def"), "A") << c.name;
    }
}

// Behind a byte order mark the file is read as UTF-8 and handed out as GBK, and values written are
// converted back to UTF-8 with the mark kept.
TEST_F(IniFileTest, AFileWithAByteOrderMarkIsUtf8)
{
    put("\xEF\xBB\xBF[xtcs]\r\nArea=\xE5\xB7\xA5\xE8\xB5\x84\xE5\xA4\x84\r\n");
    IniFile ini(file());
    EXPECT_EQ(ini.readString("xtcs", "Area", "def"), gbk::fromUtf8("工资处"));
    ini.writeString("xtcs", "File", gbk::fromUtf8("京(2010)1号"));
    EXPECT_EQ(contents(), "\xEF\xBB\xBF[xtcs]\r\nArea=\xE5\xB7\xA5\xE8\xB5\x84\xE5\xA4\x84\r\n"
                          "File=\xE4\xBA\xAC(2010)1\xE5\x8F\xB7\r\n");
    EXPECT_EQ(ini.readString("xtcs", "File", "def"), gbk::fromUtf8("京(2010)1号"));
}

// Without a mark, GBK bytes are written and matched unchanged, so a trail byte that equals "\\" or
// "]" neither escapes anything nor closes a section name, and the section holding such a character
// is found again.
TEST_F(IniFileTest, GbkTextTravelsAsItIs)
{
    IniFile ini(file());
    // 昞 ends in the byte of "\\", 乚 in that of "]", and U+20000 takes four bytes.
    const GbkString value = gbk::fromUtf8("vodeve工资处制 昞乚 \xF0\xA0\x80\x80");
    const GbkString section = gbk::fromUtf8("设置乚");
    ini.writeString("xtcs", "Area", value);
    ini.writeString(section, "Area", "other");
    EXPECT_EQ(ini.readString("xtcs", "Area", "def"), value);
    EXPECT_EQ(ini.readString(section, "Area", "def"), "other");
    EXPECT_EQ(contents(), "[xtcs]\r\nArea=" + value + "\r\n[" + section + "]\r\nArea=other\r\n");
}

// CR and LF inside a value each become one blank, so "\r\n" turns into two. The would-be [evil]
// header therefore stays inside the value, and the key written after it is still found in xtcs.
TEST_F(IniFileTest, AValueNeverSpansLines)
{
    IniFile ini(file());
    ini.writeString("xtcs", "File", "a\r\n[evil]\nEnd=1");
    ini.writeString("xtcs", "End", "7");
    EXPECT_EQ(ini.readString("xtcs", "File", "def"), "a  [evil] End=1");
    EXPECT_EQ(ini.readString("evil", "End", "def"), "def");
    EXPECT_EQ(ini.readInteger("xtcs", "End", 0), 7);
}

// Five writes in a row leave only xjgz.ini in the folder, with the last value.
TEST_F(IniFileTest, ReplacesTheFileAtomically)
{
    IniFile ini(file());
    for (int i = 0; i < 5; ++i)
        ini.writeInteger("xtcs", "Start", i);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"xjgz.ini"});
    EXPECT_EQ(contents(), "[xtcs]\r\nStart=4\r\n");
}

TEST_F(IniFileTest, WhatCannotBeReadIsNeitherReadNorOverwritten)
{
    // A folder where the file should be.
    fs::create_directory(file());
    // Reads fall back to defaults, while the write throws and the directory is left standing.
    IniFile ini(file());
    EXPECT_EQ(ini.readString("xtcs", "File", "def"), "def");
    EXPECT_THROW(ini.writeString("xtcs", "File", "x"), QuvelaError);
    EXPECT_TRUE(fs::is_directory(file()));
    fs::remove(file());

    // Far larger than any settings file: not read into memory, and not replaced by a
    // file that would lose all of it.
    const std::string huge = "[xtcs]\r\nFile=big\r\n" + std::string(2 << 20, ';');
    // 2 << 20 is 2097152 bytes, twice the 1 MB limit; the size check after the failed write shows
    // that no byte was lost.
    put(huge);
    EXPECT_EQ(ini.readString("xtcs", "File", "def"), "def");
    EXPECT_THROW(ini.writeString("xtcs", "File", "x"), QuvelaError);
    EXPECT_EQ(contents().size(), huge.size());

    // A folder that does not exist.
    IniFile nowhere(folder() / "missing" / "xjgz.ini");
    // The write throws rather than create the missing folder, and a read afterwards still gives
    // the default.
    EXPECT_THROW(nowhere.writeString("xtcs", "File", "x"), QuvelaError);
    EXPECT_EQ(nowhere.readString("xtcs", "File", "def"), "def");
}

// UTF-16 as Windows Notepad saves "Unicode" (little-endian) and "Unicode big endian",
// each behind its byte order mark.
std::string utf16(const std::string &utf8, bool littleEndian)
{
    // Each UTF-16 code unit is split into its low and high byte and written in the chosen order
    // after the mark; a character beyond the BMP arrives as two surrogate units, each written the
    // same way. Example: "[" is 0x005B, giving 5B 00 little-endian and 00 5B big-endian.
    const std::u16string text = QString::fromStdString(utf8).toStdU16String();
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// Both byte orders read with no problem reported. After one changed key and one new key holding a
// character outside GBK, the whole file, mark included, is still UTF-16 in the same byte order.
TEST_F(IniFileTest, Utf16FilesAreReadAndStayUtf16)
{
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "UTF-16LE" : "UTF-16BE");
        put(utf16("[xtcs]\r\nArea=工资处\r\nStart=12\r\n", littleEndian));
        IniFile ini(file());
        EXPECT_EQ(ini.readProblem(), "");
        EXPECT_EQ(ini.readString("xtcs", "Area", "def"), gbk::fromUtf8("工资处"));
        EXPECT_EQ(ini.readInteger("XTCS", "start", 0), 12);
        // A changed key and a new one (as the import remembers its workbook), outside
        // GBK too: the file stays UTF-16 throughout.
        ini.writeString("xtcs", "Start", "7");
        ini.writeString("xtcs", "excelFileName", gbk::fromUtf8("D:\\工资\\花名册\xF0\xA0\x80\x80.xls"));
        EXPECT_EQ(contents(), utf16("[xtcs]\r\nArea=工资处\r\nStart=7\r\n"
                                    "excelFileName=D:\\工资\\花名册\xF0\xA0\x80\x80.xls\r\n",
                                    littleEndian));
        EXPECT_EQ(ini.readString("xtcs", "excelFileName", "def"),
                  gbk::fromUtf8("D:\\工资\\花名册\xF0\xA0\x80\x80.xls"));
    }
}

// Every case yields the same message, built from the path and its reason, both from readProblem
// and from requireReadable. Reads give defaults, and a write throws while leaving the bytes
// untouched.
TEST_F(IniFileTest, UnreadableFilesAreNamedAndLeftAlone)
{
    const struct
    {
        const char *what;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"UTF-16 without its mark", std::string("[\0x\0t\0c\0s\0]\0", 12), "不是可识别编码的文本文件"},
        {"UTF-16 cut in half", std::string("\xFF\xFE[\0x\0t", 7), "UTF-16 编码有误"},
        {"UTF-16 with a lone surrogate", std::string("\xFF\xFE[\0\x00\xD8]\0", 8), "UTF-16 编码有误"},
        {"over 1 MB", "[xtcs]\r\nFile=big\r\n" + std::string(2 << 20, ';'), "文件大于 1 MB，不是设置文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put(c.bytes);
        IniFile ini(file());
        const std::string expected = "无法读取设置文件 " + file().string() + "（" + c.reason + "）。";
        EXPECT_EQ(gbk::toUtf8(ini.readProblem()), expected);
        EXPECT_EQ(ini.readString("xtcs", "File", "def"), "def");
        try {
            // requireReadable throws with the same text readProblem returns; reaching the next
            // line means it did not throw.
            ini.requireReadable();
            ADD_FAILURE() << "no error";
        } catch (const QuvelaError &e) {
            EXPECT_EQ(gbk::toUtf8(e.message()), expected);
        }
        EXPECT_THROW(ini.writeString("xtcs", "File", "x"), QuvelaError);
        EXPECT_EQ(contents(), c.bytes);
    }
    // Missing or fine: nothing to say.
    fs::remove(file());
    // A missing file and a readable one both report an empty problem.
    EXPECT_EQ(IniFile(file()).readProblem(), "");
    put("[xtcs]\r\n");
    EXPECT_EQ(IniFile(file()).readProblem(), "");
}

// Mounting the small file system needs root, so without it the test is skipped. After the failed
// write the earlier keys still read back in full and Start is absent, so the file from before the
// disk filled was kept.
TEST_F(IniFileTest, AFullDiskKeepsTheFileAndSaysSo)
{
    test::FullDisk disk(folder() / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path settings = disk.path() / "xjgz.ini";
    IniFile ini(settings);
    ini.writeString("xtcs", "File", "zar(2010)1");
    ini.writeString("xtcs", "Area", gbk::fromUtf8("工资处"));
    disk.fill();
    try {
        ini.writeString("xtcs", "Start", "9");
        ADD_FAILURE() << "written on a full disk";
    } catch (const QuvelaError &e) {
        EXPECT_EQ(gbk::toUtf8(e.message()), "无法写入设置文件 " + settings.string() + "（磁盘已满），文件未被修改。");
    }
    EXPECT_EQ(ini.readString("xtcs", "File", "def"), "zar(2010)1");
    EXPECT_EQ(ini.readString("xtcs", "Area", "def"), gbk::fromUtf8("工资处"));
    EXPECT_EQ(ini.readString("xtcs", "Start", "def"), "def");
}

// Only whole decimal numbers within int32 count, and blanks around them are allowed. Anything else
// gives the default 77, including 2147483648 (one past INT32_MAX), hex and a decimal fraction.
TEST_F(IniFileTest, IntegersReadStrictlyWithTheirDefault)
{
    struct Case
    {
        const char *stored;
        int32_t expected;
    };
    const Case cases[] = {
        {"12", 12}, {"-3", -3}, {" 12 ", 12}, {"", 77}, {"abc", 77}, {"12abc", 77},
        {"1.5", 77}, {"2147483648", 77}, {"0x10", 77},
    };
    IniFile ini(file());
    for (const Case &c : cases) {
        ini.writeString("xtcs", "Year", c.stored);
        EXPECT_EQ(ini.readInteger("xtcs", "Year", 77), c.expected) << c.stored;
    }
}

// The year takes four digits, month and day one or two (so 2010-004-8 fails), with one separator
// used throughout. A time is optional, and any number of blanks may come before it; when present
// it needs hours and minutes, at most seconds, each in range. A date not on the calendar, such as
// 2010-2-30, also gives the default.
TEST_F(IniFileTest, DateTimesReadInTheUsualSpellings)
{
    struct Case
    {
        const char *stored;
        QDateTime expected; // invalid: the default
    };
    const QDate april8(2010, 4, 8);
    const Case cases[] = {
        {"2010-4-8", QDateTime(april8, QTime(0, 0))},
        {"2010-04-08", QDateTime(april8, QTime(0, 0))},
        {"2010/4/8", QDateTime(april8, QTime(0, 0))},
        {"2010.04.8", QDateTime(april8, QTime(0, 0))},
        {"2010-4-8 9:05", QDateTime(april8, QTime(9, 5))},
        {"2010/04/08 09:05:07", QDateTime(april8, QTime(9, 5, 7))},
        {"2010.4.8  23:59:59", QDateTime(april8, QTime(23, 59, 59))},
        {"2010-4-8 0:0:0", QDateTime(april8, QTime(0, 0))},
        {"", {}},
        {"abc", {}},
        {"2010-13-1", {}},
        {"2010-2-30", {}},
        {"2010-4/8", {}},
        {"10-4-8", {}},
        {"20100-4-8", {}},
        {"2010-004-8", {}},
        {"2010-4-8x", {}},
        {"2010-4-8 9", {}},
        {"2010-4-8 24:00", {}},
        {"2010-4-8 9:60", {}},
        {"2010-4-8 9:05:07:01", {}},
        {"2010-4-8 9:05:", {}},
        {"2010-4-", {}},
    };
    IniFile ini(file());
    for (const Case &c : cases) {
        ini.writeString("xtcs", "Date", c.stored);
        // An invalid expected value in the table stands for the default.
        const QDateTime expected = c.expected.isValid() ? c.expected : kDefaultDate;
        EXPECT_EQ(ini.readDateTime("xtcs", "Date", kDefaultDate), expected) << c.stored;
    }
}

// Midnight is written as the date alone. Any other time writes the date and hour without leading
// zeros and minutes and seconds as two digits, seconds always included, and each written value
// reads back equal.
TEST_F(IniFileTest, DateTimesAreWrittenWithoutLeadingZerosAndTheDateAloneAtMidnight)
{
    struct Case
    {
        QDateTime value;
        const char *stored;
    };
    const Case cases[] = {
        {QDateTime(QDate(2010, 4, 8), QTime(0, 0)), "2010-4-8"},
        {QDateTime(QDate(2010, 4, 8), QTime(9, 5, 7)), "2010-4-8 9:05:07"},
        {QDateTime(QDate(2010, 12, 31), QTime(23, 0)), "2010-12-31 23:00:00"},
        {QDateTime(QDate(2010, 4, 8), QTime(0, 0, 1)), "2010-4-8 0:00:01"},
    };
    IniFile ini(file());
    for (const Case &c : cases) {
        ini.writeDateTime("xtcs", "Date", c.value);
        EXPECT_EQ(ini.readString("xtcs", "Date", "def"), c.stored);
        EXPECT_EQ(ini.readDateTime("xtcs", "Date", kDefaultDate), c.value) << c.stored;
    }
}
