// The formula engine: the values it computes, the formulas it refuses to compute, the
// texts of copied formulas, and hostile texts and cycles.

#include "spreadsheet/formula/formula_engine.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quvela::test {
namespace {

using spreadsheet::CellPosition;
using spreadsheet::CellValue;
using spreadsheet::FormulaEngine;

// Builds a stored value of kind Number. The tests use it both for cell contents and for the stored
// result handed to setFormula.
CellValue number(double n)
{
    CellValue v;
    v.type = CellValue::Type::Number;
    v.number = n;
    return v;
}

CellValue text(std::string t)
{
    CellValue v;
    v.type = CellValue::Type::Text;
    v.text = std::move(t);
    return v;
}

// A1 = 12.5, A2 = 13.5, A3 = "abc", B1 = -3.7, B2 = 1260, C1 empty.
void fill(FormulaEngine &engine)
{
    // Positions are {row, column}: {1, 2} is B1 and {2, 2} is B2. C1 is never set, so formulas
    // reading it see an empty cell: 0 in arithmetic, an empty text when joined.
    engine.setValue({1, 1}, number(12.5));
    engine.setValue({2, 1}, number(13.5));
    engine.setValue({3, 1}, text("abc"));
    engine.setValue({1, 2}, number(-3.7));
    engine.setValue({2, 2}, number(1260));
}

// One expected result. For the Number and Boolean kinds, number is checked, with TRUE as 1 and
// FALSE as 0. For the Text and Error kinds, text is checked. The other field is ignored.
struct ValueCase
{
    const char *formula;
    CellValue::Type type;
    double number;
    const char *text;
};

class FormulaValues : public testing::TestWithParam<ValueCase>
{
};

TEST_P(FormulaValues, AsTheSpreadsheetProgramsCompute)
{
    const ValueCase &c = GetParam();
    FormulaEngine engine;
    fill(engine);
    // F10 lies outside every filled cell, so no formula under test reads its own cell. No stored
    // result is given, so evaluate has to compute the value itself.
    engine.setFormula({10, 6}, c.formula);
    const auto value = engine.evaluate({10, 6});
    ASSERT_TRUE(value.has_value()) << c.formula;
    EXPECT_EQ(value->type, c.type) << c.formula;
    if (c.type == CellValue::Type::Text || c.type == CellValue::Type::Error)
        EXPECT_EQ(value->text, c.text) << c.formula;
    else
        EXPECT_DOUBLE_EQ(value->number, c.number) << c.formula;
}

// Worked cases. 4^50%+A1%% is 4^0.5 plus 12.5/100/100, that is 2 + 0.00125. -A1^2 negates before
// squaring, giving 156.25. In "a"&B1+1 the sum binds first, so -3.7+1 is joined as -2.7. SUM(1:2)
// adds whole rows 1 and 2: 12.5-3.7+13.5+1260 = 1282.3. 1/3 joins as fifteen significant digits,
// so LEN(1/3) is 17.
INSTANTIATE_TEST_SUITE_P(
    Computed, FormulaValues,
    testing::Values(ValueCase{"A1+A2", CellValue::Type::Number, 26, ""},
                    ValueCase{"$A$1+A$2*$B1", CellValue::Type::Number, 12.5 + 13.5 * -3.7, ""},
                    ValueCase{"SUM(A1:A3)", CellValue::Type::Number, 26, ""},
                    ValueCase{"SUM( A1 , B2 )+10", CellValue::Type::Number, 1282.5, ""},
                    ValueCase{"B2*0.1", CellValue::Type::Number, 126, ""},
                    ValueCase{"INT(B1)", CellValue::Type::Number, -4, ""},
                    ValueCase{"IF(A1>12,B2,0)", CellValue::Type::Number, 1260, ""},
                    ValueCase{"MAX(A1,A2)", CellValue::Type::Number, 13.5, ""},
                    ValueCase{"MIN(A1,A2)", CellValue::Type::Number, 12.5, ""},
                    ValueCase{"IF(A1<0,7,A3)", CellValue::Type::Text, 0, "abc"},
                    ValueCase{"IF(A1>0,C1,7)", CellValue::Type::Number, 0, ""},
                    ValueCase{"SUM(A1,A3)", CellValue::Type::Number, 12.5, ""},
                    ValueCase{"COUNTA(A3,C1,A1)", CellValue::Type::Number, 2, ""},
                    ValueCase{"C1&\"x\"", CellValue::Type::Text, 0, "x"},
                    ValueCase{"IF(A1>12,A3&\"同志\",\"\")", CellValue::Type::Text, 0, "abc同志"},
                    ValueCase{"COUNTA(A1:A3)", CellValue::Type::Number, 3, ""},
                    ValueCase{"A3&\"x\"", CellValue::Type::Text, 0, "abcx"},
                    ValueCase{"\"中文\"&A3", CellValue::Type::Text, 0, "中文abc"},
                    ValueCase{"CONCATENATE(A3,\"d\")", CellValue::Type::Text, 0, "abcd"},
                    ValueCase{"LEN(A3)", CellValue::Type::Number, 3, ""},
                    ValueCase{"A1<A2", CellValue::Type::Boolean, 1, ""},
                    ValueCase{"A1=A2", CellValue::Type::Boolean, 0, ""},
                    ValueCase{"-A1^2", CellValue::Type::Number, 156.25, ""},
                    ValueCase{"A1+C1", CellValue::Type::Number, 12.5, ""},
                    ValueCase{"'Sheet1'!A1+1", CellValue::Type::Number, 13.5, ""},
                    // A percent applies to what it follows, before any other operator.
                    ValueCase{"B2*10%", CellValue::Type::Number, 126, ""},
                    ValueCase{"(A1+A2)%+SUM(A1:A2)%", CellValue::Type::Number, 0.52, ""},
                    ValueCase{"4^50%+A1%%", CellValue::Type::Number, 2.00125, ""},
                    ValueCase{"-A1%*'Sheet1'!B2", CellValue::Type::Number, -157.5, ""},
                    ValueCase{"B2*-10%", CellValue::Type::Number, -126, ""},
                    ValueCase{"IF(A1>12,\"10%\"&A3,\"\")", CellValue::Type::Text, 0, "10%abc"},
                    // Functions and rules a wage roster leans on.
                    ValueCase{"ROUND(A1,0)", CellValue::Type::Number, 13, ""},
                    ValueCase{"ABS(B1)", CellValue::Type::Number, 3.7, ""},
                    ValueCase{"TRUNC(B1)", CellValue::Type::Number, -3, ""},
                    ValueCase{"MOD(7,3)", CellValue::Type::Number, 1, ""},
                    ValueCase{"AND(1,1)", CellValue::Type::Boolean, 1, ""},
                    ValueCase{"COUNT(A1:A3)", CellValue::Type::Number, 2, ""},
                    ValueCase{"SUMIF(A1:A2,\">1\")", CellValue::Type::Number, 26, ""},
                    ValueCase{"VLOOKUP(1,A1:B2,2,0)", CellValue::Type::Error, 0, "#N/A"},
                    ValueCase{"VLOOKUP(13,A1:B2,2)", CellValue::Type::Number, -3.7, ""},
                    ValueCase{"MAX(A1:A3)", CellValue::Type::Number, 13.5, ""},
                    ValueCase{"AVERAGE(A1:A3)", CellValue::Type::Number, 13, ""},
                    ValueCase{"MAX(-1,C1)", CellValue::Type::Number, -1, ""},
                    ValueCase{"MIN(5,A3)", CellValue::Type::Number, 5, ""},
                    ValueCase{"IF(A1>100,1)", CellValue::Type::Boolean, 0, ""},
                    ValueCase{"IF(C1=\"\",1,2)", CellValue::Type::Number, 1, ""},
                    ValueCase{"1/0", CellValue::Type::Error, 0, "#DIV/0!"},
                    ValueCase{"A3+1", CellValue::Type::Error, 0, "#VALUE!"},
                    ValueCase{"INT(A3)", CellValue::Type::Error, 0, "#VALUE!"},
                    ValueCase{"IFERROR(1/0,5)", CellValue::Type::Number, 5, ""},
                    ValueCase{"\"1\"+1", CellValue::Type::Number, 2, ""},
                    ValueCase{"TRUE", CellValue::Type::Boolean, 1, ""},
                    ValueCase{"(A1>1)", CellValue::Type::Boolean, 1, ""},
                    ValueCase{"1E3+A1", CellValue::Type::Number, 1012.5, ""},
                    ValueCase{"SUM(A:A)", CellValue::Type::Number, 26, ""},
                    ValueCase{"SUM(1:2)", CellValue::Type::Number, 1282.3, ""},
                    ValueCase{"A1&\"元\"", CellValue::Type::Text, 0, "12.5元"},
                    ValueCase{"1/3&\"\"", CellValue::Type::Text, 0, "0.333333333333333"},
                    ValueCase{"LEN(1/3)", CellValue::Type::Number, 17, ""},
                    ValueCase{"CONCATENATE(A1,B1)", CellValue::Type::Text, 0, "12.5-3.7"},
                    ValueCase{"\"a\"&B1+1", CellValue::Type::Text, 0, "a-2.7"},
                    ValueCase{"-A3&\"x\"", CellValue::Type::Error, 0, "#VALUE!"}));

// Each formula here must make evaluate return nothing at all, not an error value. A #VALUE! is a
// computed result; a refusal is not.
class UncomputableFormulas : public testing::TestWithParam<const char *>
{
};

// The default engine holds only Sheet1, so Sheet2!A1 is refused. F10+1 reads the very cell the
// formula sits in.
TEST_P(UncomputableFormulas, AreNotComputed)
{
    FormulaEngine engine;
    fill(engine);
    engine.setFormula({10, 6}, GetParam());
    EXPECT_FALSE(engine.evaluate({10, 6}).has_value()) << GetParam();
}

// Malformed texts, functions outside the engine's set, other workbooks, sheets and
// names it does not hold, and the formula's own cell.
INSTANTIATE_TEST_SUITE_P(
    Refused, UncomputableFormulas,
    testing::Values("A1*%", "%A1", "FOO(A1)", "OFFSET(A1,1,0)", "[1]Sheet1!A1", "Sheet2!A1", "A1 A2", "A1+",
                    ")))", "F10+1", "SUM(F1:F20)", "TEXT(A1,\"[DBNum2]0\")", "SUM(工资总额)", "1E", "1..2"));

// What keeps a formula from being computed is named as written, for the message that
// names the cell.
TEST(FormulaEngine, NamesWhatItCannotCompute)
{
    // Sheet index 0 is Sheet1 and index 1 is 其他. The overloads taking a sheet index address sheets
    // by this order.
    FormulaEngine engine(std::vector<std::string>{"Sheet1", "其他"});
    // Each formula is paired with the part uncomputablePart must return: spelt as in the formula,
    // but without the _xlfn. prefix. It is nullptr where nothing is named, because a reference to
    // a held sheet computes and a malformed text has no part to name.
    const std::pair<const char *, const char *> cases[] = {
        {"OFFSET(A1,1,0)+1", "OFFSET"}, {"1+_xlfn.CUBEVALUE(\"x\")", "CUBEVALUE"}, {"[1]工资!A1*2", "[1]工资!A1"},
        {"缺!A1+1", "缺!A1"}, {"SUM(工资总额)", "工资总额"}, {"SUM(表1[合计])", "表1[合计]"},
        {"SUM(其他!A1:B2)", nullptr}, {"A1+", nullptr}};
    // Each case goes to its own row of column E, so no formula replaces another.
    int row = 1;
    for (const auto &[formula, part] : cases) {
        engine.setFormula(0, {row, 5}, formula);
        const auto named = engine.uncomputablePart(0, {row, 5});
        if (part) {
            ASSERT_TRUE(named) << formula;
            EXPECT_EQ(*named, part) << formula;
        } else {
            EXPECT_FALSE(named) << formula;
        }
        ++row;
    }
    EXPECT_FALSE(engine.uncomputablePart(0, {99, 1})) << "no formula there";
}

TEST(FormulaEngine, RecalculationReachesDependentsThroughOtherFormulas)
{
    FormulaEngine engine;
    engine.setValue({1, 1}, number(100));
    engine.setValue({1, 2}, number(20));
    // The third argument is the stored result, the value the cell held before the write.
    // recalculate reports only formulas reached from the changed cells.
    engine.setFormula({1, 3}, "A1+B1", number(120));      // C1
    engine.setFormula({1, 4}, "C1*2", number(240));       // D1
    engine.setFormula({1, 5}, "B1+1", number(21));        // E1: not on A1's path
    engine.setFormula({1, 6}, "OFFSET(D1,0,0)", number(240)); // F1: not computable here
    engine.setValue({1, 1}, number(130));
    // The new value is set first; recalculate is then told which cells changed. A1 going from 100
    // to 130 makes C1 150 and D1 300. E1 reads only B1 and is not reported. F1 reads D1, so it is
    // reported, but without a value.
    const auto results = engine.recalculate({{1, 1}});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].cell, (CellPosition{1, 3}));
    ASSERT_TRUE(results[0].value);
    EXPECT_EQ(results[0].value->number, 150);
    EXPECT_EQ(results[1].cell, (CellPosition{1, 4}));
    ASSERT_TRUE(results[1].value);
    EXPECT_EQ(results[1].value->number, 300);
    EXPECT_EQ(results[2].cell, (CellPosition{1, 6}));
    EXPECT_FALSE(results[2].value);
}

