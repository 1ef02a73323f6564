/*
 * Drives importRoster through the XjImport fixture, which writes a roster workbook into the test
 * program folder, queues it as the file choice and imports a row range given as text. Each test
 * then reads back what the import left behind. That includes the stored table rows, the prompts
 * shown in order, the workbook path remembered in the ini file, and the ImportResult with its
 * completed flag, stored-row count and the range box to focus. Loops that import several times
 * reset prompts before each run, because run only appends a file choice and cellMessages reads the
 * whole shown log.
 */
#include "common/column_map.h"
#include "xj/roster_workbook.h"
#include "xj/xj_columns.h"
#include "xj/xj_import.h"
#include "xj/xj_program_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>

using namespace quvela;
using namespace quvela::xj;
using namespace quvela::test;

namespace {

// Expected log lines, each the prompt kind, a colon and its text: the confirmation question, then
// below it the wait window.
const char *const kQuestion = "ask: 读入Excel表时将清除上表所有显示调资数据？\n\n"
                              "是－清除上表数据并从Excel表读入调资数据，否－返回";
const char *const kWait = "wait: 正在读入数据，请稍等......";
// Not a log line: the rule text that follows the bad value in every year-month message, as longYm
// and eightBytes below build it.
const char *const kYearMonthRule = "年月格式:yyyymm或yyyy.mm, 有无分隔符均可，分隔符长度只能一位";

// Field numbers count from 1 and index kXjColumns from 0, so field 10 reads kXjColumns[9]; an
// integer column prints in decimal, a text column turns its stored GBK text into UTF-8 for
// comparison with the literals here.
std::string textOf(const XjRecord &r, int field)
{
    const XjColumn &c = kXjColumns[std::size_t(field - 1)];
    return c.integer ? std::to_string(r.*c.integer) : gbk::toUtf8(r.*c.text);
}

class XjImport : public XjProgramFolder
{
protected:
    // The workbook that writeRoster fills and run chooses; TheExampleRoster points it at the
    // shipped example instead.
    std::filesystem::path book = dir / "roster.xlsx";

    ImportResult run(std::string_view start, std::string_view end)
    {
        // Queued before each import so the file prompt returns this workbook; tests that need a
        // cancelled or different choice set fileChoices and call importRoster directly.
        prompts.fileChoices.push_back(gbk::fromPath(book));
        return importRoster(prompts, ini, settings, start, end, *table);
    }

    // Row 7 holds one person with `field` set to `cell`; imports rows 7 to 7.
    ImportResult runOneCell(int field, const Cell &cell)
    {
        // Cells is keyed by worksheet column, and with the default column map field n reads column
        // n, so cells[field] is that field's cell.
        Cells cells = person(1, "张三");
        cells[field] = cell;
        writeRoster(book, {{7, cells}});
        // Rows start at 7 because RowRangeCheck shows any lower start is refused.
        return run("7", "7");
    }

    // The messages of the column rules (plain boxes with the application title), each
    // after the place of its cell, which is checked here and left off.
    std::vector<std::string> cellMessages() const
    {
        // Only plain boxes count: the question carries a caption and the Information icon, and the
        // range errors carry the Error icon, so neither is collected.
        std::vector<std::string> texts;
        for (const auto &s : prompts.shown)
            if (s.kind == "message" && s.caption.empty() && s.icon == MessageIcon::None) {
                const std::string text = gbk::toUtf8(s.text);
                // Example: "第 7 行 A 列（序号）“7x”：7x,序号必须是数字！" is cut after the closing quote and
                // colon, leaving "7x,序号必须是数字！"; a text without that mark is kept whole.
                const std::size_t place = text.find("”：");
                // Every collected message must begin with the row 7 place, since runOneCell writes
                // row 7; a mismatch fails the test but the text is still collected.
                EXPECT_EQ(text.rfind("第 7 行 ", 0), 0u) << text;
                texts.push_back(place == std::string::npos ? text : text.substr(place + std::string("”：").size()));
            }
        return texts;
    }
};

} // namespace

