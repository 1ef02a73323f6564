// The ZW form on small rosters: the cells of the row, the generated and the template
// opinion byte for byte, the start month, the wrapping at the width of the box, and the
// errors that stop a form.
#include "common/errors.h"
#include "spreadsheet/cell_reference.h"
#include "zw/zw_roster.h"

#include <gtest/gtest.h>

using namespace quvela;
using namespace quvela::test;

namespace {

// This is the opinion generated for examplePerson. It is 195 bytes in GBK, and the wrapping tests
// split it into lines.
constexpr const char *kExampleOpinion =
    "根据某人社(2007)71号文件规定，该同志职务由办事员晋升为科员，拟同意其岗位工资由7 590 元晋升到8 640 "
    "元，薪级工资不变，（提高工资10%部分由 59 元增加到 64 元），月增资 55 元，从 2009 年 08 月起执行。";

// Line widths are measured in GBK bytes: each Chinese character or full-width sign takes two
// bytes, and each ASCII character takes one.
std::size_t gbkBytes(const std::string &utf8)
{
    return gbk::fromUtf8(utf8).size();
}

class ZwForm : public ZwRosterTest
{
};

TEST_F(ZwForm, TheWorkedExampleByteForByte)
{
    writeAndOpen({{7, examplePerson()}});
    const report::RenderedPage p = page(7);
    EXPECT_EQ(wording(p), kExampleOpinion);
    EXPECT_EQ(gbkBytes(wording(p)), 195u);
    // At width 78 the first line holds at most 78 - 4 = 74 bytes, while later lines may take the
    // full 78.
    EXPECT_EQ(text(p, "y1"), "根据某人社(2007)71号文件规定，该同志职务由办事员晋升为科员，拟同意其岗位工");
    EXPECT_EQ(gbkBytes(text(p, "y1")), 74u);
    // The 78th byte would split "元": the line ends one byte early.
    EXPECT_EQ(text(p, "y2"), "资由7 590 元晋升到8 640 元，薪级工资不变，（提高工资10%部分由 59 元增加到 64 ");
    EXPECT_EQ(gbkBytes(text(p, "y2")), 77u);
    // 74 + 77 + 44 = 195, so the third line ends the opinion and the fourth stays empty.
    EXPECT_EQ(text(p, "y3"), "元），月增资 55 元，从 2009 年 08 月起执行。");
    EXPECT_EQ(gbkBytes(text(p, "y3")), 44u);
    EXPECT_EQ(text(p, "y4"), "");
}

TEST_F(ZwForm, CellsOfTheRowAndTheRecord)
{
    writeAndOpen({{7, examplePerson()}});
    const report::RenderedPage p = page(7);
    // The expected text of each label on the rendered page of the example row, keyed by label
    // name.
    const std::pair<const char *, const char *> expected[] = {
        {"l_xm", "林晓明"},   {"l_xb", "男"},       {"l_whcd", "大学"},   {"l_csny", "1978.05"},
        {"l_gzny", "1998.07"}, {"l_tsny", "1998.07"}, {"lb_bdyy", "职务晋升"}, {"lb_ndkh", "2009"},
        {"zw0", "科员"},      {"zw1", "办事员"},    {"zw2", "科员"},      {"l_ny1", "2005.07"},
        {"l_ny2", "2009.07"}, {"l_gw1", "7"},       {"l_gw2", "8"},       {"m_gw1", "590"},
        {"m_gw2", "640"},     {"l_xj1", "12"},      {"l_xj2", "12"},      {"m_xj1", "435"},
        {"m_xj2", "435"},     {"l_bt1", "59"},      {"l_bt2", "64"},      {"l_tmp1", ""},
        {"l_ph1", "1084"},    {"l_ph2", "1139"},    {"Lb_year", "2010 年 4 月 9 日"},
        {"lb_area", "vodeve工资处制"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(text(p, name), value) << name;
    // Only lb_bdyy is checked for bold, and only if the page has such a label.
    for (const report::ReportLabel &l : p.labels) {
        if (l.name == "lb_bdyy") {
            EXPECT_TRUE(l.bold);
        }
    }
}

TEST_F(ZwForm, TheFillSetsTheMarginsInForce)
{
    writeAndOpen({{7, examplePerson()}});
    // The form is built directly rather than through page(), so its margins can be read both
    // before and after run(). The width is passed as a callable that returns the fixture's current
    // width.
    zw::TZwPrnForm form(sheet, 7, zwCol, [this] { return width; }, settings);
    // Checking that the left margin is not 15 beforehand means the later equality proves that
    // run() set it.
    EXPECT_NE(form.qrZWGZ().page().margins.left, 15);
    form.run();
    EXPECT_EQ(form.qrZWGZ().page().margins.left, 15);
    EXPECT_EQ(form.qrZWGZ().page().margins.top, 18);
}

TEST_F(ZwForm, GeneratedOpinionsFollowGradesWagesAndSalaryGrades)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<int, Cell>> changes;
        std::vector<const char *> contains;
    };
    // The example row has old grade 7 at 590, new grade 8 at 640, salary-grade wage 435 on both
    // sides, and a 59 to 64 ten-percent part; each case overrides only the listed cells. When both
    // post wages read as numbers, even with ASCII or full-width blanks around them, a fall in wage
    // gives 低任 and 降低为. Otherwise the grade numbers decide: 12 to 10 and 10 to 9 give 低任, 9 to 10
    // gives 晋升, and equal numbers give 晋升, including two non-numbers that both count as 0.
    const Case cases[] = {
        // A lower grade number is the higher post: the post wage tells the way.
        {"promotion: lower grade number, higher post wage",
         {{zwf::OldGrade, std::string("8")}, {zwf::NewGrade, std::string("7")}, {zwf::OldPostWage, 590.0},
          {zwf::NewPostWage, 680.0}},
         {"由办事员晋升为科员", "岗位工资由8 590 元晋升到7 680 元", "59 元增加到 64", "月增资 55 元"}},
        {"demotion: higher grade number, lower post wage",
         {{zwf::OldGrade, std::string("7")}, {zwf::NewGrade, std::string("9")}, {zwf::OldPostWage, 680.0},
          {zwf::NewPostWage, 550.0}, {zwf::Increase, -130.0}},
         {"由办事员低任为科员", "岗位工资由7 680 元降低为9 550 元", "59 元降低为 64", "月减资 -130 元"}},
        {"lower post wage whatever the grade numbers say",
         {{zwf::OldPostWage, 680.0}, {zwf::NewPostWage, 550.0}, {zwf::Increase, -130.0}},
         {"低任为科员", "元降低为8 550 元", "59 元降低为 64", "月减资 -130 元"}},
        {"equal post wages: the grade numbers decide",
         {{zwf::OldGrade, std::string("12")}, {zwf::NewGrade, std::string("10")}, {zwf::NewPostWage, 590.0}},
         {"低任为科员", "岗位工资由12 590 元降低为10 590 元", "59 元增加到 64", "月增资 55 元"}},
        {"equal grade numbers and post wages",
         {{zwf::OldGrade, std::string("8")}, {zwf::NewGrade, std::string("8")}, {zwf::NewPostWage, 590.0}},
         {"晋升为科员", "元晋升到8 590 元"}},
        {"post wages that are not numbers: the grade numbers decide",
         {{zwf::OldGrade, std::string("9")}, {zwf::NewGrade, std::string("10")},
          {zwf::OldPostWage, std::string("五百九")}, {zwf::NewPostWage, std::string("待定")}},
         {"晋升为科员", "岗位工资由9 五百九 元晋升到10 待定 元"}},
        {"one post wage not a number: the grade numbers decide",
         {{zwf::OldGrade, std::string("10")}, {zwf::NewGrade, std::string("9")},
          {zwf::NewPostWage, std::string("640元")}},
         {"低任为科员", "岗位工资由10 590 元降低为9 640元 元"}},
        {"grades that are not whole numbers count as 0",
         {{zwf::OldGrade, std::string("七级")}, {zwf::NewGrade, std::string("专技6")}},
         {"晋升为科员", "岗位工资由七级 590 元晋升到专技6 640 元"}},
        // Blanks pasted around a figure leave it a figure.
        {"new post wage with a trailing blank",
         {{zwf::NewPostWage, std::string("640 ")}},
         {"晋升为科员", "元晋升到8 640  元", "59 元增加到 64", "月增资 55 元"}},
        {"post wages in full-width blanks",
         {{zwf::OldPostWage, std::string("　680　")}, {zwf::NewPostWage, std::string(" 550　")},
          {zwf::Increase, -130.0}},
         {"低任为科员", "59 元降低为 64", "月减资 -130 元"}},
        {"grade numbers with blanks, equal wages",
         {{zwf::OldGrade, std::string("12 ")}, {zwf::NewGrade, std::string("　10")}, {zwf::NewPostWage, 590.0}},
         {"低任为科员"}},
        {"salary-grade wages equal but for blanks",
         {{zwf::NewStepWage, std::string("435 ")}},
         {"薪级工资不变，"}},
        {"salary-grade wage changed",
         {{zwf::NewStepWage, 471.0}},
         {"薪级工资重新确定为 471 元，（提高"}},
        {"old 10% part empty",
         {{zwf::OldTenPercent, std::string("  ")}},
         {"（提高工资10%部分由  -- 增加到 -- 元），月增资"}},
        {"blank previous post: the old grade stands for it",
         {{zwf::PreviousPost, std::string(" ")}},
         {"该同志职务由7晋升为科员"}},
        {"one-digit month of the roster form yyyym",
         {{zwf::PostSince, 20097.0}},
         {"从 2009 年 08 月起执行。"}},
        {"December runs into the next year",
         {{zwf::PostSince, std::string("2009.12")}},
         {"从 2010 年 01 月起执行。"}},
        {"a date out of range leaves the month empty",
         {{zwf::PostSince, 190005.0}},
         {"元，从  年  月起执行。"}},
    };
    // Amounts are printed as they were read, blanks included, so "640 " yields "640  元". The start
    // month is the month after the date: 20097 reads as 2009.07 and prints 08, 2009.12 prints 2010
    // 年 01 月, and 190005 leaves the year and month blank instead of stopping.
    std::vector<std::pair<int, std::vector<std::pair<int, Cell>>>> people;
    int row = 7;
    // Each case gets its own row from 7 upward, so one workbook serves all cases, and the second
    // loop walks the rows in the same order.
    for (const Case &c : cases)
        people.push_back({row++, with(examplePerson(), c.changes)});
    writeAndOpen(people);
    row = 7;
    for (const Case &c : cases) {
        const std::string w = wording(page(row++));
        for (const char *part : c.contains)
            EXPECT_NE(w.find(part), std::string::npos) << c.what << ": " << part << "\n in " << w;
    }
}

TEST_F(ZwForm, TemplateOpinionsByteForByte)
{
    struct Case
    {
        const char *opinion;
        std::vector<std::pair<int, Cell>> changes;
        const char *expected;
    };
    // Placeholders match in either case (&ZW2, &GWDJ2). The template is trimmed of outer blanks,
    // and values are upper-cased, so abc prints as ABC. In the third case only the first &zw2 is
    // replaced, and the second is printed as typed.
    const Case cases[] = {
        {"同意&ZW2任职，&ym起执行。", {{zwf::PostSince, std::string("2009.12")}}, "同意科员任职，2010 年 01 月起执行。"},
        {"  同意&zw2任职。 ", {{zwf::Post, std::string("abc")}}, "同意ABC任职。"},
        {"&zw1改&zw2，&zw2。", {}, "办事员改科员，&zw2。"},
        {"&gwdj1级&gw1元至&GWDJ2级&gw2元，薪级&xjdj1/&xjdj2，&xj1→&xj2，&bf1→&bf2，月增&zz元。", {},
         "7级590元至8级640元，薪级12/12，435→435，59→64，月增55元。"},
        // A value that looks like a placeholder is printed as it is.
        {"由&zw1任&zw2", {{zwf::PreviousPost, std::string("&zw2")}}, "由&ZW2任科员"},
    };
    std::vector<std::pair<int, std::vector<std::pair<int, Cell>>>> people;
    int row = 7;
    for (const Case &c : cases) {
        // The template cell is appended after the case's own changes, so the opinion column holds
        // that case's template.
        auto changes = c.changes;
        changes.push_back({zwf::OpinionTemplate, std::string(c.opinion)});
        people.push_back({row++, with(examplePerson(), changes)});
    }
    writeAndOpen(people);
    row = 7;
    for (const Case &c : cases)
        EXPECT_EQ(wording(page(row++)), c.expected) << c.opinion;
}

TEST_F(ZwForm, YearOfTheCurrentPostAndYearMonths)
{
    struct Case
    {
        Cell since;
        const char *ndkh;
        const char *ny2;
    };
    // lb_ndkh is 2009 in every case. l_ny2 turns the number 200907 and the ASCII-padded " 200907 "
    // into 2009.07, while full-width blanks, a tab and the dashed form keep the text as typed.
    const Case cases[] = {
        {200907.0, "2009", "2009.07"},
        {std::string("2009.07"), "2009", "2009.07"},
        {std::string(" 200907 "), "2009", "2009.07"},
        {std::string("　2009.07　"), "2009", "　2009.07　"},
        {std::string("\t2009.07"), "2009", "\t2009.07"},
        {std::string("2009-7"), "2009", "2009-7"},
    };
    std::vector<std::pair<int, std::vector<std::pair<int, Cell>>>> people;
    int row = 7;
    for (const Case &c : cases)
        people.push_back({row++, with(examplePerson(), {{zwf::PostSince, c.since},
                                                        {zwf::OpinionTemplate, std::string("同意")}})});
    writeAndOpen(people);
    row = 7;
    for (const Case &c : cases) {
        const report::RenderedPage p = page(row++);
        EXPECT_EQ(text(p, "lb_ndkh"), c.ndkh);
        EXPECT_EQ(text(p, "l_ny2"), c.ny2);
    }
}

TEST_F(ZwForm, ReasonOfTheChangeAsRead)
{
    writeAndOpen({{7, with(examplePerson(), {{zwf::Reason, std::string("新任职")}})}});
    EXPECT_EQ(text(page(7), "lb_bdyy"), "新任职");
}

TEST_F(ZwForm, WrappingAtTheWidthOfTheBox)
{
    // The long previous post pushes row 8's opinion past three lines at width 40.
    const std::string longPost = "vodeve市林业局森林资源管理科副科长兼办公室主任";
    writeAndOpen({{7, examplePerson()}, {8, with(examplePerson(), {{zwf::PreviousPost, longPost}})}});
    const GbkString all = gbk::fromUtf8(kExampleOpinion);

    // Width 4 leaves 4 - 4 = 0 bytes for the first line, so y1 is empty and the whole opinion goes
    // to the later lines.
    width = "4";
    report::RenderedPage p = page(7);
    EXPECT_EQ(text(p, "y1"), "");
    EXPECT_EQ(wording(p), kExampleOpinion);

    // At width 300, all 195 bytes fit in the 296 bytes of the first line.
    width = "300";
    p = page(7);
    EXPECT_EQ(text(p, "y1"), kExampleOpinion);
    EXPECT_EQ(text(p, "y2"), "");

    // At width 150 the first line takes 146 bytes, or 145 if the 146th byte would split a
    // character. The remaining 49 or 50 bytes then fit in the second line.
    width = "150";
    p = page(7);
    // Wider than what is left after the first line: all of it in the second.
    EXPECT_LE(gbkBytes(text(p, "y1")), 146u);
    EXPECT_GE(gbkBytes(text(p, "y1")), 145u);
    EXPECT_EQ(gbk::fromUtf8(text(p, "y1") + text(p, "y2")), all);
    EXPECT_EQ(text(p, "y3"), "");

    // Longer than 3W - 4 bytes: a fourth line with all the rest.
    width = "40";
    // The first three lines hold 36 + 40 + 40 = 116 = 3 × 40 - 4 bytes, and the fourth takes all
    // remaining 119 bytes whatever the width.
    p = page(8);
    EXPECT_EQ(text(p, "y1"), "根据某人社(2007)71号文件规定，该同志"); // 36 bytes
    EXPECT_EQ(text(p, "y2"), "职务由vodeve市林业局森林资源管理科副科长"); // 40
    EXPECT_EQ(text(p, "y3"), "兼办公室主任晋升为科员，拟同意其岗位工资"); // 40
    EXPECT_EQ(text(p, "y4"), "由7 590 元晋升到8 640 元，薪级工资不变，（提高工资10%部分由 59 元增加到 64 "
                             "元），月增资 55 元，从 2009 年 08 月起执行。"); // 119
}

TEST_F(ZwForm, ErrorsThatStopTheForm)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<int, Cell>> changes;
        const char *width;
        const char *message;
    };
    // The width and the date go through the same integer conversion, so an empty width box is an
    // error and not 0.
    const Case cases[] = {
        {"empty current-post date", {{zwf::PostSince, std::monostate{}}}, "78", "'' is not a valid integer value"},
        // The year's four bytes are two characters; the message quotes them whole.
        {"a word for the date", {{zwf::PostSince, std::string("二〇〇九年七月")}}, "78",
         "'二〇' is not a valid integer value"},
        {"a month in words", {{zwf::PostSince, std::string("2009年7月")}}, "78", "'年7' is not a valid integer value"},
        {"empty width", {}, "", "'' is not a valid integer value"},
        {"width with a letter", {}, "7x", "'7x' is not a valid integer value"},
    };
    std::vector<std::pair<int, std::vector<std::pair<int, Cell>>>> people;
    int row = 7;
    for (const Case &c : cases)
        people.push_back({row++, with(examplePerson(), c.changes)});
    writeAndOpen(people);
    row = 7;
    for (const Case &c : cases) {
        // The width is set for each case before page(), so a bad width only shows when that row is
        // rendered.
        width = c.width;
        // Any other exception type escapes the try and fails the test, and reaching ADD_FAILURE
        // means the row rendered without an error.
        try {
            page(row);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ConversionError &error) {
            if (c.message) {
                EXPECT_EQ(gbk::toUtf8(error.message()), c.message) << c.what;
            }
        }
        ++row;
    }
}