TEST(FormulaEngine, AFormulaUsingAnUncomputableOneIsUncomputable)
{
    FormulaEngine engine;
    engine.setValue({1, 1}, number(-5));
    engine.setFormula({1, 2}, "OFFSET(A1,0,0)*-1", number(5)); // not computable here
    engine.setFormula({1, 3}, "B1+1", number(6));
    engine.setFormula({1, 4}, "IF(A1>0,B1,7)", number(7)); // the branch taken does not need B1
    engine.setValue({1, 1}, number(-8));
    // B1 cannot be computed here, so C1, which reads it, has no value either. D1 reads B1 only in
    // the branch that A1 = -8 does not take, so it still computes to 7.
    const auto results = engine.recalculate({{1, 1}});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0].value);
    EXPECT_FALSE(results[1].value);
    ASSERT_TRUE(results[2].value);
    EXPECT_EQ(results[2].value->number, 7);
}

TEST(FormulaEngine, FormulasWithoutStoredResultsAreComputedWhenRead)
{
    FormulaEngine engine;
    engine.setValue({2, 1}, number(900));
    // C2 is defined before the B2 it reads, so the order of definition does not matter. Evaluating
    // D2 computes the chain on read: B2 = 900*0.1 = 90, C2 = 90+900 = 990.
    engine.setFormula({2, 3}, "B2+A2");       // C2, from D2's point of view an input
    engine.setFormula({2, 2}, "A2*0.1");      // B2
    engine.setFormula({2, 4}, "C2");          // D2
    const auto value = engine.evaluate({2, 4});
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ(value->number, 990);
    EXPECT_FALSE(engine.evaluate({2, 1})) << "a value, not a formula";
}