// Two valid rows: the log must show the question, the file dialog opened at the program folder,
// then the wait window, which must be closed again, and the chosen path is remembered under xtcs.
TEST_F(XjImport, StoresARosterRowAndShowsTheStepsInOrder)
{
    writeRoster(book, {{7, person(1, "张三")}, {8, person(2, "李四")}});
    const ImportResult result = run("7", "8");
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.rowsStored, 2);

    const std::vector<std::string> expected = {kQuestion, "file: " + gbk::toUtf8(settings.ProgramDir), kWait};
    EXPECT_EQ(shownLog(), expected);
    EXPECT_EQ(gbk::toUtf8(prompts.shown[0].caption), "薪级调整");
    EXPECT_EQ(prompts.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompts.waitWindowsOpen, 0);
    EXPECT_EQ(ini.readString("xtcs", "excelFileName", "-"), gbk::fromPath(book));

    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 2u);
    // The 32 expected texts of row 7 in field order; field 29 is the empty one.
    const std::vector<std::string> first = {"1", "张三", "男", "1970.05", "199107", "199107", "合格", "科员",
                                            "2005.07", "714", "8", "590", "4", "113", "11", "0", "714", "8",
                                            "590", "4", "113", "11", "0", "0", "0", "0", "0", "0", "", "2",
                                            "1", "大学"};
    for (int field = 1; field <= 32; ++field)
        EXPECT_EQ(textOf(rows[0], field), first[std::size_t(field - 1)]) << kXjColumnNames[std::size_t(field - 1)];
    EXPECT_EQ(rows[1].xh, 2);
    EXPECT_EQ(gbk::toUtf8(rows[1].xm), "李四");
}

