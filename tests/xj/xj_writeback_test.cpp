/*
 * Tests the write-back of adjusted salary figures from the table into the roster workbook the
 * import came from, comparing the workbook's cells before and after each write-back. The usual
 * order is importAndAdjust, which writes a roster, imports a row range and runs the adjustment,
 * then writeBack, which snapshots the workbook before writing. changedCells runs an external
 * Python script over the snapshot and the result, and shownLog checks the messages in order. Other
 * tests vary the roster: a symbolic link, read-only, locked by another office program, or written
 * by a second write-back running at the same time.
 */
#include "common/column_map.h"
#include "spreadsheet/roster_lock.h"
#include "spreadsheet/spreadsheet_session.h"
#include "xj/roster_workbook.h"
#include "xj/xj_adjust.h"
#include "xj/xj_column_settings.h"
#include "xj/xj_import.h"
#include "xj/xj_program_folder.h"
#include "xj/xj_writeback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <latch>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace quvela;
using namespace quvela::xj;
using namespace quvela::test;

namespace {

// Expected shownLog entries take the form "kind: text". A refused write-back shows kFailed last,
// and a successful one shows kWait then kSaved.
const char *const kWait = "wait: 正在写入数据到excel表，请稍等......";
const char *const kSaved = "message: OK!!! 数据保存完毕。";
const char *const kFailed = "message: 回写数据错误！";
const char *const kFirstRow = "message: Excel数据表与上表格数据对不上号，请检查开始行号！\n\n"
                              "Excel数据表开始行对应上表第一行。";

// (row, column) -> new value as the independent reader shows it.
using Changes = std::map<std::pair<int, int>, std::string>;

// The cells of the first worksheet that changed between two workbook files, read by
// openpyxl; any change in another worksheet fails the test.
Changes changedCells(const std::filesystem::path &before, const std::filesystem::path &after)
{
    // Each path is wrapped in single quotes for the shell. QUVELA_SOURCE_DIR is a string literal,
    // so it joins the literals around it at compile time.
    const std::string command = "/usr/bin/python3 '" QUVELA_SOURCE_DIR "/tests/xj/changed_cells.py' '"
                                + before.string() + "' '" + after.string() + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string out;
    char buffer[4096];
    // Reads until fread returns 0, so output longer than the buffer is gathered in 4096-byte
    // pieces.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // A nonzero exit status from the script fails the test, even when some lines were printed.
    EXPECT_EQ(pclose(pipe), 0) << command;
    Changes changes;
    std::istringstream lines(out);
    std::string line;
    // Each line holds sheet, row and column separated by whitespace, then a tab before the old
    // value and a tab before the new one. ignore() drops the one separator after the column. The
    // old value is read only to reach the new one.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int sheet = 0, row = 0, column = 0;
        std::string oldValue, newValue;
        fields >> sheet >> row >> column;
        fields.ignore();
        std::getline(fields, oldValue, '\t');
        std::getline(fields, newValue);
        // Every reported line must come from sheet 1, so a change on any other sheet fails here.
        EXPECT_EQ(sheet, 1) << line;
        changes[{row, column}] = newValue;
    }
    return changes;
}

// The whole file as bytes, so a refused write-back can be shown to leave the workbook byte for
// byte as it was.
std::string fileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A person whose step is example A of the wage rules: grade 4 -> 5, 113 -> 125, the
// supplement 11 -> 12.
Cells exampleA(int xh, const std::string &name)
{
    return person(xh, name);
}

// Written cells of example A in row r, default column map.
Changes writtenA(int r)
{
    return {{{r, 20}, "5"}, {{r, 21}, "125"}, {{r, 22}, "12"}, {{r, 25}, "12"}, {{r, 26}, "1"}};
}