TEST(FormulaEngine, CyclesAreNotComputableAndEnd)
{
    FormulaEngine engine;
    // A1 and B1 read each other, C1 reads itself, and E1 reads both D1 and A1 inside the cycle.
    engine.setFormula({1, 1}, "B1+1", number(1));
    engine.setFormula({1, 2}, "A1+1", number(2));
    engine.setFormula({1, 3}, "C1");
    engine.setValue({1, 4}, number(3));
    engine.setFormula({1, 5}, "D1+A1", number(4));
    EXPECT_FALSE(engine.evaluate({1, 3}));
    // Recalculating from D1 and A1 must return rather than loop, and every formula it reports has
    // no value.
    const auto results = engine.recalculate({{1, 4}, {1, 1}});
    ASSERT_FALSE(results.empty());
    for (const auto &r : results)
        EXPECT_FALSE(r.value) << spreadsheet::cellReference(r.cell.row, r.cell.column);
}

TEST(FormulaEngine, HostileTextsAreRefusedQuickly)
{
    FormulaEngine engine;
    engine.setValue({1, 1}, number(1));
    // Each text passes a limit in a different way: 20000 nested parentheses, 3000 nested SUM
    // calls, a sum of 100001 terms, a string never closed, and 65 levels of parentheses. Both
    // evaluate and translate must refuse every one.
    const std::string deep = std::string(20000, '(') + "1" + std::string(20000, ')');
    const std::string deepFunctions = [] {
        std::string s;
        for (int i = 0; i < 3000; ++i)
            s += "SUM(";
        s += "A1";
        return s + std::string(3000, ')');
    }();
    std::string wide = "A1";
    for (int i = 0; i < 100000; ++i)
        wide += "+A1";
    const std::string unterminated = "\"" + std::string(100000, 'x');
    const std::string nested65 = std::string(65, '(') + "A1" + std::string(65, ')');
    for (const std::string &formula : {deep, deepFunctions, wide, unterminated, nested65}) {
        engine.setFormula({5, 5}, formula);
        EXPECT_FALSE(engine.evaluate({5, 5})) << formula.substr(0, 20);
        EXPECT_FALSE(engine.translate(formula, {5, 5}, {6, 5})) << formula.substr(0, 20);
    }
    // Each percent sign is a step of the tree: a run longer than the evaluator may
    // recurse is refused.
    engine.setFormula({5, 5}, "A1" + std::string(8000, '%'));
    EXPECT_FALSE(engine.evaluate({5, 5}));
    // 64 levels of parentheses are still accepted and give A1's value, so the nesting limit lies
    // between 64 and 65.
    const std::string nested64 = std::string(64, '(') + "A1" + std::string(64, ')');
    engine.setFormula({5, 5}, nested64);
    ASSERT_TRUE(engine.evaluate({5, 5}));
    EXPECT_EQ(engine.evaluate({5, 5})->number, 1);
}