TEST_F(XjImport, IntegerCells)
{
    struct Case
    {
        int field;
        Cell cell;
        std::optional<int32_t> stored; // nothing: the import stops with message
        const char *message;
    };
    // Accepted: whole numbers as numbers or text, with an optional sign and ASCII, tab or
    // full-width blanks around them; empty or blank cells store 0. Rejected: fractions, inner
    // blanks, letters, hex, thousands commas and anything outside int32, such as 2147483648 or
    // 1e10, whose message writes the value out as 10000000000.
    const Case cases[] = {
        {1, 12.0, 12, nullptr},
        {1, std::string("12a"), std::nullopt, "12a,序号必须是数字！"},
        {1, 12.5, std::nullopt, "12.5,序号必须是数字！"},
        {10, std::string(" 34"), 34, nullptr},
        // Blanks around a pasted figure, ASCII or full-width, do not count.
        {10, std::string("34 "), 34, nullptr},
        {12, std::string("　590　"), 590, nullptr},
        {12, std::string("\t-590 \t"), -590, nullptr},
        {15, std::string("　"), 0, nullptr},
        {10, std::string("3 4"), std::nullopt, "3 4,合计必须是数字！"},
        {12, std::string("-2147483648"), std::numeric_limits<int32_t>::min(), nullptr},
        {12, std::string("2147483647"), std::numeric_limits<int32_t>::max(), nullptr},
        {12, std::string("2147483648"), std::nullopt, "2147483648,岗位工资必须是数字！"},
        {28, 1e10, std::nullopt, "10000000000,补发工资必须是数字！"},
        {13, std::string("+5"), 5, nullptr},
        {13, -3.0, -3, nullptr},
        {14, std::string("0x1F"), std::nullopt, "0x1F,薪级工资必须是数字！"},
        {14, std::string("1,200"), std::nullopt, "1,200,薪级工资必须是数字！"},
        {15, std::monostate{}, 0, nullptr},
        {15, std::string("   "), 0, nullptr},
        {31, std::string("是"), std::nullopt, "是,是否调资必须是数字！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << ": " << (c.message ? c.message : "stored"));
        // Clears the shown log and the file queue, so each case sees only its own messages; the
        // import itself empties the table, so storedRows holds only this case.
        prompts = {};
        const ImportResult result = runOneCell(c.field, c.cell);
        const auto rows = storedRows();
        if (c.stored) {
            EXPECT_TRUE(result.completed);
            ASSERT_EQ(rows.size(), 1u);
            // Reads the field through its column's member pointer, so field 12 compares the member
            // named by kXjColumns[11].integer.
            EXPECT_EQ(rows[0].*kXjColumns[std::size_t(c.field - 1)].integer, *c.stored);
            EXPECT_TRUE(cellMessages().empty());
        } else {
            EXPECT_FALSE(result.completed);
            EXPECT_TRUE(rows.empty()) << "the row being filled is discarded";
            EXPECT_EQ(cellMessages(), std::vector<std::string>{c.message});
        }
        // The wait window must be closed again whether the import completes or stops on a bad
        // cell.
        EXPECT_EQ(prompts.waitWindowsOpen, 0);
    }
}

// All 20 integer fields, each given "7x", must name their own label; fields 10 and 17 share one,
// as do 12 and 19, 13 and 20, 14 and 21, 15 and 22, 16 and 23.
TEST_F(XjImport, EveryIntegerColumnNamesItsLabel)
{
    const std::pair<int, const char *> labels[] = {
        {1, "序号"},      {10, "合计"},     {12, "岗位工资"}, {13, "薪级等级"}, {14, "薪级工资"},
        {15, "10%工资"},  {16, "其它工资"}, {17, "合计"},     {19, "岗位工资"}, {20, "薪级等级"},
        {21, "薪级工资"}, {22, "10%工资"},  {23, "其它工资"}, {24, "增资合计"}, {25, "薪级增资"},
        {26, "10%增资"},  {27, "其它增资"}, {28, "补发工资"}, {30, "职务类别"}, {31, "是否调资"},
    };
    for (const auto &[field, label] : labels) {
        prompts = {};
        runOneCell(field, std::string("7x"));
        EXPECT_EQ(cellMessages(), std::vector<std::string>{std::string("7x,") + label + "必须是数字！"})
            << "field " << field;
    }
}

TEST_F(XjImport, AMessageNamesTheRowColumnAndHeadingOfItsCell)
{
    // The full message gives the row, the column letters, the worksheet heading in parentheses and
    // the cell text in quotes, then the rule message; field 31 lands in AE, past Z, and headings
    // such as 原岗位工资 differ from the rule labels.
    const std::pair<int, const char *> cases[] = {
        {1, "第 7 行 A 列（序号）“7x”：7x,序号必须是数字！"},
        {12, "第 7 行 L 列（原岗位工资）“7x”：7x,岗位工资必须是数字！"},
        {19, "第 7 行 S 列（新岗位工资）“7x”：7x,岗位工资必须是数字！"},
        {31, "第 7 行 AE 列（调资否）“7x”：7x,是否调资必须是数字！"},
        {2, "第 7 行 B 列（姓名）“甲乙丙丁戊”：甲乙丙丁戊,姓名最长4个汉字！"},
        {9, "第 7 行 I 列（任职时间）“2010-5-1”：2010-5-1,年月格式:yyyymm或yyyy.mm, 有无分隔符均可，分隔符长度只能一位"},
    };
    for (const auto &[field, expected] : cases) {
        prompts = {};
        // Field 2 gets a five-character name, field 9 a dated value, and the integer fields 1, 12,
        // 19 and 31 get "7x".
        runOneCell(field, std::string(field == 2 ? "甲乙丙丁戊" : field == 9 ? "2010-5-1" : "7x"));
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(gbk::toUtf8(prompts.shown.back().text), expected);
    }
    // The column is the workbook's, as the column map places the field.
    prompts = {};
    Cells cells = person(1, "张三");
    cells[5] = std::string("x");
    writeRoster(book, {{9, cells}});
    // Only column 5 of row 9 was changed to "x", so the message names E while the heading stays
    // that of field 1.
    settings.ColumnMap = CompleteColumnMap("05", 32); // field 1 in column E
    run("9", "9");
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(gbk::toUtf8(prompts.shown.back().text), "第 9 行 E 列（序号）“x”：x,序号必须是数字！");
}

TEST_F(XjImport, TextAndYearMonthCells)
{
    struct Case
    {
        int field;
        Cell cell;
        const char *stored; // nullptr: the import stops with message
        const char *message;
    };
    // Year-month rejections show the value, a comma, then the fixed rule text, e.g. "2010-5-1,"
    // followed by kYearMonthRule.
    const std::string longYm = std::string("2010-5-1,") + kYearMonthRule;
    const std::string eightBytes = std::string("abcdefgh,") + kYearMonthRule;
    // Blanks around a text value do not count toward its limit and are stored as given, so " 甲乙丙丁
    // " passes the four-character name limit. A blank remark is stored empty, an empty cell as
    // empty text and 201005.0 as "201005". Field 3 accepts any single character such as "X". The
    // limits tested are name 4, sex 1, appraisal 5, post 15, grade 8, remark 8 and education 5.
    const Case cases[] = {
        {2, std::string("甲乙丙丁"), "甲乙丙丁", nullptr},
        {2, std::string("甲乙丙丁戊"), nullptr, "甲乙丙丁戊,姓名最长4个汉字！"},
        {2, std::string(" 张三 "), " 张三 ", nullptr},
        {2, std::string(" 甲乙丙丁 "), " 甲乙丙丁 ", nullptr},
        {3, std::string("X"), "X", nullptr},
        {3, std::string("男性"), nullptr, "男性,性别只能是1个汉字：男或女！"},
        {4, std::string("2010.05"), "2010.05", nullptr},
        {5, 201005.0, "201005", nullptr},
        {6, std::string("2010-5-1"), nullptr, longYm.c_str()},
        {9, std::string(" 2010.5 "), " 2010.5 ", nullptr},
        {9, std::string("abcdefgh"), nullptr, eightBytes.c_str()},
        {4, std::monostate{}, "", nullptr},
        {7, std::string("基本合格"), "基本合格", nullptr},
        {7, std::string("基本称职合格"), nullptr, "基本称职合格,年度考核最长5个汉字！"},
        {8, std::string("县人民医院内科副主任医师兼科长"), "县人民医院内科副主任医师兼科长", nullptr},
        {8, std::string("县人民医院内科副主任医师兼科长职"), nullptr, "县人民医院内科副主任医师兼科长职,职务最长15个汉字！"},
        {11, std::string("专业技术十级岗位"), "专业技术十级岗位", nullptr},
        {11, std::string("专业技术十级岗位X"), nullptr, "专业技术十级岗位X,岗位等级最长8个汉字！"},
        {18, std::string("管理九级职员岗位等级"), nullptr, "管理九级职员岗位等级,岗位等级最长8个汉字！"},
        {29, std::string("新调入人员补发工资"), nullptr, "新调入人员补发工资,备注最长8个汉字！"},
        {29, std::string("  "), "", nullptr},
        {32, std::string("硕士研究生"), "硕士研究生", nullptr},
        {32, std::string("博士研究生学历"), nullptr, "博士研究生学历,文化程度最长5个汉字！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << ": " << (c.stored ? c.stored : c.message));
        prompts = {};
        const ImportResult result = runOneCell(c.field, c.cell);
        const auto rows = storedRows();
        if (c.stored) {
            EXPECT_TRUE(result.completed);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(textOf(rows[0], c.field), c.stored);
            EXPECT_TRUE(cellMessages().empty());
        } else {
            EXPECT_FALSE(result.completed);
            EXPECT_TRUE(rows.empty());
            EXPECT_EQ(cellMessages(), std::vector<std::string>{c.message});
        }
    }
}

// With two bad fields in one row only the first filled is reported, and fill order is not field
// order: 9 comes before 7, and 18 before 10.
TEST_F(XjImport, TheFirstBadCellInFillingOrderIsReported)
{
    // A bad value of each field's kind.
    const auto bad = [](int field) -> Cell {
        // Integer fields get "n" plus the field number, year-month fields 4, 5, 6 and 9 a dated
        // value, and every other field twenty characters plus the number, beyond each text limit
        // tested above.
        if (kXjColumns[std::size_t(field - 1)].integer)
            return std::string("n") + std::to_string(field);
        if (field == 4 || field == 5 || field == 6 || field == 9)
            return std::string("2010-05-") + std::to_string(field);
        return std::string("一二三四五六七八九十一二三四五六七八九十") + std::to_string(field);
    };
    struct Case
    {
        int a, b;     // two bad fields
        int reported; // the one whose message comes
    };
    const Case cases[] = {
        {1, 2, 1},   {2, 3, 2},   {6, 9, 6},   {9, 7, 9},   {7, 8, 7},   {8, 11, 8}, {11, 18, 11},
        {18, 10, 18}, {10, 12, 10}, {23, 24, 23}, {28, 29, 28}, {29, 30, 29}, {31, 32, 31},
    };
    for (const Case &c : cases) {
        prompts = {};
        Cells cells = person(1, "张三");
        cells[c.a] = bad(c.a);
        cells[c.b] = bad(c.b);
        writeRoster(book, {{7, cells}});
        run("7", "7");
        const auto messages = cellMessages();
        ASSERT_EQ(messages.size(), 1u) << c.a << " and " << c.b;
        // The message must begin with the reported field's bad text and a comma, e.g. "n31," for
        // the case of fields 31 and 32.
        EXPECT_EQ(messages[0].rfind(std::get<std::string>(bad(c.reported)) + ",", 0), 0u)
            << c.a << " and " << c.b << ": " << messages[0];
    }
}

TEST_F(XjImport, RowsWithoutSequenceNumberOrNameAreSkipped)
{
    // Row 8 lacks the sequence cell and row 9 holds only blanks there; row 10 lacks the name and
    // row 11 holds blanks and a tab. All four are skipped without a message, so only rows 7 and 12
    // are stored.
    Cells noNumber = person(2, "李四");
    noNumber.erase(1);
    noNumber[10] = std::string("bad"); // never read: the row is skipped first
    Cells blankNumber = person(3, "王五");
    blankNumber[1] = std::string("  ");
    Cells noName = person(4, "");
    noName.erase(2);
    Cells blankName = person(5, " \t ");
    writeRoster(book, {{7, person(1, "张三")}, {8, noNumber}, {9, blankNumber}, {10, noName}, {11, blankName},
                       {12, person(6, "赵六")}});
    const ImportResult result = run("7", "12");
    EXPECT_TRUE(result.completed);
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].xh, 1);
    EXPECT_EQ(rows[1].xh, 6);
    EXPECT_TRUE(cellMessages().empty());
}

