// Writing into a roster whose columns are filled-down formulas: the formulas stay, and
// the results stored beside them are the ones the written figures give. Checked with
// openpyxl (formula texts) and LibreOffice (results), both independent of our reader.

#include "common/errors.h"
#include "libreoffice_values.h"
#include "openpyxl_dump.h"
#include "session_reading.h"
#include "support/temp_folder.h"
#include "zip_parts.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <regex>

namespace quvela::test {
namespace {

// Builds a six-person roster whose D and E columns are shared (filled-down) formulas, writes new
// grades and 10 % figures through a session, and saves. It then checks the saved file three
// independent ways: openpyxl for formula texts, LibreOffice for computed results, and our own
// reader for totals. A shared fixture builds and writes the file in SetUp, and each test inspects
// the saved result. Standalone tests cover error results, spelling out block shared formulas, and
// reading formulas that carry no stored result. Cell positions in the tests are 1-based (row,
// column); libxlsxwriter calls use 0-based indices.
const char kSheetPart[] = "xl/worksheets/sheet1.xml";

// Returns a copy of the worksheet XML, so later reads of the zip cannot change a string taken
// earlier, as with before and after in the fixture.
std::string sheetXml(const std::filesystem::path &file)
{
    std::vector<ZipPart> parts = readZip(file);
    return partData(parts, kSheetPart);
}

// Each column's formula as a fill would have written it in row r.
struct Column
{
    // Column letter, used only to pick the matching expected result and for failure messages.
    const char *letter;
    const char *formula; // with # for the row
};

// Replaces every # with the row number, so "B#+C#+D#" in row 3 gives "B3+C3+D3".
std::string inRow(const char *formula, int row)
{
    return std::regex_replace(std::string(formula), std::regex("#"), std::to_string(row));
}

// Rows 2 to 7 are people: B 岗位工资, C 薪级工资 (written), D the 10 % (a filled-down
// formula, written), E 合计 (filled down), F yearly (each its own formula, reading E),
// G a rounding the engine lacks, H reads only B, I a text. Row 8 sums E.
const Column kColumns[] = {
    {"D", "C#*0.1"},
    {"E", "B#+C#+D#"},
    {"F", "E#*12"},
    {"G", "ROUND(E#/3,0)"},
    {"H", "B#*2"},
    {"I", "IF(E#>1500,\"高\",\"低\")"},
};
constexpr int kFirstRow = 2;
constexpr int kLastRow = 7;

// Computes the result cached beside each formula when the roster is built. For row 2, post 1080
// and grade 206 give ten 20.6 and total 1306.6. 'H' and any other letter fall to post * 2; 'I' is
// never passed here because its result is text.
double stored(const char *letter, double post, double grade)
{
    const double ten = grade * 0.1;
    const double total = post + grade + ten;
    switch (letter[0]) {
    case 'D':
        return ten;
    case 'E':
        return total;
    case 'F':
        return total * 12;
    case 'G':
        return std::nearbyint(total / 3);
    default:
        return post * 2;
    }
}

// Writes a plain workbook with libxlsxwriter, then edits its sheet XML so that D2:D7 and E2:E7
// become shared formula groups 0 and 1. The edited parts are written to file.
void makeRoster(const std::filesystem::path &file)
{
    const auto plain = file.parent_path() / "plain.xlsx";
    double totalSum = 0;
    {
        lxw_workbook *book = workbook_new(plain.string().c_str());
        lxw_worksheet *sheet = workbook_add_worksheet(book, "花名册");
        // Nine headings fill row 1, columns A to I.
        const char *headings[] = {"姓名", "岗位工资", "薪级工资", "10%", "合计", "全年", "三分", "双倍", "档"};
        for (lxw_col_t c = 0; c < 9; ++c)
            worksheet_write_string(sheet, 0, c, headings[c], nullptr);
        const char *names[] = {"尹士", "李四", "王五", "赵六", "钱七", "孙八"};
        for (int row = kFirstRow; row <= kLastRow; ++row) {
            // libxlsxwriter rows are 0-based, so sheet row 2 is index 1.
            const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
            // Row 7 gives post 1280 and grade 271, a total of 1578.1 above 1500. Row 2's total is
            // 1306.6, below it.
            const double post = 1000 + 40 * row;
            const double grade = 180 + 13 * row;
            worksheet_write_string(sheet, r, 0, names[row - kFirstRow], nullptr);
            worksheet_write_number(sheet, r, 1, post, nullptr);
            worksheet_write_number(sheet, r, 2, grade, nullptr);
            for (lxw_col_t c = 0; c < 6; ++c) {
                const std::string formula = "=" + inRow(kColumns[c].formula, row);
                // I's formula yields text, so its cached result is written as a string rather than
                // a number.
                if (kColumns[c].letter[0] == 'I')
                    worksheet_write_formula_str(sheet, r, 8, formula.c_str(), nullptr,
                                                stored("E", post, grade) > 1500 ? "高" : "低");
                else
                    worksheet_write_formula_num(sheet, r, 3 + c, formula.c_str(), nullptr,
                                                stored(kColumns[c].letter, post, grade));
            }
            totalSum += stored("E", post, grade);
        }
        // 0-based row 7, column 4 is E8. Its cached value is the sum of the six cached totals.
        worksheet_write_formula_num(sheet, kLastRow, 4, "=SUM(E2:E7)", nullptr, totalSum);
        // ASSERT in a void function only returns from makeRoster, so the test body would still run
        // against a missing file.
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    // The temporary plain workbook is read into memory and removed before the shared-formula edit.
    std::vector<ZipPart> parts = readZip(plain);
    std::filesystem::remove(plain);
    // D and E as Excel stores filled-down columns: one shared formula each.
    std::string &sheet = partData(parts, kSheetPart);
    // The group number becomes the si index, so D's cells share si 0 and E's share si 1.
    for (const auto &[letter, group] : {std::pair{"D", 0}, std::pair{"E", 1}}) {
        const Column &column = letter[0] == 'D' ? kColumns[0] : kColumns[1];
        for (int row = kFirstRow; row <= kLastRow; ++row) {
            // Each row's own formula element must already be in the XML. A missing one stops the
            // edit with the formula text as the message.
            const std::string own = "<f>" + inRow(column.formula, row) + "</f>";
            const std::size_t at = sheet.find(own);
            ASSERT_NE(at, std::string::npos) << own;
            const std::string si = std::to_string(group);
            // Only the first row of a group carries the ref range and the formula text. Every
            // later row gets an empty shared marker with the same si.
            const std::string shared = row == kFirstRow
                ? "<f t=\"shared\" ref=\"" + std::string(letter) + "2:" + letter + "7\" si=\"" + si + "\">"
                    + inRow(column.formula, row) + "</f>"
                : "<f t=\"shared\" si=\"" + si + "\"/>";
            sheet.replace(at, own.size(), shared);
        }
    }
    writeZip(file, parts);
}

double numberOf(const std::string &text)
{
    // An empty text counts as 0. Any other non-numeric text makes std::stod throw.
    return text.empty() ? 0 : std::stod(text);
}

struct WriteBack
{
    int row;
    int column;
    // Written through writeCellInteger with 1-based row and column, so column 3 is C and 4 is D.
    int32_t value;
};

// New grades for rows 2 to 6 (row 7 is left as it was), a new 10 % in D2, the first cell
// of its filled-down formula, and in D4, one of its other cells.
const WriteBack kWriteBack[] = {
    {2, 3, 300}, {3, 3, 310}, {4, 3, 320}, {5, 3, 330}, {6, 3, 340}, {2, 4, 30}, {4, 4, 32},
};

// Linear scan of kWriteBack, used to tell written cells from formula cells.
bool isWritten(int row, int column)
{
    for (const WriteBack &w : kWriteBack) {
        if (w.row == row && w.column == column)
            return true;
    }
    return false;
}

class FormulaWriteBack : public testing::Test
{
protected:
    // Records the sheet XML before and after one session that applies every write-back and saves.
    void SetUp() override
    {
        makeRoster(file);
        before = sheetXml(file);
        auto session = openWorkbook(file);
        for (const WriteBack &w : kWriteBack)
            session->writeCellInteger(w.row, w.column, w.value);
        session->closeWithSave();
        after = sheetXml(file);
    }

    TempFolder folder;
    // Declared after folder, so folder already exists when this path is formed from it.
    std::filesystem::path file = folder / "roster.xlsx";
    std::string before;
    std::string after;
};

// Walks D to I (1-based 4 to 9) in every person row. Written cells must now be plain numbers, and
// every other cell must keep its exact formula text.
TEST_F(FormulaWriteBack, EveryFormulaKeepsItsTextForOpenpyxl)
{
    const OpenpyxlDump dump = dumpWithOpenpyxl(file, "formulas");
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        for (int c = 0; c < 6; ++c) {
            const int column = 4 + c;
            const DumpedCell &cell = dump.cells.at({0, row, column});
            if (isWritten(row, column)) {
                EXPECT_EQ(cell.kind, "n") << kColumns[c].letter << row;
                continue;
            }
            EXPECT_EQ(cell.kind, "f") << kColumns[c].letter << row;
            EXPECT_EQ(cell.value, "=" + inRow(kColumns[c].formula, row)) << kColumns[c].letter << row;
        }
    }
    // Row 8, column 5 is E8, the total of the E column.
    EXPECT_EQ(dump.cells.at({0, 8, 5}).value, "=SUM(E2:E7)");
    // The filled-down 10 % carries on from D3, which now heads the group.
    EXPECT_NE(cellXml(after, "D3").find("<f t=\"shared\" ref=\"D3:D7\" si=\"0\">C3*0.1</f>"), std::string::npos)
        << cellXml(after, "D3");
    // D5, below the written D4, must still point at group 0.
    EXPECT_NE(cellXml(after, "D5").find("<f t=\"shared\" si=\"0\"/>"), std::string::npos);
}

TEST_F(FormulaWriteBack, StoredResultsAreLibreOfficesResults)
{
    const auto computed = valuesByLibreOffice(file);
    // Without LibreOffice the comparison is skipped, not failed.
    if (!computed)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: stored results not compared";
    const OpenpyxlDump stored = dumpWithOpenpyxl(file, "values");
    int compared = 0;
    // Covers the person rows and row 8, columns D to I.
    for (int row = kFirstRow; row <= kLastRow + 1; ++row) {
        for (int column = 4; column <= 9; ++column) {
            // Letter and row text, used only to label failures.
            const std::string reference = std::string(1, static_cast<char>('A' + column - 1)) + std::to_string(row);
            const auto cell = stored.cells.find({0, row, column});
            // computed is 0-based by row and column. Cells past its extent count as empty.
            const std::string libreOffice = static_cast<std::size_t>(row - 1) < computed->size()
                    && static_cast<std::size_t>(column - 1) < (*computed)[row - 1].size()
                ? (*computed)[row - 1][column - 1]
                : std::string();
            // A cell openpyxl does not report must also be empty in LibreOffice's output, as D8
            // and F8 to I8 are.
            if (cell == stored.cells.end()) {
                EXPECT_EQ(libreOffice, "") << reference;
                continue;
            }
            // Text results compare exactly, and numbers within 1e-9, with empty text counting as
            // 0.
            if (cell->second.kind == "s")
                EXPECT_EQ(cell->second.value, libreOffice) << reference;
            else
                EXPECT_NEAR(numberOf(cell->second.value), numberOf(libreOffice), 1e-9) << reference;
            ++compared;
        }
    }
    // 36 person cells plus E8 can be compared, so at least 30 guards against most cells silently
    // going missing.
    EXPECT_GE(compared, 30);
}

TEST_F(FormulaWriteBack, OurReaderSeesTotalsThatAgreeWithTheWrittenFigures)
{
    const auto session = openWorkbook(file);
    double sum = 0;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        // Recomputes each total from B, C and D as our reader sees them. Written D cells count as
        // written, not as C * 0.1.
        const double total = numberOf(cellUtf8(*session, row, 2)) + numberOf(cellUtf8(*session, row, 3))
            + numberOf(cellUtf8(*session, row, 4));
        EXPECT_NEAR(numberOf(cellUtf8(*session, row, 5)), total, 1e-9) << "E" << row;
        EXPECT_NEAR(numberOf(cellUtf8(*session, row, 6)), total * 12, 1e-9) << "F" << row;
        EXPECT_EQ(cellUtf8(*session, row, 9), total > 1500 ? "高" : "低") << "I" << row;
        sum += total;
    }
    EXPECT_EQ(cellUtf8(*session, 2, 4), "30");
    // C3 was written as 310, and the shared D formula from D3 gives 31.
    EXPECT_NEAR(numberOf(cellUtf8(*session, 3, 4)), 31, 1e-9) << "D3 = C3*0.1 from the new grade";
    EXPECT_NEAR(numberOf(cellUtf8(*session, 8, 5)), sum, 1e-9);
}

// H reads only B, which is never written. Its XML must stay identical and non-empty, so the
// comparison cannot pass trivially.
TEST_F(FormulaWriteBack, FormulasWhoseInputsDidNotChangeStayByteForByte)
{
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        const std::string h = "H" + std::to_string(row);
        EXPECT_EQ(cellXml(after, h), cellXml(before, h));
        EXPECT_FALSE(cellXml(before, h).empty());
    }
    // Row 7 was not written: everything in it reads only its own row.
    for (const char *reference : {"D7", "E7", "F7", "G7", "I7"})
        EXPECT_EQ(cellXml(after, reference), cellXml(before, reference)) << reference;
    // E2 reads C2 and D2, both written, so its stored result must change.
    EXPECT_NE(cellXml(after, "E2"), cellXml(before, "E2"));
}