// insert never overwrites, so when parts share a cell, the value from the earlier part is kept.
Changes merged(std::initializer_list<Changes> parts)
{
    Changes all;
    for (const Changes &p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

class XjWriteBack : public XjProgramFolder
{
protected:
    std::filesystem::path book = dir / "roster.xlsx";
    std::filesystem::path before = dir / "before.xlsx";

    // Imports rows start..end of the roster and adjusts them, as the clerk does first.
    void importAndAdjust(const std::vector<SheetRow> &rows, const char *start, const char *end)
    {
        // fileChoices answers the import's file dialog with this workbook, and later write-backs
        // rely on that choice being remembered. Clearing shown afterwards leaves only the
        // write-back's own messages in shownLog.
        writeRoster(book, rows);
        prompts.fileChoices = {gbk::fromPath(book)};
        ASSERT_TRUE(importRoster(prompts, ini, settings, start, end, *table).completed);
        ASSERT_TRUE(adjustSalaryGrades(prompts, settings, *table));
        prompts.shown.clear();
    }

    bool writeBack(const char *start, const char *end)
    {
        // The snapshot is taken just before writing, so changedCells(before, book) shows only this
        // write-back. Overwriting lets a test press the button twice.
        std::filesystem::copy_file(book, before, std::filesystem::copy_options::overwrite_existing);
        return writeBackRoster(prompts, ini, settings, start, end, *table);
    }

    // The cells a write-back from rows 7.. of the adjusted table must hold: row 7 + i gets
    // table row i's five figures when it is marked, zeros of the supplement left out.
    static Changes writtenFromTable(const std::vector<XjRecord> &rows)
    {
        Changes expected;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const XjRecord &p = rows[i];
            const int r = 7 + int(i);
            // Only rows with sftz 1 are written. A zero bf102 or zz10 is not written, but a
            // nonzero one is, even a negative one such as -50.
            if (p.sftz != 1)
                continue;
            expected[{r, 20}] = std::to_string(p.xjdj2);
            expected[{r, 21}] = std::to_string(p.xjgz2);
            if (p.bf102 != 0)
                expected[{r, 22}] = std::to_string(p.bf102);
            expected[{r, 25}] = std::to_string(p.zzxj);
            if (p.zz10 != 0)
                expected[{r, 26}] = std::to_string(p.zz10);
        }
        return expected;
    }
};

} // namespace

// Setting column 31 to zero leaves row 8 unmarked. Row 10 starts from grade 10 at 197, so it gets
// grade 11 at 215, an increase of 215 − 197 = 18, and a supplement increase of -50. Row 9 keeps
// its 33 in column 22 because its bf102 is 0.
TEST_F(XjWriteBack, WritesTheFiveCellsOfMarkedRowsOnly)
{
    Cells unmarked = exampleA(2, "李四");
    unmarked[31] = 0.0;
    Cells noSupplement = exampleA(3, "王五");
    noSupplement[15] = std::monostate{}; // bf101 empty: bf102 = 0 and zz10 = 0
    noSupplement[22] = 33.0;             // kept, since a zero is not written
    Cells neitherBase = exampleA(4, "赵六");
    neitherBase[13] = 10.0;  // xjdj1
    neitherBase[14] = 197.0; // xjgz1
    neitherBase[12] = 680.0; // gwgz1
    neitherBase[15] = 50.0;  // bf101 fits neither base: bf102 = 0, zz10 = -50
    importAndAdjust({{7, exampleA(1, "张三")}, {8, unmarked}, {9, noSupplement}, {10, neitherBase}}, "7", "10");

    EXPECT_TRUE(writeBack("7", "10"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));
    // No wait window may be left open after the saved message.
    EXPECT_EQ(prompts.waitWindowsOpen, 0);
    const Changes expected = merged({writtenA(7),
                                     {{{9, 20}, "5"}, {{9, 21}, "125"}, {{9, 25}, "12"}},
                                     {{{10, 20}, "11"}, {{10, 21}, "215"}, {{10, 25}, "18"}, {{10, 26}, "-50"}}});
    EXPECT_EQ(changedCells(before, book), expected);

    // A second press writes the same values: nothing further changes.
    std::filesystem::copy_file(book, dir / "first.xlsx");
    prompts.shown.clear();
    EXPECT_TRUE(writeBack("7", "10"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));
    // The second write-back finds every written cell already holding its value, so comparing the
    // first result with the second shows no change.
    EXPECT_EQ(changedCells(dir / "first.xlsx", book), Changes{});
}