TEST(FormulaEngine, ASumOverFormulasFollowsThem)
{
    FormulaEngine engine;
    // Row r holds r*100 in A, and B holds A*2 with r*200 as its stored result. B4 totals B1:B3,
    // which is 1200.
    for (int row = 1; row <= 3; ++row) {
        engine.setValue({row, 1}, number(row * 100));
        engine.setFormula({row, 2}, "A" + std::to_string(row) + "*2", number(row * 200));
    }
    engine.setFormula({4, 2}, "SUM(B1:B3)", number(1200));
    engine.setValue({2, 1}, number(1000));
    // A2 going from 200 to 1000 makes B2 2000 and B4 200+2000+600 = 2800. Rows 1 and 3 are not
    // reported.
    const auto results = engine.recalculate({{2, 1}});
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[1].value);
    EXPECT_EQ(results[0].value->number, 2000);
    EXPECT_EQ(results[1].cell, (CellPosition{4, 2}));
    EXPECT_EQ(results[1].value->number, 2800);
}

TEST(FormulaEngine, ManyRowsOfRangeFormulasFollowTheWrittenCells)
{
    // One formula a row over a range of its own row, and a total over all of them:
    // a write in odd and even rows reaches its own row's formula and the total only.
    FormulaEngine engine;
    // In each of the 301 rows, C is A + B = r + 1. The total in C302 is 301*302/2 + 301 = 45752.
    constexpr int kRows = 301;
    for (int row = 1; row <= kRows; ++row) {
        const std::string r = std::to_string(row);
        engine.setValue({row, 1}, number(row));
        engine.setValue({row, 2}, number(1));
        engine.setFormula({row, 3}, "SUM(A" + r + ":B" + r + ")", number(row + 1));
    }
    engine.setFormula({kRows + 1, 3}, "SUM(C1:C" + std::to_string(kRows) + ")",
                      number(kRows * (kRows + 1) / 2 + kRows));
    // B7 going from 1 to 11 makes C7 7+11 = 18. A8 going from 8 to 18 makes C8 18+1 = 19. Each
    // rises by 10, so the total rises by 20, and no other row is reported.
    engine.setValue({7, 2}, number(11));
    engine.setValue({8, 1}, number(18));
    const auto results = engine.recalculate({{7, 2}, {8, 1}});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].cell, (CellPosition{7, 3}));
    EXPECT_EQ(results[0].value->number, 18);
    EXPECT_EQ(results[1].cell, (CellPosition{8, 3}));
    EXPECT_EQ(results[1].value->number, 19);
    EXPECT_EQ(results[2].cell, (CellPosition{kRows + 1, 3}));
    EXPECT_EQ(results[2].value->number, kRows * (kRows + 1) / 2 + kRows + 10 + 10);
}