TEST_F(XjImport, ABadCellKeepsTheRowsStoredBefore)
{
    // This row is cleared by the import, so after the stop at row 9 only rows 7 and 8 remain and
    // row 10 is never read.
    table->append(XjRecord{.xh = 99});
    Cells badRow = person(3, "王五");
    // Ten characters against the remark limit of 8.
    badRow[29] = std::string("这个备注实在是太长了");
    writeRoster(book, {{7, person(1, "张三")}, {8, person(2, "李四")}, {9, badRow}, {10, person(4, "赵六")}});
    const ImportResult result = run("7", "10");
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.rowsStored, 2);
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].xh, 1);
    EXPECT_EQ(rows[1].xh, 2);
    EXPECT_EQ(shownLog().back(), "message: 第 9 行 AC 列（备注）“这个备注实在是太长了”：这个备注实在是太长了,备注最长8个汉字！");
    EXPECT_EQ(prompts.waitWindowsOpen, 0);
    // The table is free again: another import can run.
    prompts = {};
    writeRoster(book, {{7, person(5, "钱七")}});
    // A second import must complete, showing the stopped one left nothing held.
    EXPECT_TRUE(run("7", "7").completed);
    EXPECT_EQ(storedRows().size(), 1u);
}

TEST_F(XjImport, RowRangeCheck)
{
    struct Case
    {
        const char *start, *end;
        int messages;
        RangeBox focus;
    };
    // A start below 7 is refused before the question or file dialog: "6"-"9" focuses the start,
    // "7"-"6" the end, "0"-"-1" shows two boxes and leaves focus on the end, "-7"-"20" focuses the
    // start.
    const Case cases[] = {
        {"6", "9", 1, RangeBox::Start}, {"7", "6", 1, RangeBox::End}, {"0", "-1", 2, RangeBox::End},
        {"-7", "20", 1, RangeBox::Start},
    };
    table->append(XjRecord{.xh = 99});
    for (const Case &c : cases) {
        prompts = {};
        const ImportResult result = run(c.start, c.end);
        EXPECT_EQ(result.focus, c.focus) << c.start << "-" << c.end;
        EXPECT_FALSE(result.completed);
        ASSERT_EQ(int(prompts.shown.size()), c.messages) << c.start << "-" << c.end << ": nothing else is shown";
        for (const auto &s : prompts.shown) {
            // An end below 7 is reported with the same start-row text.
            EXPECT_EQ(gbk::toUtf8(s.text), "开始行号不能小于7 ！");
            EXPECT_EQ(gbk::toUtf8(s.caption), "薪级调整");
            EXPECT_EQ(s.icon, MessageIcon::Error);
        }
    }
    // The earlier row stays and no path is remembered, since no file was chosen.
    EXPECT_EQ(storedRows().size(), 1u);
    EXPECT_EQ(ini.readString("xtcs", "excelFileName", "-"), "-");

}