// The subtotal row has a name but no sequence number, so it uses up no table row. Workbook row 9
// therefore pairs with table row 2. Since that row's name now differs, row 9 is not written, and
// it is listed by its sequence number and the name stored in the table. Rows 10 and 11 still get
// their own figures.
TEST_F(XjWriteBack, SkippedRowsDoNotMoveThePairingAndDisagreeingNamesAreListed)
{
    Cells subtotal;
    subtotal[2] = std::string("小计"); // a name without sequence number: no table row
    importAndAdjust({{7, exampleA(1, "张三")}, {8, subtotal}, {9, exampleA(2, "李四")}, {10, exampleA(3, "王五")},
                     {11, exampleA(4, "赵六")}},
                    "7", "11");
    // Since the import somebody retyped the name in row 9.
    writeRoster(book, {{7, exampleA(1, "张三")}, {8, subtotal}, {9, exampleA(2, "李斯")}, {10, exampleA(3, "王五")},
                       {11, exampleA(4, "赵六")}});

    EXPECT_TRUE(writeBack("7", "11"));
    EXPECT_EQ(changedCells(before, book), merged({writtenA(7), writtenA(10), writtenA(11)}));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{
                              kWait, kSaved, "message: 以下调资人员因Excel表中的姓名与上表不一致，未回写：\n序号2 李四"}));
    // The list of names that did not match comes after the saved message, as a warning.
    EXPECT_EQ(gbk::toUtf8(prompts.shown.back().caption), "薪级调整");
    EXPECT_EQ(prompts.shown.back().icon, MessageIcon::Warning);
}

TEST_F(XjWriteBack, AStoredNameWithBlanksNeverMatches)
{
    // Row 8's name was stored with blanks around it. The write-back skips that row and lists it,
    // while rows 7 and 9 on either side are written.
    importAndAdjust({{7, exampleA(1, "张三")}, {8, exampleA(2, " 李四 ")}, {9, exampleA(3, "王五")}}, "7", "9");
    EXPECT_TRUE(writeBack("7", "9"));
    EXPECT_EQ(changedCells(before, book), merged({writtenA(7), writtenA(9)}));
    EXPECT_EQ(shownLog().back(), "message: 以下调资人员因Excel表中的姓名与上表不一致，未回写：\n序号2 李四");
}

TEST_F(XjWriteBack, AnUnmarkedRowWithAnotherNameIsNotListed)
{
    Cells unmarked = exampleA(2, "李四");
    unmarked[31] = 0.0;
    // The row is renamed in the workbook after the import. Because it is unmarked, it is neither
    // written nor listed, and no warning follows kSaved.
    importAndAdjust({{7, exampleA(1, "张三")}, {8, unmarked}}, "7", "8");
    unmarked[2] = std::string("李斯");
    writeRoster(book, {{7, exampleA(1, "张三")}, {8, unmarked}});
    EXPECT_TRUE(writeBack("7", "8"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));
}

// Rows past the imported ones have no table row: a namesake there must not receive the
// figures of the last imported person, nor be listed.
TEST_F(XjWriteBack, ARangeLongerThanTheImportWritesNothingPastTheTable)
{
    // Only rows 7–8 are imported, so the table has two rows, while the write-back covers rows 7–9.
    importAndAdjust({{7, exampleA(1, "张三")}, {8, exampleA(2, "李四")}, {9, exampleA(3, "李四")}}, "7", "8");
    EXPECT_TRUE(writeBack("7", "9"));
    EXPECT_EQ(changedCells(before, book), merged({writtenA(7), writtenA(8)}));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));
}

TEST_F(XjWriteBack, TheFirstRowMustMatchTheFirstTableRow)
{
    importAndAdjust({{7, exampleA(1, "张三")}, {8, exampleA(2, "李四")}}, "7", "8");
    const std::string original = fileBytes(book);
    // The start row changed after the import.
    EXPECT_FALSE(writeBack("8", "8"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kFirstRow, kFailed}));
    EXPECT_EQ(fileBytes(book), original);
    // Blanks around the name in the workbook do not matter to the check.
    writeRoster(book, {{7, exampleA(1, " 张三 ")}});
    prompts.shown.clear();
    EXPECT_TRUE(writeBack("7", "7"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));
}