TEST(FormulaEngine, ANameOrTableIsTakenToReadTheWholeSheet)
{
    // What 工资总额 or 表1[合计] covers is not in the formula: any change may reach it, and
    // a name the engine was not given is not computed, so its stored result goes rather
    // than stays stale.
    FormulaEngine engine;
    // Z40 appears in no formula's written references. It still reaches C1 and D1 through their
    // name and table, while E1, reading only A1, is not reported.
    engine.setValue({40, 26}, number(1));
    engine.setFormula({1, 3}, "SUM(工资总额)", number(5));
    engine.setFormula({1, 4}, "SUM(表1[合计])+TRUE", number(6));
    engine.setFormula({1, 5}, "A1+1", number(1));
    engine.setValue({40, 26}, number(2));
    const auto results = engine.recalculate({{40, 26}});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].cell, (CellPosition{1, 3}));
    EXPECT_FALSE(results[0].value);
    EXPECT_EQ(results[1].cell, (CellPosition{1, 4}));
    EXPECT_FALSE(results[1].value);
}

// Sheets read each other's cells by name, exactly as spelt; a sheet the engine does not
// hold, another workbook's sheet of the same name, or a name spelt otherwise, is not
// guessed at.
TEST(FormulaEngine, SheetsReadEachOtherByTheirNames)
{
    // Sheet indexes follow this list: 0 is 花名册, 1 is 汇总, 2 is 其 他, 3 is Data.
    FormulaEngine engine(std::vector<std::string>{"花名册", "汇总", "其 他", "Data"});
    engine.setValue(0, {1, 1}, number(100));
    engine.setValue(2, {1, 1}, number(3));
    engine.setFormula(1, {1, 1}, "SUM('花名册'!A1:A2)*'其 他'!A1", number(300)); // 汇总!A1
    engine.setFormula(0, {1, 2}, "汇总!A1+1", number(301));                      // 花名册!B1
    engine.setFormula(2, {1, 2}, "[1]花名册!A1*2", number(7));
    engine.setFormula(2, {1, 3}, "'花名册'!A1+缺!A1", number(8));
    engine.setFormula(2, {1, 4}, "data!A1+'花名册'!A1", number(9)); // spelt otherwise: the same sheet
    engine.setFormula(2, {1, 5}, "A1+1", number(4));    // its own sheet's A1, not the first's
    // 花名册!A1 going from 100 to 150 makes 汇总!A1 (150+0)*3 = 450 and 花名册!B1 450+1 = 451. 其 他!B1
    // reads another workbook's 花名册 and 其 他!E1 reads its own A1, so neither is reported.
    engine.setValue(0, {1, 1}, number(150));
    const auto results = engine.recalculateSheets({{0, {1, 1}}});
    // Here results come by sheet, then by cell, not in the order they are computed: 花名册!B1 is
    // listed before the 汇总!A1 it reads.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].sheet, 0);
    EXPECT_EQ(results[0].cell, (CellPosition{1, 2}));
    ASSERT_TRUE(results[0].value);
    EXPECT_EQ(results[0].value->number, 451);
    EXPECT_EQ(results[1].sheet, 1);
    ASSERT_TRUE(results[1].value);
    EXPECT_EQ(results[1].value->number, 450);
    // 其 他!C1 reads the unheld sheet 缺, so it has no value. 其 他!D1 takes data as the sheet Data,
    // whose A1 is empty, so its value is 0 + 150.
    EXPECT_EQ(results[2].cell, (CellPosition{1, 3}));
    EXPECT_FALSE(results[2].value);
    EXPECT_EQ(results[3].cell, (CellPosition{1, 4}));
    ASSERT_TRUE(results[3].value);
    EXPECT_EQ(results[3].value->number, 150);
    // What a formula reads on each sheet, for the caller to hand over.
    engine.setFormula(1, {2, 1}, "'花名册'!C5+'其 他'!B2");
    const auto read = engine.sheetCellsRead({});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].sheet, 0);
    EXPECT_EQ(read[0].range.first, (CellPosition{5, 3}));
    EXPECT_EQ(read[1].sheet, 2);
}