// The table is emptied before the rows are read: a range that cannot be read stops
// before anything, with a message, and the adjusted rows stay.
TEST_F(XjImport, ARangeThatCannotBeReadKeepsTheTable)
{
    writeRoster(book, {{7, person(1, "张三")}, {8, person(2, "李四")}, {9, person(3, "王五")}});
    table->append(XjRecord{.xh = 99});
    struct Case
    {
        const char *start, *end;
        const char *message;
        RangeBox focus;
    };
    // A start after the end, a blank box or a non-integer each give one error box; a blank end
    // focuses the end box, while "abc" with "7.5" focuses the start.
    const Case cases[] = {
        {"9", "8", "开始行号 9 大于结束行号 8，没有读入，上表数据未变。", RangeBox::Start},
        {"", "9", "请填写开始行号和结束行号！", RangeBox::Start},
        {"7", "", "请填写开始行号和结束行号！", RangeBox::End},
        {"abc", "7.5", "请填写开始行号和结束行号！", RangeBox::Start},
    };
    for (const Case &c : cases) {
        prompts = {};
        const ImportResult result = run(c.start, c.end);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(result.focus, c.focus) << c.start << "-" << c.end;
        EXPECT_EQ(shownLog(), std::vector<std::string>{std::string("message: ") + c.message}) << c.start << "-" << c.end;
        EXPECT_EQ(gbk::toUtf8(prompts.shown.at(0).caption), "薪级调整");
        EXPECT_EQ(prompts.shown.at(0).icon, MessageIcon::Error);
        ASSERT_EQ(storedRows().size(), 1u);
        // The row added before the loop is still the only one, so nothing was cleared.
        EXPECT_EQ(storedRows()[0].xh, 99);
    }
    EXPECT_EQ(ini.readString("xtcs", "excelFileName", "-"), "-");
}