// Each of the 32 fields of the column map names the worksheet column for that field, and the
// default maps field k to column k. Swapping fields 2 and 3 moves the name to column 3, and field
// 25 moves the increase from column 25 to column 34.
TEST_F(XjWriteBack, TheColumnMapNamesTheCells)
{
    // Name in C, sex in B, the salary-grade increase in AH (column 34).
    std::vector<int> columns(32);
    for (int k = 1; k <= 32; ++k)
        columns[std::size_t(k - 1)] = k;
    columns[1] = 3;
    columns[2] = 2;
    columns[24] = 34;
    GbkString map;
    for (int c : columns)
        map += TwoDigits(c);
    settings.ColumnMap = map;

    // exampleA puts its name argument in column 2, which now holds the sex, so the real name is
    // placed in column 3.
    Cells first = exampleA(1, "男");
    first[3] = std::string("张三");
    importAndAdjust({{7, first}}, "7", "7");
    EXPECT_TRUE(writeBack("7", "7"));
    EXPECT_EQ(changedCells(before, book),
              (Changes{{{7, 20}, "5"}, {{7, 21}, "125"}, {{7, 22}, "12"}, {{7, 34}, "12"}, {{7, 26}, "1"}}));
}

TEST_F(XjWriteBack, NothingToWriteWithoutARememberedWorkbook)
{
    importAndAdjust({{7, exampleA(1, "张三")}}, "7", "7");
    // With no remembered workbook the call returns false without showing anything. A remembered
    // path that no longer exists asks the clerk to choose a workbook.
    ini.writeString("xtcs", "excelFileName", "");
    EXPECT_FALSE(writeBackRoster(prompts, ini, settings, "7", "7", *table));
    EXPECT_TRUE(prompts.shown.empty());

    ini.writeString("xtcs", "excelFileName", gbk::fromPath(dir / "gone.xlsx"));
    EXPECT_FALSE(writeBackRoster(prompts, ini, settings, "7", "7", *table));
    EXPECT_EQ(shownLog(), std::vector<std::string>{"message: 请选择EXCEL数据表格！"});
}

TEST_F(XjWriteBack, RowBoxesWithoutANumberFailAndLeaveTheWorkbook)
{
    importAndAdjust({{7, exampleA(1, "张三")}}, "7", "7");
    const std::string original = fileBytes(book);
    // The cases are an empty start, an empty end and an end that is not a number. Each fails with
    // kFailed last, no wait window open and the workbook unchanged.
    const std::pair<const char *, const char *> cases[] = {{"", "7"}, {"7", ""}, {"7", "x"}};
    for (const auto &[start, end] : cases) {
        prompts.shown.clear();
        EXPECT_FALSE(writeBack(start, end));
        EXPECT_EQ(shownLog().back(), kFailed) << start << "-" << end;
        EXPECT_EQ(prompts.waitWindowsOpen, 0);
        EXPECT_EQ(fileBytes(book), original);
    }
}

TEST_F(XjWriteBack, AnEndBeforeTheStartSavesWithoutWriting)
{
    importAndAdjust({{7, exampleA(1, "张三")}, {8, exampleA(2, "李四")}}, "7", "8");
    // An end row before the start row still saves and reports success, but no cell changes.
    EXPECT_TRUE(writeBack("7", "6"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));
    EXPECT_EQ(changedCells(before, book), Changes{});
}

