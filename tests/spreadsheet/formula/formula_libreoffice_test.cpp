// The formula engine against a real spreadsheet program: a table of formulas, a few per
// function and per rule of conversion, is written into a workbook (by libxlsxwriter,
// not by us), LibreOffice opens it recalculating everything and saves it, and every
// value the engine computes must be the value LibreOffice stored. Once for each date
// system.

#include "spreadsheet/formula/formula_engine.h"
#include "session_reading.h"
#include "spreadsheet/xls/xls_reader.h"
#include "spreadsheet/xlsx/xlsx_workbook.h"
#include "support/temp_folder.h"
#include "zip_parts.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdlib>

namespace quvela::test {
namespace {

using spreadsheet::CellPosition;
using spreadsheet::CellValue;

// 名册: A1:A4 figures (A5 empty), B1:B5 names and a text spelling a number, C1 a text,
// C5 0; D1:D4 dates. 等级 表: A1:A4 wage floors, B1:B4 grades.
// Where LibreOffice departs from Excel, Excel is what the engine follows, and the table
// leaves the case out (the engine's own tables hold it): LibreOffice has no logical
// cells (TRUE is the number 1 there, in sums and joined to text), does not count the
// fictitious 29 February 1900 (serials before March 1900 are one off), spells exponents
// with three digits, takes no text as a number inside SUM and AVERAGE, lets texts grow
// past 32,767 characters, and answers some errors with #VALUE! where Excel gives #REF!,
// #NUM! or #DIV/0! (VLOOKUP past the table, INDEX past the range, DATEDIF backwards,
// FLOOR to 0), and DATE(124,1,1) is the year 124 to it, 2024 to Excel.
const char *const kSheets[] = {"名册", "等级 表"};

const char *const kFormulas[] = {
    // operators and conversions
    "A1+A2*A3-A4/8", "-A1^2", "2^3^2", "A1%", "10%%*A4", "A4*-10%", "1E3+A1", "(A1+A2)/0", "A5+1", "A5&\"x\"",
    "B3+1", "\"1,234\"+1", "\" 12 \"+1", "\"10%\"+1", "\"2024-01-05\"+0", "\"abc\"+1", "C1+1", "TRUE*5",
    "\"a\"=\"A\"", "\"a\"<\"B\"", "1<\"a\"", "\"1\"=1", "0.1+0.2=0.3", "A5=0", "A5=\"\"",
    "0.1+0.2-0.3", "A1<>A2", "A4>=1260", "B1&B2", "A1&\"元\"", "1/3&\"\"", "2/3*1000000&\"\"", "(0.1+0.2)&\"\"",
    "123456789012345&\"\"", "-1.5E-7&\"\"", "0.0001&\"\"", "C1&B1",
    "A1:A4", "SUM(应发)", "A4*税率", "'等级 表'!A2+名册!A1", "SUM(A:A)", "SUM(1:2)",
    // SUM, COUNT, COUNTA, COUNTBLANK, AVERAGE, MAX, MIN, PRODUCT
    "SUM(A1:A5)", "SUM(A1:C5)", "SUM(A1,B3,C1)", "SUM(0.1,0.2,-0.3)", "COUNT(A1:C5)",
    "COUNT(A1:A5,\"3\",\"x\")", "COUNTA(A1:C5)", "COUNTA(A5,B5)", "COUNTBLANK(A1:C5)", "AVERAGE(A1:A5)",
    "AVERAGE(B1:B2)", "MAX(A1:A5)", "MIN(A1:A5)", "MAX(B1:B5)", "MIN(5,A5)", "MAX(-1,B5)",
    "PRODUCT(A1:A2)",
    // SUMPRODUCT, SUBTOTAL
    "SUMPRODUCT(A1:A2,A1:A2)", "SUMPRODUCT((B1:B5=\"张三\")*A1:A5)", "SUMPRODUCT((A1:A4>0)*(A1:A4))",
    "SUMPRODUCT(--(B1:B5<>\"\"))", "SUMPRODUCT(A1:A2,A1:A3)", "SUMPRODUCT(B1:B2)", "SUMPRODUCT({1,2},{3,4})",
    "SUBTOTAL(9,A1:A5)", "SUBTOTAL(109,A1:A5)", "SUBTOTAL(1,A1:A2)", "SUBTOTAL(2,A1:C5)", "SUBTOTAL(3,B1:B5)",
    "SUBTOTAL(4,A1:A5)", "SUBTOTAL(5,A1:A5)", "SUBTOTAL(6,A1:A2)", "SUBTOTAL(7,A1:A2)", "SUBTOTAL(8,A1:A2)",
    "SUBTOTAL(10,A1:A2)", "SUBTOTAL(11,A1:A2)", "SUBTOTAL(9,A1:A4,A2)",
    // criteria
    "SUMIF(A1:A5,\">0\")", "SUMIF(B1:B5,\"张三\",A1:A5)", "SUMIF(B1:B5,\"张*\",A1:A5)", "COUNTIF(B1:B5,\"张*\")",
    "COUNTIF(B1:B5,\"张?\")", "COUNTIF(B1:B5,\"*三*\")", "COUNTIF(A1:A5,\"<>\")", "COUNTIF(A1:A5,\">=13.5\")",
    "COUNTIF(A1:A5,12.5)", "COUNTIF(A1:A5,\"12.5\")", "COUNTIF(B1:B5,\"职员\")", "COUNTIF(B1:B5,\"<>职员\")",
    "COUNTIF(A1:A5,\"<>1260\")", "COUNTIF(C1:C5,TRUE)", "COUNTIF(A:A,\">0\")", "COUNTIF(A1:A5,\"\")",
    "SUMIFS(A1:A5,B1:B5,\"张*\",A1:A5,\">0\")", "COUNTIFS(B1:B5,\"<>职员\",A1:A5,\"<0\")",
    "AVERAGEIF(A1:A5,\">0\")", "AVERAGEIF(B1:B5,\"李四\",A1:A5)", "AVERAGEIF(A1:A5,\">5000\")",
    // rounding and arithmetic functions
    "ROUND(2.675,2)", "ROUND(-2.5,0)", "ROUND(1234.5,-2)", "ROUND(0.285,2)", "ROUND(1.005,2)", "ROUND(A4*0.1,0)",
    "ROUND(A3,0)", "ROUND(999.5,0)", "ROUNDUP(2.001,2)", "ROUNDUP(-2.001,2)", "ROUNDUP(1.2,-1)",
    "ROUNDDOWN(2.679,2)", "ROUNDDOWN(-2.679,2)", "TRUNC(-3.7)", "TRUNC(8.96,1)", "INT(-0.5)", "INT(A3)",
    "ABS(A3)", "MOD(-7,3)", "MOD(7,-3)", "MOD(7,0)", "MOD(5.5,1)", "CEILING(2.5,1)", "CEILING(-2.5,-2)",
    "CEILING(12.34,0.1)", "FLOOR(-2.5,2)", "FLOOR(12.36,0.1)", "N(A1)", "N(B1)", "N(C1)",
    // logic
    "IF(A1>12,A4,0)", "IF(A1>100,1)", "IF(A1<100,1)", "IF(A1,,1)", "IF(A5,1,2)", "IF(B1,1,2)",
    "IF(AND(A1>0,A2>0),\"是\",\"否\")", "IF(OR(A1>100,A2>100),\"是\",\"否\")", "SUM(IF(A1>0,A1:A2,0))",
    "IFERROR(1/0,5)", "IFERROR(2,5)", "_xlfn.IFNA(VLOOKUP(1,A1:B2,2,0),5)", "_xlfn.IFNA(1/0,5)", "AND(TRUE,1)", "AND(A1:A2)",
    "AND(B1:B2)", "OR(A5,0)", "NOT(A1)", "NOT(0)", "ISBLANK(A5)", "ISBLANK(\"\")", "ISNUMBER(A1)", "ISNUMBER(B3)",
    "ISTEXT(B3)", "ISTEXT(A5)", "ISERROR(1/0)", "ISERROR(1)",
    // lookups
    "VLOOKUP(3500,'等级 表'!A1:B4,2)", "VLOOKUP(8000,'等级 表'!A:B,2)", "VLOOKUP(99999,'等级 表'!A1:B4,2)",
    "VLOOKUP(-1,'等级 表'!A1:B4,2)", "VLOOKUP(3000,'等级 表'!A1:B4,2,FALSE)", "VLOOKUP(3500,'等级 表'!A1:B4,2,0)",
    "VLOOKUP(\"李*\",B1:B5,1,0)", "VLOOKUP(\"张三丰\",B1:C5,2,0)",
    "VLOOKUP(\"12\",B1:B5,1,0)", "VLOOKUP(12,B1:B5,1,0)", "HLOOKUP(12.5,A1:C2,2,0)", "INDEX(A1:A5,4)",
    "INDEX(A1:C5,1,2)", "INDEX(A1:C1,2)", "SUM(INDEX(A1:C5,0,1))", "INDEX({1,2;3,4},2,2)",
    "MATCH(\"李四\",B1:B5,0)", "MATCH(\"李*\",B1:B5,0)", "MATCH(4000,'等级 表'!A1:A4)", "MATCH(-5,'等级 表'!A1:A4)",
    "MATCH(4000,{9000,5000,3000,0},-1)", "INDEX('等级 表'!B1:B4,MATCH(5000,'等级 表'!A1:A4,0))",
    "CHOOSE(2,\"a\",\"b\")", "CHOOSE(3,\"a\",\"b\")", "SUM(CHOOSE(1,A1:A2,B1))",
    // texts
    "TEXT(1234.567,\"#,##0.00\")", "TEXT(0.256,\"0.0%\")", "TEXT(-1234.5,\"0\")", "TEXT(12,\"000\")",
    "TEXT(1234567,\"#,##0\")", "TEXT(3.5,\"0.00元\")", "TEXT(-3.5,\"0.00;(0.00)\")", "TEXT(1234.5,\"General\")",
    "TEXT(1500000,\"0.0,,\")", "TEXT(D1,\"yyyy年m月d日\")", "TEXT(D1,\"yyyy-mm-dd\")", "TEXT(D1,\"yyyy/m/d\")",
    "TEXT(D2,\"hh:mm\")", "TEXT(D2,\"yyyy-mm-dd hh:mm:ss\")", "TEXT(\"abc\",\"0.00\")", "VALUE(\"1,234.5\")",
    "VALUE(\"abc\")", "VALUE(B3)", "LEN(\"张三丰\")", "LEN(B5)", "LEN(A1)", "LEN(A5)", "LEN(1/3)", "LEFT(B5,2)",
    "LEFT(B5)", "LEFT(B5,9)", "RIGHT(B5,2)", "MID(B5,2,1)", "MID(B5,4,1)", "MID(\"abcdef\",3,2)",
    "TRIM(\"  a   b  \")", "CONCATENATE(B1,\"同志\",A1)", "SUBSTITUTE(\"a-b-c\",\"-\",\"+\")",
    "SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", "FIND(\"三\",B5)", "FIND(\"b\",\"abcb\",3)", "FIND(\"B\",\"abc\")",
    "REPT(\"*\",3)",
    // dates
    "DATE(2024,1,31)", "DATE(2024,14,1)", "DATE(2024,0,1)", "DATE(2024,3,0)",
    "YEAR(D1)", "MONTH(D1)", "DAY(D1)", "YEAR(\"2024-05-06\")", "DATEDIF(D3,D4,\"Y\")",
    "DATEDIF(D3,D4,\"M\")", "DATEDIF(D3,D4,\"D\")", "DATEDIF(D3,D4,\"YM\")", "DATEDIF(D3,D4,\"YD\")",
    "EDATE(DATE(2024,1,31),1)", "EDATE(DATE(2024,3,31),-1)", "EDATE(D1,6)",
};

// Array formulas ({=...}): the engine gets them as the workbook readers hand them over.
const char *const kArrayFormulas[] = {
    "SUM(A1:A4*A1:A4)", "SUM(IF(A1:A4>0,A1:A4))", "SUM((B1:B5=\"张三\")*A1:A5)", "MAX(IF(B1:B5=\"李四\",A1:A5))",
    "SUM(IF(ISNUMBER(A1:A5),1,0))",
};

constexpr int kFirstFormulaRow = 10;
constexpr int kFormulaColumn = 8; // H

CellValue number(double n)
{
    CellValue v;
    v.type = CellValue::Type::Number;
    v.number = n;
    return v;
}

CellValue text(const char *t)
{
    CellValue v;
    v.type = CellValue::Type::Text;
    v.text = t;
    return v;
}

struct DataCell
{
    int sheet;
    int row;
    int column;
    CellValue value;
};

// Dates as serials of the 1900 system; in the 1904 system they are 1462 days smaller.
std::vector<DataCell> data(bool dates1904)
{
    const double shift = dates1904 ? 1462 : 0;
    std::vector<DataCell> cells = {
        {0, 1, 1, number(12.5)}, {0, 2, 1, number(13.5)}, {0, 3, 1, number(-3.7)}, {0, 4, 1, number(1260)},
        {0, 1, 2, text("张三")}, {0, 2, 2, text("李四")}, {0, 3, 2, text("12")}, {0, 4, 2, text("职员")},
        {0, 5, 2, text("张三丰")}, {0, 1, 3, text("是")}, {0, 5, 3, number(0)},
        {0, 1, 4, number(45000 - shift)}, {0, 2, 4, number(45000.75 - shift)},
        {0, 3, 4, number(43845 - shift)}, {0, 4, 4, number(45352 - shift)}, // 2020-01-15, 2024-03-01
    };
    const char *grades[] = {"一级", "二级", "三级", "四级"};
    for (int i = 0; i < 4; ++i) {
        cells.push_back({1, i + 1, 1, number(i == 0 ? 0 : 1000 + 2000 * i)});
        cells.push_back({1, i + 1, 2, text(grades[i])});
    }
    return cells;
}

void writeBook(const std::filesystem::path &file, bool dates1904)
{
    lxw_workbook *book = workbook_new(file.string().c_str());
    lxw_worksheet *sheets[] = {workbook_add_worksheet(book, kSheets[0]), workbook_add_worksheet(book, kSheets[1])};
    for (const DataCell &c : data(dates1904)) {
        lxw_worksheet *s = sheets[c.sheet];
        if (c.value.type == CellValue::Type::Number)
            worksheet_write_number(s, static_cast<lxw_row_t>(c.row - 1), static_cast<lxw_col_t>(c.column - 1), c.value.number, nullptr);
        else
            worksheet_write_string(s, static_cast<lxw_row_t>(c.row - 1), static_cast<lxw_col_t>(c.column - 1), c.value.text.c_str(), nullptr);
    }
    int row = kFirstFormulaRow;
    for (const char *f : kFormulas)
        worksheet_write_formula(sheets[0], static_cast<lxw_row_t>(row++ - 1), kFormulaColumn - 1, (std::string("=") + f).c_str(), nullptr);
    for (const char *f : kArrayFormulas) {
        const auto at = static_cast<lxw_row_t>(row++ - 1);
        worksheet_write_array_formula(sheets[0], at, kFormulaColumn - 1, at, kFormulaColumn - 1,
                                      (std::string("{=") + f + "}").c_str(), nullptr);
    }
    workbook_define_name(book, "应发", "=名册!$A$1:$A$4");
    workbook_define_name(book, "税率", "=0.03");
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    if (dates1904) {
        std::vector<ZipPart> parts = readZip(file);
        std::string &workbook = partData(parts, "xl/workbook.xml");
        const std::size_t at = workbook.find("<workbookPr");
        ASSERT_NE(at, std::string::npos);
        workbook.insert(at + 11, " date1904=\"1\"");
        writeZip(file, parts);
    }
}

// LibreOffice's own profile, kept apart from any user's, tells it to recalculate every
// formula on load; the conversion has two minutes.
// file must lie in folder; the result is folder/out/<its name>.<format>.
std::optional<std::filesystem::path> recalculatedByLibreOffice(const TempFolder &folder, const std::filesystem::path &file,
                                                               const std::string &format = "xlsx")
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        return std::nullopt;
    std::filesystem::create_directories(folder / "profile/user");
    writeBytes(folder / "profile/user/registrymodifications.xcu",
               R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
    const std::string command = "cd '" + folder.path().string() + "' && timeout 120 soffice -env:UserInstallation=file://"
        + (folder / "profile").string() + " --headless --convert-to " + format + " --outdir out '"
        + file.filename().string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder / "out" / file.filename().replace_extension(format);
}

std::string spelt(const CellValue &v)
{
    switch (v.type) {
    case CellValue::Type::Number: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.15g", v.number);
        return buffer;
    }
    case CellValue::Type::Text:
        return "\"" + v.text.substr(0, 120) + (v.text.size() > 120 ? "...\"" : "\"");
    case CellValue::Type::Boolean:
        return v.number != 0 ? "TRUE" : "FALSE";
    case CellValue::Type::Error:
        return v.text;
    case CellValue::Type::Empty:
        return "(empty)";
    }
    return "";
}

bool same(const CellValue &a, const CellValue &b)
{
    // An empty text result is saved as an empty cell.
    const auto emptyText = [](const CellValue &v) { return v.type == CellValue::Type::Text && v.text.empty(); };
    if ((emptyText(a) && b.type == CellValue::Type::Empty) || (emptyText(b) && a.type == CellValue::Type::Empty))
        return true;
    if (a.type != b.type)
        return false;
    if (a.type == CellValue::Type::Number)
        return a.number == b.number || std::fabs(a.number - b.number) <= 1e-12 * std::max(std::fabs(a.number), std::fabs(b.number));
    if (a.type == CellValue::Type::Boolean)
        return a.number == b.number;
    return a.text == b.text;
}

class FormulasAgainstLibreOffice : public testing::TestWithParam<bool>
{
};

TEST_P(FormulasAgainstLibreOffice, EveryValueIsLibreOfficesValue)
{
    const bool dates1904 = GetParam();
    TempFolder folder;
    const auto file = folder / "table.xlsx";
    writeBook(file, dates1904);
    const auto recalculated = recalculatedByLibreOffice(folder, file);
    if (!recalculated)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the table is not compared";
    const spreadsheet::XlsxWorkbook theirs(*recalculated);
    ASSERT_EQ(theirs.cells().uses1904Dates(), dates1904);

    spreadsheet::FormulaEngine engine(std::vector<std::string>{kSheets[0], kSheets[1]});
    engine.setDates1904(dates1904);
    engine.defineName("应发", "名册!$A$1:$A$4");
    engine.defineName("税率", "0.03");
    for (const DataCell &c : data(dates1904))
        engine.setValue(c.sheet, {c.row, c.column}, c.value);
    std::vector<std::string> formulas(std::begin(kFormulas), std::end(kFormulas));
    for (const char *f : kArrayFormulas)
        formulas.push_back(std::string("QUVELA.ARRAY(") + f + ")");
    int row = kFirstFormulaRow;
    for (const std::string &f : formulas)
        engine.setFormula({row++, kFormulaColumn}, f);
    int compared = 0;
    row = kFirstFormulaRow;
    for (const std::string &f : formulas) {
        const CellPosition at{row++, kFormulaColumn};
        const auto ours = engine.evaluate(at);
        ASSERT_TRUE(ours.has_value()) << "=" << f << " is not computed";
        const CellValue expected = theirs.cells().cell(at.row, at.column);
        EXPECT_TRUE(same(*ours, expected)) << "=" << f << "\n  LibreOffice " << spelt(expected) << "\n  engine      "
                                           << spelt(*ours);
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(formulas.size()));
}

// A roster whose columns use what rosters use (ROUND for the 10 %, IF with AND, a grade
// looked up on another sheet, amounts joined into text, SUBTOTAL, SUMIF, COUNTIF,
// SUMPRODUCT, MAX, IFERROR, a whole-column SUM), saved once by LibreOffice as a
// spreadsheet program saves it, then written back: every stored result must be what
// LibreOffice computes for the written file.
class RosterWriteBack : public testing::TestWithParam<const char *>
{
};

TEST_P(RosterWriteBack, EveryStoredResultIsLibreOfficesResult)
{
    const std::string format = GetParam();
    TempFolder folder;
    const auto authored = folder / "authored.xlsx";
    {
        lxw_workbook *book = workbook_new(authored.string().c_str());
        lxw_worksheet *roster = workbook_add_worksheet(book, "花名册");
        lxw_worksheet *grades = workbook_add_worksheet(book, "等级");
        const char *names[] = {"尹士", "李四", "王五", "赵六", "钱七", "孙八"};
        for (int row = 2; row <= 7; ++row) {
            const auto r = static_cast<lxw_row_t>(row - 1);
            const std::string n = std::to_string(row);
            worksheet_write_string(roster, r, 0, names[row - 2], nullptr);
            worksheet_write_number(roster, r, 1, 900 + 45 * row, nullptr);
            worksheet_write_number(roster, r, 2, 150 + 17 * row, nullptr);
            const std::string formulas[] = {"=ROUND(C" + n + "*0.1,0)", "=B" + n + "+C" + n + "+D" + n,
                                            "=IF(AND(E" + n + ">1400,B" + n + ">1000),\"高\",\"低\")",
                                            "=VLOOKUP(E" + n + ",等级!$A$1:$B$4,2)",
                                            "=TEXT(E" + n + ",\"#,##0.00\")&\"元\"", "=E" + n + "/7&\"元\""};
            for (lxw_col_t c = 0; c < 6; ++c)
                worksheet_write_formula(roster, r, static_cast<lxw_col_t>(3 + c), formulas[c].c_str(), nullptr);
        }
        const char *totals[][2] = {{"D8", "=SUBTOTAL(9,D2:D7)"},          {"E8", "=SUM(E2:E7)"},
                                   {"B9", "=SUMIF(C2:C7,\">250\",E2:E7)"}, {"C9", "=COUNTIF(F2:F7,\"高\")"},
                                   {"D9", "=SUMPRODUCT((F2:F7=\"高\")*E2:E7)"}, {"E9", "=MAX(E2:E7)"},
                                   {"F9", "=IFERROR(E8/(C2-C2),\"无\")"},   {"G9", "=SUM(E:E)"}};
        for (const auto &[cell, formula] : totals) {
            const auto at = spreadsheet::parseCellReference(cell);
            worksheet_write_formula(roster, static_cast<lxw_row_t>(at->row - 1), static_cast<lxw_col_t>(at->column - 1),
                                    formula, nullptr);
        }
        const char *levels[] = {"一级", "二级", "三级", "四级"};
        for (int i = 0; i < 4; ++i) {
            worksheet_write_number(grades, static_cast<lxw_row_t>(i), 0, 1000 + 150 * i, nullptr);
            worksheet_write_string(grades, static_cast<lxw_row_t>(i), 1, levels[i], nullptr);
        }
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    const auto saved = recalculatedByLibreOffice(folder, authored, format);
    if (!saved)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the write-back is not compared";
    const auto file = folder / ("roster." + format);
    std::filesystem::copy_file(*saved, file);
    {
        auto session = openWorkbook(file);
        for (int row = 2; row <= 7; ++row)
            session->writeCellInteger(row, 3, 260 + 20 * row);
        session->closeWithSave();
    }
    const auto theirs = recalculatedByLibreOffice(folder, file);
    const spreadsheet::XlsxWorkbook expected(*theirs);
    // Ours as stored: an .xlsx by our reader's stored values, an .xls by its records.
    std::unique_ptr<spreadsheet::XlsxWorkbook> oursXlsx;
    std::unique_ptr<spreadsheet::SheetData> oursXls;
    if (format == "xlsx")
        oursXlsx = std::make_unique<spreadsheet::XlsxWorkbook>(file);
    else
        oursXls = spreadsheet::readXlsFirstSheet(file);
    const spreadsheet::SheetData &ours = oursXlsx ? oursXlsx->cells() : *oursXls;
    int compared = 0;
    for (int row = 2; row <= 9; ++row) {
        for (int column = 2; column <= 9; ++column) {
            const bool formula = (row <= 7 && column >= 4) || (row == 8 && (column == 4 || column == 5))
                || (row == 9 && column <= 7);
            if (!formula)
                continue;
            const CellValue mine = ours.cell(row, column);
            const CellValue lo = expected.cells().cell(row, column);
            EXPECT_TRUE(same(mine, lo)) << spreadsheet::cellReference(row, column) << "\n  LibreOffice " << spelt(lo)
                                        << "\n  stored      " << spelt(mine);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 6 * 6 + 8);
}

INSTANTIATE_TEST_SUITE_P(Formats, RosterWriteBack, testing::Values("xlsx", "xls"));

INSTANTIATE_TEST_SUITE_P(DateSystems, FormulasAgainstLibreOffice, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Dates1904" : "Dates1900"; });

} // namespace
} // namespace quvela::test