TEST_F(XjImport, AnsweringNoChangesNothing)
{
    table->append(XjRecord{.xh = 99});
    writeRoster(book, {{7, person(1, "张三")}});
    // Answering No stops before the file dialog, so only the question is logged and the queued
    // file is never taken.
    prompts.answers = {Answer::No};
    EXPECT_FALSE(run("7", "7").completed);
    EXPECT_EQ(shownLog(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(storedRows().at(0).xh, 99);
    EXPECT_EQ(ini.readString("xtcs", "excelFileName", "-"), "-");
}

TEST_F(XjImport, ACancelledFileChoiceChangesNothing)
{
    table->append(XjRecord{.xh = 99});
    writeRoster(book, {{7, person(1, "张三")}});
    // First import of the run, cancelled: nothing is said, remembered or read.
    prompts.fileChoices = {GbkString()};
    // Called directly so the queue holds only the empty choice.
    EXPECT_FALSE(importRoster(prompts, ini, settings, "7", "7", *table).completed);
    EXPECT_EQ(ini.readString("xtcs", "excelFileName", "-"), "-");
    // The dialog still opens at the program folder, but no wait window follows.
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kQuestion, "file: " + gbk::toUtf8(settings.ProgramDir)}));
    EXPECT_EQ(storedRows().at(0).xh, 99);

    // Chosen, adjusted rows in the table, then cancelled later: the workbook chosen
    // before is not read over them.
    prompts.fileChoices = {gbk::fromPath(book)};
    EXPECT_TRUE(importRoster(prompts, ini, settings, "7", "7", *table).completed);
    prompts.fileChoices = {GbkString()};
    writeRoster(book, {{7, person(5, "钱七")}});
    // Row 7 now holds person 5, yet the table must keep person 1 and the remembered path stays the
    // earlier workbook.
    EXPECT_FALSE(importRoster(prompts, ini, settings, "7", "7", *table).completed);
    ASSERT_EQ(storedRows().size(), 1u);
    EXPECT_EQ(storedRows().at(0).xh, 1);
    EXPECT_EQ(ini.readString("xtcs", "excelFileName", "-"), gbk::fromPath(book));
}

