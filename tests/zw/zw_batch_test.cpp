// quvela-batch zw print, run as the built program in a program folder of its own: the
// stored workbook, rows and width, the options that replace them, and the runs that
// write nothing.
#include "support/batch_run.h"
#include "zw/zw_roster.h"

#include <gtest/gtest.h>

#include <QString>

#include <fstream>

using namespace quvela;
using namespace quvela::test;

namespace {

// Each test runs the built program in the fixture's folder, and all of them share the three roster
// rows that SetUp writes.
class ZwBatch : public ZwRosterTest
{
protected:
    // Puts "zw print" in front of the arguments, so callers pass only the options; run.status and
    // run.err are what the tests check.
    BatchRun batch(const std::string &args)
    {
        return runBatch(folder.path(), "zw print " + args, folder / "stderr.txt");
    }
    // The output paths are shell-quoted because they are joined into one command string.
    std::string pdf() const { return shellQuoted((folder / "out.pdf").string()); }
    std::string txt() const { return shellQuoted((folder / "out.txt").string()); }
    std::string json() const { return shellQuoted((folder / "out.json").string()); }

    // The settings file is always written in GBK under an [xtcs] header with CRLF line ends, so
    // each line passed in must end in its own CRLF.
    void writeSettings(const std::string &lines)
    {
        std::ofstream(folder / "zwgz.ini", std::ios::binary) << gbk::fromUtf8("[xtcs]\r\n" + lines);
    }

    void SetUp() override
    {
        ZwRosterTest::SetUp();
        // Row 7 is the example person. Row 8 is the same person named 乙 with 否 as print flag, so
        // it must never print. Row 9, named 丙, carries an opinion template with the &zw2 and &ym
        // placeholders.
        writeAndOpen({{7, examplePerson()},
                      {8, with(examplePerson(), {{zwf::PrintFlag, std::string("否")}, {zwf::Name, std::string("乙")}})},
                      {9, with(examplePerson(), {{zwf::Name, std::string("丙")},
                                                  {zwf::OpinionTemplate, std::string("同意&zw2任职，&ym起执行。")}})}});
    }
};

TEST_F(ZwBatch, PrintsTheFlaggedRowsOfTheStoredRange)
{
    // The stored range 7 to 9 covers all three rows, and the workbook comes from the settings
    // alone.
    writeSettings("File=某人社(2007)71号\r\nStart=7\r\nEnd=9\r\nexcelFileName=" + workbook().string() + "\r\n");
    const BatchRun run = batch("--pdf " + pdf() + " --txt " + txt() + " --json " + json());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = fileBytes(folder / "out.txt");
    EXPECT_NE(text.find("林晓明"), std::string::npos);
    EXPECT_EQ(text.find("乙"), std::string::npos);
    EXPECT_NE(text.find("丙"), std::string::npos);
    // Row 7 gets the generated opinion. In row 9's template, &zw2 becomes the new post and &ym the
    // month after the 2009.07 start date, so it reads 2009 年 08 月.
    EXPECT_NE(text.find("拟同意其岗位工"), std::string::npos);
    EXPECT_NE(text.find("同意科员任职，2009 年 08 月起执行。"), std::string::npos);
    EXPECT_EQ(fileBytes(folder / "out.pdf").substr(0, 5), "%PDF-");
    // The forms come out in row order.
    EXPECT_LT(text.find("林晓明"), text.find("丙"));
}

TEST_F(ZwBatch, OptionsReplaceTheStoredWorkbookRowsAndWidth)
{
    // The stored range points only at the unflagged row 8, and the stored workbook path does not
    // exist, so a successful run shows that each option took over.
    writeSettings("Start=8\r\nEnd=8\r\nexcelFileName=/nowhere/zw.xlsx\r\n");
    const BatchRun run =
        batch("--workbook " + shellQuoted(workbook().string()) + " --rows 7-7 --width 200 --pdf " + pdf() + " --txt " + txt());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = fileBytes(folder / "out.txt");
    EXPECT_NE(text.find("林晓明"), std::string::npos);
    // Only row 7 lies in the range 7-7, so row 9's name must not appear.
    EXPECT_EQ(text.find("丙"), std::string::npos);
    // At 200 bytes a line the opinion stays on its first line, which 78 would break.
    EXPECT_NE(text.find("拟同意其岗位工资由7 590 元晋升到8 640 元"), std::string::npos) << text;
}

TEST_F(ZwBatch, RunsThatWriteNothing)
{
    struct Case
    {
        std::string settings;
        std::string args;
        int status;
        const char *message;
    };
    // Status 1 marks a run stopped by its data or settings, and status 2 marks an option that
    // cannot be parsed. The empty settings case has no workbook name at all. In "0102x3" the third
    // two-digit piece is not a number.
    const Case cases[] = {
        {"Start=8\r\nEnd=8\r\nexcelFileName=" + workbook().string() + "\r\n", "", 1, "没有打印否为 1 的行"},
        {"Start=9\r\nEnd=7\r\nexcelFileName=" + workbook().string() + "\r\n", "", 1, "开始行号 9 大于结束行号 7"},
        {"", "", 1, "请选择EXCEL数据表格！"},
        {"zwRow=0102x3\r\nexcelFileName=" + workbook().string() + "\r\n", "", 1, "is not a valid integer value"},
        {"", "--rows 7 ", 2, "--rows"},
        {"", "--width x ", 2, "--width"},
    };
    for (const Case &c : cases) {
        writeSettings(c.settings);
        // The old PDF is removed first, so one from an earlier case cannot satisfy the final
        // check.
        std::filesystem::remove(folder / "out.pdf");
        // The arguments in the table end in a blank because they are joined straight onto "--pdf".
        const BatchRun run = batch(c.args + "--pdf " + pdf());
        EXPECT_EQ(run.status, c.status) << c.settings << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf")) << c.settings << c.args;
    }
}

// Settings as an editor may have saved them: UTF-16 as Notepad's "Unicode" is read;
// a file that cannot be read stops the run with its name instead of printing defaults.
TEST_F(ZwBatch, SettingsFileInUtf16OrUnreadable)
{
    const std::string lines = "[xtcs]\r\nFile=某人社(2011)9号\r\nStart=7\r\nEnd=7\r\nexcelFileName=" + workbook().string() + "\r\n";
    // FF FE is the little-endian byte order mark, and each UTF-16 unit is then appended low byte
    // first.
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : QString::fromStdString(lines).toStdU16String())
        utf16 += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    std::ofstream(folder / "zwgz.ini", std::ios::binary) << utf16;
    BatchRun run = batch("--pdf " + pdf() + " --txt " + txt());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(fileBytes(folder / "out.txt").find("某人社(2011)9号"), std::string::npos);

    // The same without its byte order mark is no text this reader knows.
    std::filesystem::remove(folder / "out.pdf");
    std::ofstream(folder / "zwgz.ini", std::ios::binary) << utf16.substr(2);
    run = batch("--pdf " + pdf());
    EXPECT_EQ(run.status, 1);
    // The whole message is compared: the full path, the reason and exactly one trailing newline.
    EXPECT_EQ(run.err, "无法读取设置文件 " + (folder / "zwgz.ini").string() + "（不是可识别编码的文本文件）。\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
    // The file that cannot be read is left byte for byte as it was.
    EXPECT_EQ(fileBytes(folder / "zwgz.ini"), utf16.substr(2));
}

} // namespace
