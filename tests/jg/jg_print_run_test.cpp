// JG forms through the print driver: the rows flagged in column Z of the example roster,
// each form filled from its own row, the width box read as the run goes.
#include "common/errors.h"
#include "jg/jg_forms.h"
#include "jg/jg_roster.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

using namespace quvela;
using namespace quvela::test;

namespace {

const std::filesystem::path kExample = std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / "jg-roster.xlsx";

class RecordingHost final : public roster::RosterReportHost
{
public:
    std::vector<report::RenderedPage> printed, previewed;
    std::vector<int> rows;
    std::vector<GbkString> statuses;

    bool raiseOpenPreview() override { return false; }
    void setCurrentRow(int row) override { rows.push_back(row); }
    void preview(const report::PageStore &pages) override { previewed.insert(previewed.end(), pages.begin(), pages.end()); }
    void print(const report::RenderedPage &page) override { printed.push_back(page); }
    void nothingFlagged(const GbkString &status) override { statuses.push_back(status); }
};

roster::RosterRunRequest request(roster::ReportMode mode, const std::filesystem::path &workbook, int start, int end)
{
    roster::RosterRunRequest r;
    r.mode = mode;
    r.startText = std::to_string(start);
    r.endText = std::to_string(end);
    r.workbookFile = gbk::fromPath(workbook);
    return r;
}

// The rows of the example roster with a 1 in column Z, as a spreadsheet program shows them:
// name (B), new post (Q), new total (P), monthly increase (W). Rows 10 and 13 are not flagged.
struct ExampleRow
{
    int row;
    const char *name, *newPost, *newTotal, *increase;
};
const ExampleRow kFlaggedExampleRows[] = {
    {7, "杜群文", "高级工", "895", "40"},        {8, "徐力功", "主任科员", "1412", "190"},
    {9, "罗强兴", "技师", "970", "75"},          {11, "郝民敬", "技师", "1040", "75"},
    {12, "孔致功", "副科长", "1280", "130"},     {14, "严娟", "高级工", "895", "40"},
    {15, "丁芳", "高级工", "965", "40"},         {16, "冯厚国", "副主任科员", "1340", "130"},
    {17, "吕博", "副主任科员", "1410", "130"},   {18, "方辉世", "副主任科员", "1410", "130"},
    {19, "程航盛", "副科长", "1222", "130"},     {20, "邹宁壮", "副科长", "1400", "190"},
    {21, "江成哲", "技师", "970", "75"},
};
constexpr int kExampleLastRow = 21;

TEST(JgPrintRun, ExampleRosterPrintsEveryFlaggedRowFromItsOwnCells)
{
    const TJgcs settings = jgSettings();
    jg::JgForms forms([] { return GbkString("78"); }, settings);
    RecordingHost host;
    ScriptedPrompts prompts;
    const auto result =
        roster::RunFormReport(request(roster::ReportMode::Print, kExample, 7, kExampleLastRow), forms, host, prompts);
    std::vector<int> flagged;
    for (const ExampleRow &e : kFlaggedExampleRows)
        flagged.push_back(e.row);
    EXPECT_EQ(result.forms, int(flagged.size()));
    EXPECT_EQ(host.rows, flagged);
    ASSERT_EQ(host.printed.size(), flagged.size());
    for (std::size_t i = 0; i < flagged.size(); ++i) {
        const ExampleRow &e = kFlaggedExampleRows[i];
        const report::RenderedPage &p = host.printed[i];
        SCOPED_TRACE(e.row);
        EXPECT_EQ(textOf(p, "l_xm"), e.name);
        EXPECT_EQ(textOf(p, "zw2"), e.newPost);
        EXPECT_EQ(textOf(p, "l_ph2"), e.newTotal);
        const std::string wording = wordingOf(p);
        EXPECT_NE(wording.find(std::string("，月增资 ") + e.increase + " 元，"), std::string::npos) << wording;
        EXPECT_LE(labelOf(p, "y1").text.size(), 74u);
        EXPECT_LE(labelOf(p, "y2").text.size(), 78u);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(JgPrintRun, PreviewShowsTheFirstFlaggedRowOnly)
{
    struct Case
    {
        int start;
        int row;
        const char *name;
    };
    // From an unflagged row the preview moves on to the next flagged one.
    for (const Case c : {Case{7, 7, "杜群文"}, Case{10, 11, "郝民敬"}, Case{13, 14, "严娟"}}) {
        SCOPED_TRACE(c.start);
        const TJgcs settings = jgSettings();
        jg::JgForms forms([] { return GbkString("78"); }, settings);
        RecordingHost host;
        ScriptedPrompts prompts;
        roster::RunFormReport(request(roster::ReportMode::Preview, kExample, c.start, 40), forms, host, prompts);
        ASSERT_EQ(host.previewed.size(), 1u);
        EXPECT_TRUE(host.printed.empty());
        EXPECT_EQ(host.rows, std::vector<int>{c.row});
        EXPECT_EQ(textOf(host.previewed[0], "l_xm"), c.name);
    }
}

// Only column Z marks a row: a 1 in the JB tool's flag column (V) or next to Z does not.
TEST(JgPrintRun, FlagColumnIsZ)
{
    TempFolder dir;
    const auto file = dir / "jg.xlsx";
    writeJgRoster(file, {
                            {7, with(dutyChange(), {{jg::column::PrintFlag, Cell{}}, {22, 1.0}, {25, 1.0}})},
                            {8, with(dutyChange(), {{jg::column::Name, std::string("甲")},
                                                    {jg::column::PrintFlag, std::string(" 1 ")}})},
                            {9, with(dutyChange(), {{jg::column::PrintFlag, std::string("01")}})},
                            {10, with(dutyChange(), {{jg::column::Name, std::string("乙")}})},
                        });
    const TJgcs settings = jgSettings();
    GbkString width = "78";
    jg::JgForms forms([&width] { return width; }, settings);
    RecordingHost host;
    ScriptedPrompts prompts;
    roster::RunFormReport(request(roster::ReportMode::Print, file, 7, 10), forms, host, prompts);
    EXPECT_EQ(host.rows, (std::vector<int>{8, 10}));
    ASSERT_EQ(host.printed.size(), 2u);
    EXPECT_EQ(textOf(host.printed[0], "l_xm"), "甲");
    EXPECT_EQ(textOf(host.printed[1], "l_xm"), "乙");
}

// Three bad cells in flagged rows: nothing is printed, and all three are listed with row,
// column, heading and value before the first form; blanks around a figure are no fault.
TEST(JgPrintRun, BadCellsOfFlaggedRowsAreListedAndNothingIsPrinted)
{
    TempFolder dir;
    const auto file = dir / "jg.xlsx";
    writeJgRoster(file, {
                            {7, with(dutyChange(), {{jg::column::OldAmount, std::string("1080 ")}})},
                            {8, with(dutyChange(), {{jg::column::NewAmount, std::string("待定")}})},
                            {9, with(dutyChange(), {{jg::column::OldAmount, std::string("410元")},
                                                    {jg::column::NewPostSince, std::string("2009年7月")}})},
                            {10, with(dutyChange(), {{jg::column::PrintFlag, Cell{}},
                                                     {jg::column::NewAmount, std::string("x")}})},
                            {11, dutyChange()},
                        });
    const TJgcs settings = jgSettings();
    jg::JgForms forms([] { return GbkString("78"); }, settings);
    RecordingHost host;
    ScriptedPrompts prompts;
    for (const auto mode : {roster::ReportMode::Print, roster::ReportMode::Preview}) {
        prompts = ScriptedPrompts{};
        const auto result = roster::RunFormReport(request(mode, file, 7, 11), forms, host, prompts);
        EXPECT_EQ(result.forms, 0);
        EXPECT_TRUE(host.printed.empty());
        EXPECT_TRUE(host.previewed.empty());
        ASSERT_EQ(prompts.problemLists.size(), 1u);
        std::vector<std::string> lines;
        for (const GbkString &line : prompts.problemLists[0])
            lines.push_back(gbk::toUtf8(line));
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "第 8 行 R 列（新职务工资）“待定”：不是整数（'待定' is not a valid integer value）",
                             "第 9 行 H 列（任现职时间）“2009年7月”：年份或月份不是数字（'年7' is not a valid integer value）",
                             "第 9 行 K 列（原职务工资）“410元”：不是整数（'410元' is not a valid integer value）",
                         }));
    }
}

// A form that cannot be made all the same (the width box) stops the run at the first form.
TEST(JgPrintRun, AWidthThatIsNoNumberStopsBeforeAnyForm)
{
    const TJgcs settings = jgSettings();
    jg::JgForms forms([] { return GbkString(""); }, settings);
    RecordingHost host;
    ScriptedPrompts prompts;
    EXPECT_THROW(roster::RunFormReport(request(roster::ReportMode::Print, kExample, 7, 40), forms, host, prompts),
                 ConversionError);
    EXPECT_TRUE(host.printed.empty());
}

} // namespace