TEST(FormulaEngine, CellsOutsideTheSheetAreIgnored)
{
    FormulaEngine engine;
    engine.setValue({1, 1}, number(2));
    // Row 0, column 0, negative positions, row 1048577 and column 64793 all lie outside the sheet.
    // Whatever is written there, evaluate returns nothing.
    for (const CellPosition cell : {CellPosition{0, 1}, CellPosition{1, 0}, CellPosition{1, 64793},
                                    CellPosition{1048577, 1}, CellPosition{-5, -5}}) {
        engine.setValue(cell, number(1));
        engine.setFormula(cell, "A1+1");
        EXPECT_FALSE(engine.evaluate(cell));
    }
    engine.setFormula({1, 2}, "A1*2");
    ASSERT_TRUE(engine.evaluate({1, 2}));
    EXPECT_EQ(engine.evaluate({1, 2})->number, 4);
    // The change listed at an outside cell reaches nothing. The change at A1 reaches only B1.
    EXPECT_EQ(engine.recalculate({{1, 64793}, {1, 1}}).size(), 1u);
}

// An engine set up for fewer columns treats what lies past them as outside the sheet:
// never held, and a formula reading there is not computed.
TEST(FormulaEngine, AnEngineOfFewerColumnsKeepsToThem)
{
    // A single sheet named Sheet1, five columns wide: A to E.
    FormulaEngine engine("Sheet1", 5);
    engine.setValue({1, 1}, number(2));
    engine.setValue({1, 6}, number(7)); // F1: past the fifth column
    engine.setFormula({1, 6}, "A1+1");
    EXPECT_FALSE(engine.evaluate({1, 6}));
    engine.setFormula({2, 1}, "F1+1");
    engine.setFormula({2, 2}, "SUM(A1:F1)");
    // F1 lies past the fifth column, so F1+1 and SUM(A1:F1) are not computed. SUM(A1:E1)*2 is 2*2
    // = 4.
    engine.setFormula({2, 3}, "SUM(A1:E1)*2");
    EXPECT_FALSE(engine.evaluate({2, 1}));
    EXPECT_FALSE(engine.evaluate({2, 2}));
    ASSERT_TRUE(engine.evaluate({2, 3}));
    EXPECT_EQ(engine.evaluate({2, 3})->number, 4);
}