TEST_F(XjImport, AFileThatIsNoWorkbookKeepsTheTable)
{
    table->append(XjRecord{.xh = 99});
    // A text file given the workbook extension.
    std::ofstream(dir / "notes.xlsx") << "not a workbook";
    // A missing file, a non-workbook and a folder each give the plain message with an empty
    // caption and leave the table unchanged, yet the chosen path is still remembered.
    for (const auto &file : {dir / "missing.xlsx", dir / "notes.xlsx", dir.path()}) {
        prompts = {};
        prompts.fileChoices = {gbk::fromPath(file)};
        EXPECT_FALSE(importRoster(prompts, ini, settings, "7", "7", *table).completed);
        EXPECT_EQ(shownLog().back(), "message: 请选择EXCEL数据表格！") << file;
        EXPECT_EQ(prompts.shown.back().caption, "");
        EXPECT_EQ(storedRows().at(0).xh, 99) << file;
        EXPECT_EQ(ini.readString("xtcs", "excelFileName", "-"), gbk::fromPath(file));
    }
}

TEST_F(XjImport, ColumnMap)
{
    // Name in column C, sex in column B.
    Cells cells = person(1, "男");
    cells[3] = std::string("张三");
    writeRoster(book, {{7, cells}});
    // Two digits per field in field order: field 1 in 01 (A), field 2 in 03 (C), field 3 in 02
    // (B), so the name comes from C where 张三 was written and the sex from B, where person put its
    // name argument.
    settings.ColumnMap = CompleteColumnMap("010302", 32);
    EXPECT_TRUE(run("7", "7").completed);
    ASSERT_EQ(storedRows().size(), 1u);
    EXPECT_EQ(gbk::toUtf8(storedRows()[0].xm), "张三");
    EXPECT_EQ(gbk::toUtf8(storedRows()[0].xb), "男");

    // A pair that is not a number stops in the error box before the table is cleared.
    prompts = {};
    // The non-numeric pair "x2" must end in an error-kind entry, leave the earlier row and close
    // the wait window.
    settings.ColumnMap = CompleteColumnMap("01x2", 32);
    EXPECT_FALSE(run("7", "7").completed);
    EXPECT_EQ(shownLog().back(), "error: 'x2' is not a valid integer value");
    EXPECT_EQ(storedRows().size(), 1u);
    EXPECT_EQ(prompts.waitWindowsOpen, 0);

    // Column 00 names no worksheet column.
    prompts = {};
    // Here 00 is field 2's pair; the import must stop with an error-kind prompt.
    settings.ColumnMap = CompleteColumnMap("0100", 32);
    EXPECT_FALSE(run("7", "7").completed);
    EXPECT_EQ(prompts.shown.back().kind, "error");
}

TEST_F(XjImport, ARangeBeyondTheLastWorksheetRowEnds)
{
    // Without an end at the last worksheet row this would read empty rows for hours.
    writeRoster(book, {{7, person(1, "张三")}});
    // The end is the largest int32 value; the import must still complete with its one row.
    EXPECT_TRUE(run("7", "2147483647").completed);
    EXPECT_EQ(storedRows().size(), 1u);
}

TEST_F(XjImport, TheExampleRoster)
{
    // Set before run, so the shipped example is the file chosen.
    book = std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / "xj-roster.xlsx";
    EXPECT_TRUE(run("7", "31").completed);
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 24u) << "row 31 holds the totals, without sequence number";
    // Sequence numbers 1 to 24 in order show rows are stored in worksheet order.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].xh, int(i) + 1);
    EXPECT_TRUE(cellMessages().empty());
}