TEST_F(FormulaWriteBack, TheWorkbookStillAsksForRecalculation)
{
    std::vector<ZipPart> parts = readZip(file);
    // The saved workbook must keep fullCalcOnLoad set, so applications that honour it recompute on
    // open.
    EXPECT_NE(partData(parts, "xl/workbook.xml").find("fullCalcOnLoad=\"1\""), std::string::npos);
}

// A formula whose new result is an error keeps it as an error, readable as such by the
// check of the new file, by openpyxl and by the next read, and one that catches the
// error computes past it.
TEST(FormulaWrite, AnErrorResultIsStoredAsAnError)
{
    // Written values: A1 becomes 7, so B1 divides by zero. C1 catches that and gives 0, and D1
    // looks up 7, which is absent from F1:G2.
    TempFolder folder;
    HandWorkbook book;
    book.sheets.push_back(
        {"表", "worksheets/sheet1.xml",
         worksheetXml("<row r=\"1\"><c r=\"A1\"><v>5</v></c><c r=\"B1\"><f>1/(A1-7)</f><v>-0.5</v></c>"
                      "<c r=\"C1\"><f>IFERROR(B1,0)</f><v>-0.5</v></c>"
                      "<c r=\"D1\"><f>VLOOKUP(A1,F1:G2,2,0)</f><v>50</v></c>"
                      "<c r=\"F1\"><v>5</v></c><c r=\"G1\"><v>50</v></c></row>")});
    book.write(folder / "errors.xlsx");
    {
        auto session = openWorkbook(folder / "errors.xlsx");
        session->writeCellInteger(1, 1, 7);
        session->closeWithSave();
    }
    const std::string sheet = sheetXml(folder / "errors.xlsx");
    // An error result is stored with t="e" and the error text as its value.
    EXPECT_EQ(cellXml(sheet, "B1"), "<c r=\"B1\" t=\"e\"><f>1/(A1-7)</f><v>#DIV/0!</v></c>");
    EXPECT_EQ(cellXml(sheet, "C1"), "<c r=\"C1\"><f>IFERROR(B1,0)</f><v>0</v></c>");
    EXPECT_EQ(cellXml(sheet, "D1"), "<c r=\"D1\" t=\"e\"><f>VLOOKUP(A1,F1:G2,2,0)</f><v>#N/A</v></c>");
    const OpenpyxlDump dump = dumpWithOpenpyxl(folder / "errors.xlsx", "values");
    // Column 2 is B and column 4 is D.
    EXPECT_EQ(dump.cells.at({0, 1, 2}).value, "#DIV/0!");
    EXPECT_EQ(dump.cells.at({0, 1, 4}).value, "#N/A");
    const auto session = openWorkbook(folder / "errors.xlsx");
    EXPECT_EQ(cellUtf8(*session, 1, 2), "#DIV/0!");
}