// The check before a print run stops at the same dates as the form, and names the cell
// as the column map places it; amounts that are not numbers stop nothing.
TEST_F(ZwForm, TheRowCheckFindsTheDatesTheFormStopsAt)
{
    // Rows 7 and 8 hold dates that stop the form. 200907, the blank-padded 2009.07 and 190005
    // pass; the last passes because the form prints its month empty instead of stopping. Every row
    // also has 待定 as its new post wage.
    const Cell dates[] = {std::string("2009年7月"), std::monostate{}, 200907.0, std::string(" 2009.07 "),
                          std::string("190005")};
    std::vector<std::pair<int, std::vector<std::pair<int, Cell>>>> people;
    int row = 7;
    for (const Cell &date : dates)
        people.push_back({row++, with(examplePerson(), {{zwf::PostSince, date},
                                                        {zwf::NewPostWage, std::string("待定")}})});
    writeAndOpen(people);
    // The problem text must use the letter of the column the map gives for the start date, so the
    // test takes it from the same map.
    const std::string column = spreadsheet::columnLetters(zwColumn(zwf::PostSince));
    const char *expected[] = {
        "“2009年7月”：年份或月份不是数字（'年7' is not a valid integer value）",
        "“”：年份或月份不是数字（'' is not a valid integer value）",
        nullptr,
        nullptr,
        nullptr,
    };
    // A passing row has an empty problem list and renders. A failing row has exactly one problem,
    // and page() then throws the ConversionError that the check foresaw.
    for (row = 7; row < 7 + int(std::size(dates)); ++row) {
        const auto problems = zw::checkZwRow(sheet, row, zwCol);
        const char *want = expected[row - 7];
        if (!want) {
            EXPECT_TRUE(problems.empty()) << row;
            EXPECT_NO_THROW(page(row)) << row;
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << row;
        // The described problem puts the row, the column letter and the field's name in front of
        // the date's own message.
        EXPECT_EQ(gbk::toUtf8(spreadsheet::describe(problems[0])),
                  "第 " + std::to_string(row) + " 行 " + column + " 列（任职时间）" + want);
        EXPECT_THROW(page(row), ConversionError) << row;
    }
}

TEST_F(ZwForm, AColumnMapOutsideTheSheetIsACellError)
{
    writeAndOpen({{7, examplePerson()}});
    // zwCol is indexed by field number minus one. A column of 0 lies outside the sheet, and
    // rendering must raise QuvelaError rather than read a cell.
    zwCol[zwf::Name - 1] = 0;
    EXPECT_THROW(page(7), QuvelaError);
}

} // namespace
