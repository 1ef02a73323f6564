// Cutting the four-line wording: lengths per line, characters never split, nothing lost.
#include "report/wording_lines.h"

#include <gtest/gtest.h>

#include <string>

using namespace quvela;
using namespace quvela::report;

namespace {

std::string repeat(const std::string &piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

const std::string kHan = gbk::fromUtf8("资");     // two bytes
const std::string kRare = gbk::fromUtf8("𠀀");    // four bytes in GB18030

struct Case
{
    const char *name;
    std::string text;
    int width;
    std::array<std::string, 4> lines;
};

std::vector<Case> cases()
{
    const std::string han100 = repeat(kHan, 100); // 200 bytes, every cut on a boundary
    return {
        {"two_hundred_bytes_at_78", han100, 78,
         {repeat(kHan, 37), repeat(kHan, 39), repeat(kHan, 24), ""}},
        // 1 + 2k bytes: every even cut falls inside a character and moves before it
        {"cut_moves_before_a_character", "a" + repeat(kHan, 10), 10,
         {"a" + repeat(kHan, 2), repeat(kHan, 5), repeat(kHan, 3), ""}},
        {"four_byte_character_not_split", "ab" + kRare + repeat(kHan, 4), 8,
         {"ab", kRare + repeat(kHan, 2), repeat(kHan, 2), ""}},
        {"rest_exactly_one_line", repeat("x", 6 + 10 + 10), 10,
         {repeat("x", 6), repeat("x", 10), repeat("x", 10), ""}},
        {"rest_one_byte_longer", repeat("x", 6 + 10 + 11), 10,
         {repeat("x", 6), repeat("x", 10), repeat("x", 10), "x"}},
        {"everything_after_line_three_in_line_four", repeat("x", 6 + 10 + 10 + 35), 10,
         {repeat("x", 6), repeat("x", 10), repeat("x", 10), repeat("x", 35)}},
        {"short_text_in_line_one", "abc", 78, {"abc", "", "", ""}},
        {"width_four_leaves_line_one_empty", "abcdefghij", 4, {"", "abcd", "efgh", "ij"}},
        {"width_zero_puts_all_in_line_four", "abcdef", 0, {"", "", "", "abcdef"}},
        {"negative_width_puts_all_in_line_four", "abcdef", -5, {"", "", "", "abcdef"}},
        {"empty_text", "", 78, {"", "", "", ""}},
    };
}

// A number the byte width would cut moves whole to the next line; a line that cuts no
// number stays as it was.
std::vector<Case> numberCases()
{
    const std::string g = gbk::fromUtf8("月增资 "); // 7 bytes
    const std::string text = g + gbk::fromUtf8("75 元，从 2010 年");
    return {
        // "月增资 7" / "5 元": the figure goes down whole, and so does the year after it
        {"figure_moves_whole", text, 12, {g, gbk::fromUtf8("75 元，从 "), gbk::fromUtf8("2010 年"), ""}},
        {"figure_ending_the_line_stays", text, 13,
         {g + "75", gbk::fromUtf8(" 元，从 2010 "), gbk::fromUtf8("年"), ""}},
        {"grade_with_its_dash", gbk::fromUtf8("晋升为 14-5 档"), 13,
         {gbk::fromUtf8("晋升为 "), gbk::fromUtf8("14-5 档"), "", ""}},
        {"cut_after_the_dash", gbk::fromUtf8("晋升为 14-5 档"), 14,
         {gbk::fromUtf8("晋升为 "), gbk::fromUtf8("14-5 档"), "", ""}},
        {"sign_goes_with_the_figure", "ab -130 cd", 8, {"ab ", "-130 cd", "", ""}},
        {"point_between_digits", "abc 10.5 de", 10, {"abc ", "10.5 de", "", ""}},
        {"dashes_without_digits_are_no_number", "ab --- cd", 9, {"ab --", "- cd", "", ""}},
        {"point_after_a_figure_ends_it", "ab 10. cd", 9, {"ab 10", ". cd", "", ""}},
        // a number as long as the line cannot move: it is cut as before
        {"number_longer_than_the_line", "123456789012345", 8, {"1234", "56789012", "345", ""}},
        {"number_starting_the_rest", "abcd12345678xy", 8, {"abcd", "12345678", "xy", ""}},
        {"third_line_too", repeat("x", 6 + 10 + 8) + "1234" + repeat("y", 5), 10,
         {repeat("x", 6), repeat("x", 10), repeat("x", 8), "1234" + repeat("y", 5)}},
        // the second and fourth bytes of a four-byte character are no digits
        {"four_byte_character_beside_digits", "12" + kRare + "34abcdef", 10, {"12" + kRare, "34abcdef", "", ""}},
        {"digits_after_a_chinese_character", gbk::fromUtf8("资") + "1234" + gbk::fromUtf8("元"), 8,
         {kHan, "1234" + gbk::fromUtf8("元"), "", ""}},
    };
}

class WordingLines : public testing::TestWithParam<Case>
{
};

TEST_P(WordingLines, Breaks)
{
    const Case &c = GetParam();
    const auto lines = breakWordingLines(c.text, c.width);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i], c.lines[i]) << "line " << i + 1;
    EXPECT_EQ(lines[0] + lines[1] + lines[2] + lines[3], c.text);
}

TEST_P(WordingLines, FillTheFourLabels)
{
    const Case &c = GetParam();
    ReportBand band("ColumnHeaderBand1", 161.9, 222.2);
    for (const char *name : {"y1", "y2", "y3", "y4"}) {
        ReportLabel l;
        l.name = name;
        l.text = "before";
        band.addLabel(l);
    }
    fillWordingLines(band, c.text, c.width);
    EXPECT_EQ(band.label("y1").text, c.lines[0]);
    EXPECT_EQ(band.label("y2").text, c.lines[1]);
    EXPECT_EQ(band.label("y3").text, c.lines[2]);
    EXPECT_EQ(band.label("y4").text, c.lines[3]);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordingLines, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });
INSTANTIATE_TEST_SUITE_P(Numbers, WordingLines, testing::ValuesIn(numberCases()),
                         [](const testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

// The cut of the time: whole characters only. Where it splits no number, the lines
// must be exactly the same; where it does, the line ends before that number.
TEST(WordingLinesNumbers, OnlyCutsThroughNumbersMove)
{
    const std::string text = gbk::fromUtf8("根据某人社(2007)71号文件规定，该同志职务由科员晋升为副科长，拟同意其岗位工资由8 590 元晋升到7 "
                                           "680 元，薪级工资重新确定为 14-5 档 471 元，（提高工资10%部分由 59 元增加到 68 元），"
                                           "月增资 -130 元，从 2009 年 08 月起执行。");
    auto isNumberByte = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    for (int width = 5; width <= 90; ++width) {
        const auto lines = breakWordingLines(text, width);
        EXPECT_EQ(lines[0] + lines[1] + lines[2] + lines[3], text) << width;
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            at += lines[std::size_t(i)].size();
            if (lines[std::size_t(i)].empty() || at >= text.size())
                continue;
            const bool splits = isNumberByte(text[at - 1]) && text[at] >= '0' && text[at] <= '9';
            EXPECT_FALSE(splits) << "width " << width << ", line " << i + 1 << ": " << gbk::toUtf8(lines[std::size_t(i)]);
        }
    }
}

} // namespace