// A filled-down block (more than one column) whose first cell is written: each other
// cell gets its formula written out.
TEST(FormulaWrite, ABlockGroupIsSpelledOutCellByCell)
{
    // C1:D2 is one shared group. Each cell shifts the relative B column by its offset while $A
    // stays, so D1 reads $A1+C1.
    TempFolder folder;
    HandWorkbook book;
    book.sheets.push_back(
        {"表", "worksheets/sheet1.xml",
         worksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c>"
                      "<c r=\"C1\"><f t=\"shared\" ref=\"C1:D2\" si=\"0\">$A1+B1</f><v>3</v></c>"
                      "<c r=\"D1\"><f t=\"shared\" si=\"0\"/><v>3</v></c></row>"
                      "<row r=\"2\"><c r=\"A2\"><v>10</v></c><c r=\"B2\"><v>20</v></c>"
                      "<c r=\"C2\"><f t=\"shared\" si=\"0\"/><v>30</v></c>"
                      "<c r=\"D2\"><f t=\"shared\" si=\"0\"/><v>40</v></c></row>")});
    book.write(folder / "block.xlsx");
    {
        auto session = openWorkbook(folder / "block.xlsx");
        // Writing C1, the group's first cell, turns it into a plain number. Writing A1 = 5 changes
        // D1's input.
        session->writeCellInteger(1, 3, 99);
        session->writeCellInteger(1, 1, 5);
        session->closeWithSave();
    }
    const std::string sheet = sheetXml(folder / "block.xlsx");
    EXPECT_EQ(cellXml(sheet, "C1"), "<c r=\"C1\"><v>99</v></c>");
    // D1 becomes 5 + 99 = 104. C2 and D2 keep 30 and 40 because none of their inputs changed.
    EXPECT_EQ(cellXml(sheet, "D1"), "<c r=\"D1\"><f>$A1+C1</f><v>104</v></c>");
    EXPECT_EQ(cellXml(sheet, "C2"), "<c r=\"C2\"><f>$A2+B2</f><v>30</v></c>");
    EXPECT_EQ(cellXml(sheet, "D2"), "<c r=\"D2\"><f>$A2+C2</f><v>40</v></c>");
    const OpenpyxlDump dump = dumpWithOpenpyxl(folder / "block.xlsx", "formulas");
    EXPECT_EQ(dump.cells.at({0, 1, 4}).value, "=$A1+C1");
    EXPECT_EQ(dump.cells.at({0, 2, 4}).value, "=$A2+C2");
}