// from is the cell whose formula is copied, and to is the cell it is copied into. The row and
// column offsets between them move each relative part of a reference.
struct TranslateCase
{
    const char *formula;
    CellPosition from;
    CellPosition to;
    const char *expected; // nullptr: refused
};

class FormulaTranslation : public testing::TestWithParam<TranslateCase>
{
};

TEST_P(FormulaTranslation, MovesRelativeReferencesAndKeepsTheRest)
{
    const TranslateCase &c = GetParam();
    FormulaEngine engine;
    const auto moved = engine.translate(c.formula, c.from, c.to);
    if (!c.expected) {
        // The failure message dereferences moved only when the check fails, that is, only when a
        // text came back.
        EXPECT_FALSE(moved) << *moved;
        return;
    }
    ASSERT_TRUE(moved) << c.formula;
    EXPECT_EQ(*moved, c.expected);
}

// From C1 to E5 is four rows down and two columns right, so A$2 becomes C$2 and $B1 becomes $B5.
// LOG10 before a parenthesis is a function and stays, while TAX2024 is a cell and moves. A1 moved
// up a row would leave the sheet, and XFD1, in the last column, cannot move right, so both are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Fill, FormulaTranslation,
    testing::Values(
        TranslateCase{"T7+U7+V7+W7", {7, 25}, {8, 25}, "T8+U8+V8+W8"},
        TranslateCase{"$A$1+A$2*$B1+B1", {1, 3}, {5, 5}, "$A$1+C$2*$B5+D5"},
        TranslateCase{"SUM( A1 : B2 ) + 1.50", {3, 3}, {4, 3}, "SUM( A2 : B3 ) + 1.50"},
        TranslateCase{"SUM(A1:B2)", {3, 3}, {4, 3}, "SUM(A2:B3)"},
        TranslateCase{"1E+3+A1&\"A1\"", {1, 2}, {2, 2}, "1E+3+A2&\"A1\""},
        TranslateCase{"Sheet2!A1+'其 他'!$B2+[1]Book!C3", {1, 4}, {3, 4}, "Sheet2!A3+'其 他'!$B4+[1]Book!C5"},
        TranslateCase{"SUM(A:A)+SUM(3:4)+$C:$C", {1, 5}, {2, 6}, "SUM(B:B)+SUM(4:5)+$C:$C"},
        TranslateCase{"#REF!+LOG10(A1)+TAX2024", {1, 2}, {2, 2}, "#REF!+LOG10(A2)+TAX2025"},
        TranslateCase{"SUM(工资总额)+A1+TRUE", {1, 2}, {2, 2}, "SUM(工资总额)+A2+TRUE"},
        TranslateCase{"A2", {2, 2}, {1, 2}, "A1"},
        TranslateCase{"A1", {2, 2}, {1, 2}, nullptr},
        TranslateCase{"XFD1", {1, 1}, {1, 2}, nullptr}));

} // namespace
} // namespace quvela::test