TEST_F(XjWriteBack, ACellThatMustNotBeWrittenSaysWhyAndLeavesTheWorkbook)
{
    importAndAdjust({{7, exampleA(1, "张三")}, {8, exampleA(2, "李四")}}, "7", "8");
    // The increase cells of row 8 were merged since the import.
    lxw_workbook *wb = workbook_new(book.c_str());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    for (const auto &[r, cells] : std::vector<SheetRow>{{7, exampleA(1, "张三")}, {8, exampleA(2, "李四")}})
        for (const auto &[c, cell] : cells)
            if (const std::string *s = std::get_if<std::string>(&cell))
                worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), s->c_str(), nullptr);
            else if (const double *n = std::get_if<double>(&cell))
                worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), *n, nullptr);
    worksheet_merge_range(ws, 7, 24, 7, 25, "", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const std::string original = fileBytes(book);

    // The wait message comes first, then an error prompt, then kFailed. The file keeps its bytes,
    // so the fault leaves nothing half-written.
    EXPECT_FALSE(writeBack("7", "8"));
    const auto log = shownLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], kWait);
    EXPECT_EQ(prompts.shown[1].kind, "error");
    EXPECT_EQ(log[2], kFailed);
    EXPECT_EQ(prompts.waitWindowsOpen, 0);
    EXPECT_EQ(fileBytes(book), original);
}

TEST_F(XjWriteBack, TheExampleRosterChangesInTheFiveColumnsOnly)
{
    std::filesystem::copy_file(std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / "xj-roster.xlsx", book);
    prompts.fileChoices = {gbk::fromPath(book)};
    // The example roster's rows 7–31 give 24 table rows.
    ASSERT_TRUE(importRoster(prompts, ini, settings, "7", "31", *table).completed);
    ASSERT_TRUE(adjustSalaryGrades(prompts, settings, *table));
    prompts.shown.clear();
    EXPECT_TRUE(writeBack("7", "31"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));

    // Expected from the adjusted table: row 7 + i holds table row i.
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 24u);
    const Changes expected = writtenFromTable(rows);
    // More than 40 expected cells makes sure the comparison below covers many rows rather than
    // passing on almost nothing.
    ASSERT_GT(expected.size(), 40u);
    const Changes changes = changedCells(before, book);
    // Every changed cell must be an expected one holding its expected value. Expected cells that
    // show no change are checked against the snapshot below.
    for (const auto &[cell, value] : changes) {
        const auto it = expected.find(cell);
        ASSERT_NE(it, expected.end()) << "row " << cell.first << " column " << cell.second << " changed";
        EXPECT_EQ(value, it->second) << "row " << cell.first << " column " << cell.second;
    }
    // A cell that already held its new value shows no change.
    spreadsheet::SpreadsheetSession old;
    old.open(before);
    for (const auto &[cell, value] : expected) {
        if (!changes.contains(cell)) {
            EXPECT_EQ(old.readCellText(cell.first, cell.second), value) << cell.first << "," << cell.second;
        }
    }
}

TEST_F(XjWriteBack, AnXlsRosterIsWrittenAsAnXlsxOneIs)
{
    // LibreOffice's .xls export of the example roster; its row totals are formulas.
    book = dir / "roster.xls";
    before = dir / "before.xls";
    std::filesystem::copy_file(std::filesystem::path(QUVELA_SOURCE_DIR) / "tests/spreadsheet/xls_fixtures/lo_xj_roster.xls",
                               book);
    prompts.fileChoices = {gbk::fromPath(book)};
    ASSERT_TRUE(importRoster(prompts, ini, settings, "7", "31", *table).completed);
    ASSERT_TRUE(adjustSalaryGrades(prompts, settings, *table));
    prompts.shown.clear();
    EXPECT_TRUE(writeBack("7", "31"));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));

    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 24u);
    const Changes expected = writtenFromTable(rows);
    ASSERT_GT(expected.size(), 40u);
    spreadsheet::SpreadsheetSession now;
    now.open(book);
    for (const auto &[cell, value] : changedCells(before, book)) {
        // Q = S + U + V + W and X = Y + Z + AA in each row, and the totals of row 31,
        // hold their new sums.
        if (cell.second == 17 || cell.second == 24) {
            const int r = cell.first;
            int32_t total = 0;
            if (r == 31) {
                for (int row = 7; row <= 30; ++row)
                    total += now.readCellInteger(row, cell.second);
            } else {
                for (int c : cell.second == 17 ? std::vector<int>{19, 21, 22, 23} : std::vector<int>{25, 26, 27})
                    total += now.readCellInteger(r, c);
            }
            EXPECT_EQ(now.readCellInteger(r, cell.second), total) << "row " << r << " column " << cell.second;
            continue;
        }
        const auto it = expected.find(cell);
        ASSERT_NE(it, expected.end()) << "row " << cell.first << " column " << cell.second << " changed";
        EXPECT_EQ(value, it->second) << "row " << cell.first << " column " << cell.second;
    }
    // Reading every expected cell back from the written .xls also covers cells whose value was
    // already there before the write-back.
    for (const auto &[cell, value] : expected)
        EXPECT_EQ(gbk::toUtf8(now.readCellText(cell.first, cell.second)), value) << cell.first << "," << cell.second;
    // The session is ended before the file is copied and written again.
    now.end();

    // Pressing it again writes the same values and changes nothing further.
    std::filesystem::copy_file(book, dir / "first.xls");
    prompts.shown.clear();
    EXPECT_TRUE(writeBack("7", "31"));
    EXPECT_EQ(changedCells(dir / "first.xls", book), Changes{});
}