// Wraps the given cells after A1 = 900 and an inline text B1, all in row 1.
std::string noResultBook(const std::string &formulaCells)
{
    return worksheetXml("<row r=\"1\"><c r=\"A1\"><v>900</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>张三</t></is></c>"
                        + formulaCells + "</row>");
}

struct ReadCase
{
    const char *cells;
    int column;
    // The expected read in UTF-8.
    const char *expected; // nullptr: a message naming the cell
};

class FormulaWithoutResult : public testing::TestWithParam<ReadCase>
{
};

// With an expected value, the read must match it and the row's last column must be E. Without one,
// the read must throw a QuvelaError whose message names the cell, contains the fixed save phrase,
// and names OFFSET when the formula uses it.
TEST_P(FormulaWithoutResult, ReadsAsComputedOrSaysSo)
{
    const ReadCase &c = GetParam();
    TempFolder folder;
    HandWorkbook book;
    book.sheets.push_back({"表", "worksheets/sheet1.xml", noResultBook(c.cells)});
    book.write(folder / "noresult.xlsx");
    const auto session = openWorkbook(folder / "noresult.xlsx");
    if (c.expected) {
        EXPECT_EQ(cellUtf8(*session, 1, c.column), c.expected) << c.cells;
        EXPECT_EQ(session->lastColumn(1), 5) << c.cells;
        return;
    }
    try {
        cellUtf8(*session, 1, c.column);
        ADD_FAILURE() << "read without a message: " << c.cells;
    } catch (const QuvelaError &e) {
        // Messages come in GBK and are converted to UTF-8 before searching.
        const std::string message = gbk::toUtf8(e.message());
        EXPECT_NE(message.find("单元格 " + std::string(1, static_cast<char>('A' + c.column - 1)) + "1"), std::string::npos)
            << message;
        EXPECT_NE(message.find("保存一次"), std::string::npos) << message;
        if (std::string(c.cells).find("OFFSET") != std::string::npos) {
            EXPECT_NE(message.find("OFFSET"), std::string::npos) << message;
        }
    }
}

// 900 * 0.1 = 90 and 900 + 90 = 990. A shared $A1*2 gives 1800 in E1. ROUND(900/7, 0) =
// ROUND(128.57) = 129. OFFSET, an external book reference, and the C1/E1 cycle must each raise a
// message naming the cell read.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaWithoutResult,
    testing::Values(
        ReadCase{"<c r=\"C1\"><f>A1*0.1</f></c><c r=\"E1\"><f>A1+C1</f></c>", 5, "990"},
        ReadCase{"<c r=\"C1\"><f>A1*0.1</f></c><c r=\"E1\"><f>A1+C1</f></c>", 3, "90"},
        ReadCase{"<c r=\"C1\" t=\"str\"><f>B1&amp;\"同志\"</f></c><c r=\"E1\"><v>1</v></c>", 3, "张三同志"},
        ReadCase{"<c r=\"C1\"><f t=\"shared\" ref=\"C1:E1\" si=\"3\">$A1*2</f></c>"
                 "<c r=\"D1\"><f t=\"shared\" si=\"3\"/></c><c r=\"E1\"><f t=\"shared\" si=\"3\"/></c>",
                 5, "1800"},
        ReadCase{"<c r=\"C1\"><f>ROUND(A1/7,0)</f></c><c r=\"E1\"><v>1</v></c>", 3, "129"},
        ReadCase{"<c r=\"C1\"><f>OFFSET(A1,0,0)</f></c><c r=\"E1\"><v>1</v></c>", 3, nullptr},
        ReadCase{"<c r=\"C1\"><f>[1]工资!A1</f></c><c r=\"E1\"><f>C1+1</f></c>", 5, nullptr},
        ReadCase{"<c r=\"C1\"><f>E1+1</f></c><c r=\"E1\"><f>C1+1</f></c>", 5, nullptr}));