TEST_F(XjWriteBack, TheListOfDisagreeingNamesStaysShort)
{
    std::vector<SheetRow> imported, renamed;
    // Of the 23 rows, rows 2–23 get new names, so 22 names differ. The message lists sequence
    // numbers 2–21, 20 entries, then a line with the total of 22. Only row 7 is written.
    for (int i = 1; i <= 23; ++i) {
        imported.push_back({6 + i, exampleA(i, "甲" + std::to_string(i))});
        renamed.push_back({6 + i, exampleA(i, i == 1 ? "甲1" : "乙" + std::to_string(i))});
    }
    importAndAdjust(imported, "7", "29");
    writeRoster(book, renamed);
    EXPECT_TRUE(writeBack("7", "29"));
    std::string expected = "message: 以下调资人员因Excel表中的姓名与上表不一致，未回写：";
    for (int i = 2; i <= 21; ++i)
        expected += "\n序号" + std::to_string(i) + " 甲" + std::to_string(i);
    expected += "\n……共22人";
    EXPECT_EQ(shownLog().back(), expected);
    EXPECT_EQ(changedCells(before, book), writtenA(7));
}

// The roster as the clerk's folder holds it: behind a link, read-only, open in another
// program, or written back by a second Quvela at the same time.

TEST_F(XjWriteBack, ThroughASymbolicLinkTheRosterItPointsToIsWritten)
{
    std::filesystem::create_directory(dir / "shared");
    const std::filesystem::path real = dir / "shared" / "roster.xlsx";
    writeRoster(real, {{7, exampleA(1, "张三")}});
    // The import remembers the link's path. After the write-back, book must still be a link, and
    // the target file must hold the figures.
    std::filesystem::create_symlink(real, book);
    prompts.fileChoices = {gbk::fromPath(book)};
    ASSERT_TRUE(importRoster(prompts, ini, settings, "7", "7", *table).completed);
    ASSERT_TRUE(adjustSalaryGrades(prompts, settings, *table));
    prompts.shown.clear();
    std::filesystem::copy_file(real, before);

    EXPECT_TRUE(writeBackRoster(prompts, ini, settings, "7", "7", *table));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{kWait, kSaved}));
    EXPECT_TRUE(std::filesystem::is_symlink(book));
    EXPECT_EQ(changedCells(before, real), writtenA(7));
}

TEST_F(XjWriteBack, AReadOnlyRosterIsRefused)
{
    importAndAdjust({{7, exampleA(1, "张三")}}, "7", "7");
    using std::filesystem::perms;
    // With write permission removed for everyone, the write-back is refused before the wait
    // window. The file's bytes and its permissions stay as they were.
    std::filesystem::permissions(book, perms::owner_read | perms::group_read | perms::others_read);
    const std::string original = fileBytes(book);

    EXPECT_FALSE(writeBack("7", "7"));
    EXPECT_EQ(shownLog(), std::vector<std::string>{
                              "message: 工作簿 roster.xlsx 是只读文件，没有写入。请取消文件的只读属性后再试。"});
    EXPECT_EQ(fileBytes(book), original);
    EXPECT_EQ(std::filesystem::status(book).permissions(), perms::owner_read | perms::group_read | perms::others_read);
}