// A fixture saved by openpyxl, whose formula cells carry no stored results.
const std::filesystem::path kNoResults =
    std::filesystem::path(QUVELA_SOURCE_DIR) / "tests/spreadsheet/formula_fixtures/openpyxl_no_results.xlsx";

// openpyxl stores formulas without results; our reader computes them as LibreOffice does,
// and names the cell of the one it cannot compute.
TEST(FormulaWithoutResult, AScriptWrittenRosterReadsAsLibreOfficeComputesIt)
{
    const auto session = openWorkbook(kNoResults);
    std::vector<std::vector<std::string>> ours;
    // Reads five rows by seven columns. Only column G may fail, and its message must name G and
    // the row. The failure is recorded as "?".
    for (int row = 1; row <= 5; ++row) {
        auto &line = ours.emplace_back();
        for (int column = 1; column <= 7; ++column) {
            try {
                line.push_back(cellUtf8(*session, row, column));
            } catch (const QuvelaError &e) {
                EXPECT_EQ(column, 7) << gbk::toUtf8(e.message());
                EXPECT_NE(gbk::toUtf8(e.message()).find("单元格 G" + std::to_string(row)), std::string::npos);
                line.push_back("?");
            }
        }
    }
    // D2 and F2 pin our own results before, and whatever the outcome of, the LibreOffice
    // comparison.
    EXPECT_EQ(ours[1][3], "27.3");
    EXPECT_EQ(ours[1][5], "张三同志");
    const auto computed = valuesByLibreOffice(kNoResults);
    if (!computed)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: values not compared";
    // Column G is left out of the comparison. Row 1, column A and column F compare as text, and
    // other non-empty cells compare as numbers within 1e-9.
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 6; ++column) {
            const std::string theirs = static_cast<std::size_t>(column - 1) < (*computed)[row - 1].size()
                ? (*computed)[row - 1][column - 1]
                : std::string();
            const std::string &mine = ours[row - 1][column - 1];
            if (row > 1 && column > 1 && column != 6 && !mine.empty())
                EXPECT_NEAR(std::stod(mine), std::stod(theirs), 1e-9) << row << "," << column;
            else
                EXPECT_EQ(mine, theirs) << row << "," << column;
        }
    }
}

TEST(FormulaWithoutResult, AWriteStoresTheResultsOfWhatItChanged)
{
    TempFolder folder;
    const auto file = folder / "roster.xlsx";
    std::filesystem::copy_file(kNoResults, file);
    {
        auto session = openWorkbook(file);
        // Writing C3 = 300 gives D3 = 30, and with B3 gives E3 = 1010. G3 is ROUND(1010/3, 0) =
        // ROUND(336.67) = 337.
        session->writeCellInteger(3, 3, 300);
        session->closeWithSave();
    }
    const std::string sheet = sheetXml(file);
    EXPECT_EQ(cellXml(sheet, "D3"), "<c r=\"D3\"><f>C3*0.1</f><v>30</v></c>");
    EXPECT_EQ(cellXml(sheet, "E3"), "<c r=\"E3\"><f>B3+C3+D3</f><v>1010</v></c>");
    EXPECT_EQ(cellXml(sheet, "G3"), "<c r=\"G3\"><f>ROUND(E3/3,0)</f><v>337</v></c>");
    // Row 2 reads nothing written: as openpyxl left it.
    EXPECT_EQ(cellXml(sheet, "E2"), "<c r=\"E2\"><f>B2+C2+D2</f><v></v></c>");
    // E5 depends on E2, whose stored result is still empty, so the reader has to compute E2 to get
    // the total.
    const auto session = openWorkbook(file);
    // 1230.3 + 1010 + 938.7
    EXPECT_EQ(cellUtf8(*session, 5, 5), "3179");
}

} // namespace
} // namespace quvela::test