namespace {

// Excel and WPS keep the user in the system code page after a length byte and again in
// UTF-16 from byte 54; LibreOffice writes a line of fields, the name first.
std::string officeOwnerFile(const std::string &gbkName, const std::u16string &wideName)
{
    // Byte 0 is the name's length in bytes, followed by the name, with spaces up to offset 54.
    // Next come the UTF-16 length in code units, a zero byte and each code unit low byte first,
    // with spaces up to 165 bytes.
    std::string bytes(1, static_cast<char>(gbkName.size()));
    bytes += gbkName;
    bytes.resize(54, ' ');
    bytes += static_cast<char>(wideName.size());
    bytes += '\0';
    for (char16_t unit : wideName)
        bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    bytes.resize(165, ' ');
    return bytes;
}

} // namespace

TEST_F(XjWriteBack, ARosterAnotherProgramHoldsIsWrittenOnlyWhenTheClerkSaysSo)
{
    const struct
    {
        const char *lockFile;
        std::string content;
        const char *holder;
    } cases[] = {
        {"~$roster.xlsx", officeOwnerFile(gbk::fromUtf8("张三"), u"张三"), "WPS 或 Excel 打开（张三）"},
        {"~$roster.xlsx", officeOwnerFile(gbk::fromUtf8("王五"), u""), "WPS 或 Excel 打开（王五）"},
        {"~$roster.xlsx", "", "WPS 或 Excel 打开"},
        {".~lock.roster.xlsx#", "李四,office-pc,lisi,13.12.2026 09:30,file:///home/lisi/roster.xlsx;", "LibreOffice 打开（李四）"},
        {".~lock.roster.xlsx#", ",office-pc,lisi,13.12.2026 09:30,file:///home/lisi/roster.xlsx;", "LibreOffice 打开（lisi）"},
    };
    // The cases are: a UTF-16 name; an empty UTF-16 part, so the code-page name is used; an empty
    // lock file, so no holder is named; a line of fields that starts with a name; and one whose
    // first field is empty, so the third field is used. Each case imports again, so the roster is
    // written afresh.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lockFile + (" " + std::string(c.holder)));
        importAndAdjust({{7, exampleA(1, "张三")}}, "7", "7");
        std::ofstream(dir / c.lockFile, std::ios::binary) << c.content;
        const std::string question = std::string("ask: 工作簿 roster.xlsx 正被 ") + c.holder
            + "。\n现在写入的数据会在该程序保存时被覆盖，请先在该程序中关闭这个工作簿。\n\n仍然写入吗？";

        const std::string original = fileBytes(book);
        prompts.answers = {Answer::No};
        // Answering No returns false after the question alone and leaves the file as it was.
        EXPECT_FALSE(writeBack("7", "7"));
        EXPECT_EQ(shownLog(), std::vector<std::string>{question});
        EXPECT_EQ(fileBytes(book), original);

        prompts.shown.clear();
        prompts.answers = {Answer::Yes};
        EXPECT_TRUE(writeBack("7", "7"));
        EXPECT_EQ(shownLog(), (std::vector<std::string>{question, kWait, kSaved}));
        EXPECT_EQ(changedCells(before, book), writtenA(7));
        // The other program's lock file is its own; ours is gone.
        EXPECT_EQ(fileBytes(dir / c.lockFile), c.content);
        EXPECT_FALSE(std::filesystem::exists(dir / ".~quvela.roster.xlsx#"));
        // The foreign lock file is removed by hand so the next case starts without it.
        std::filesystem::remove(dir / c.lockFile);
    }
}

TEST_F(XjWriteBack, AWriteBackHeldByAnotherOneNamesWhoHoldsIt)
{
    importAndAdjust({{7, exampleA(1, "张三")}}, "7", "7");
    const std::string original = fileBytes(book);
    std::promise<void> taken, done;
    // The other thread takes the roster's write lock and holds it until done is set. Both waits
    // are capped at 30 seconds so a failure cannot hang the test.
    std::thread other([&] {
        GbkString holder;
        auto lock = spreadsheet::RosterWriteLock::tryTake(book, holder);
        taken.set_value();
        done.get_future().wait_for(std::chrono::seconds(30));
    });
    taken.get_future().wait_for(std::chrono::seconds(30));
    // The write-back runs while the lock is held. The lock is released only when the thread's
    // lambda returns, after done is set.
    const bool written = writeBack("7", "7");
    done.set_value();
    other.join();

    EXPECT_FALSE(written);
    ASSERT_EQ(shownLog().size(), 1u);
    // The message names the holder, and in brackets the start time in the form yyyy-mm-dd
    // hh:mm:ss.
    const std::regex held("message: 工作簿 roster\\.xlsx 正在由另一个 Quvela 写入（.+（.*，\\d{4}-\\d\\d-\\d\\d "
                          "\\d\\d:\\d\\d:\\d\\d 起）），请等它完成后再试。");
    EXPECT_TRUE(std::regex_match(shownLog()[0], held)) << shownLog()[0];
    EXPECT_EQ(fileBytes(book), original);

    // Once the other one is done, the write-back goes ahead.
    prompts.shown.clear();
    EXPECT_TRUE(writeBack("7", "7"));
    EXPECT_EQ(changedCells(before, book), writtenA(7));
}

// Two program folders, each with its own table, writing back different rows of one
// roster at the same moment: every write-back that says it saved has its figures in the
// file; without a lock the later save would carry the cells the other read before.
TEST_F(XjWriteBack, TwoWriteBacksAtOnceNeverLoseFigures)
{
    // Each clerk has its own folder, ini, settings and table, as a separate program folder would,
    // and all of them share the one roster file.
    struct Clerk
    {
        TempFolder folder;
        IniFile ini{folder / "xjgz.ini"};
        TXtcs settings;
        std::unique_ptr<xj::XjTable> table = xj::XjTable::open(folder / "xjgz.db");
        ScriptedPrompts prompts;
        bool saved = false;
    };
    writeRoster(book, {{7, exampleA(1, "张三")}, {8, exampleA(2, "李四")}});
    const std::string original = fileBytes(book);
    Clerk clerks[2];
    const char *rows[2] = {"7", "8"};
    for (int i = 0; i < 2; ++i) {
        Clerk &c = clerks[i];
        // ProgramDir is set before LoadXjSettings, and each clerk imports and adjusts only its own
        // row, 7 or 8.
        c.settings.ProgramDir = gbk::fromPath(c.folder.path());
        LoadXjSettings(c.ini, c.settings);
        c.prompts.fileChoices = {gbk::fromPath(book)};
        ASSERT_TRUE(importRoster(c.prompts, c.ini, c.settings, rows[i], rows[i], *c.table).completed);
        ASSERT_TRUE(adjustSalaryGrades(c.prompts, c.settings, *c.table));
    }
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round restores the original bytes before the snapshot, so earlier rounds do not
        // affect what this one sees.
        std::ofstream(book, std::ios::binary | std::ios::trunc) << original;
        std::filesystem::copy_file(book, before, std::filesystem::copy_options::overwrite_existing);
        // The latch releases both threads together, so the two write-backs really overlap.
        std::latch start(2);
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&, i] {
                Clerk &c = clerks[i];
                c.prompts.shown.clear();
                start.arrive_and_wait();
                c.saved = writeBackRoster(c.prompts, c.ini, c.settings, rows[i], rows[i], *c.table);
            });
        }
        for (std::thread &t : threads)
            t.join();
        Changes expected;
        for (int i = 0; i < 2; ++i) {
            // A clerk that saved must have its row's figures in the file. One that did not must
            // have shown the message naming another write-back holding the roster.
            if (clerks[i].saved) {
                const Changes written = writtenA(7 + i);
                expected.insert(written.begin(), written.end());
            } else {
                ASSERT_FALSE(clerks[i].prompts.shown.empty());
                EXPECT_NE(gbk::toUtf8(clerks[i].prompts.shown.back().text).find("正在由另一个 Quvela 写入"),
                          std::string::npos);
            }
        }
        EXPECT_TRUE(clerks[0].saved || clerks[1].saved);
        EXPECT_EQ(changedCells(before, book), expected);
    }
}
