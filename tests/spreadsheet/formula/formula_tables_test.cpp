// The engine's own tables: what the parser refuses, the conversions between kinds of
// values, each operator and each function on a small workbook. Results are spelt
// "n:26" (number), "t:abc" (text), "b:1" (logical), "e:#N/A" (error), "?" (not
// computable here) and "x" (the text is refused).

#include "formula/formula_fixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

namespace quvela::test {
namespace {

// Turns a computed result into the short spelling the tables use, so each expectation stays one
// string; an empty optional means the parser refused the text.
std::string spelt(const std::optional<fx::Value> &v)
{
    if (!v)
        return "x";
    switch (v->kind) {
    case fx::Value::Kind::Number: {
        char buffer[40];
        // to_chars with no format writes the shortest text that reads back to the same double,
        // e.g. 1e300 as "1e+300"; same() absorbs the last-digit noise that shortest spelling
        // shows.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v->number);
        return "n:" + std::string(buffer, r.ptr);
    }
    case fx::Value::Kind::Text:
        return "t:" + v->text;
    case fx::Value::Kind::Boolean:
        // Logical values keep their truth in the number field; any nonzero number spells "b:1".
        return v->number != 0 ? "b:1" : "b:0";
    case fx::Value::Kind::Error:
        return "e:" + std::string(fx::errorText(v->error));
    case fx::Value::Kind::Empty:
        return "empty";
    case fx::Value::Kind::Unknown:
        return "?";
    }
    // Reached when kind matches none of the cases above; the empty spelling then fails every
    // expectation.
    return "";
}

// Numbers compare to 14 significant digits; everything else exactly.
bool same(const std::string &expected, const std::string &actual)
{
    // The tolerant comparison applies only when both sides spell numbers; a number against any
    // other kind falls through to the exact compare and fails.
    if (expected.rfind("n:", 0) == 0 && actual.rfind("n:", 0) == 0) {
        double a = 0, b = 0;
        // The two characters of "n:" are skipped; a text that does not parse leaves the value at
        // 0.
        std::from_chars(expected.data() + 2, expected.data() + expected.size(), a);
        std::from_chars(actual.data() + 2, actual.data() + actual.size(), b);
        // The tolerance is 1e-14 of the larger magnitude. For example, 9.66666666666667 against
        // 9.666666666666666 differs by about 4e-15, well under 9.7e-14, so the two match. The a ==
        // b test covers two zeros and equal infinities, where the subtraction gives NaN.
        return a == b || std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
    }
    return expected == actual;
}

// A formula written without its leading "=", and the spelling of its expected result.
struct Case
{
    const char *formula;
    const char *expected;
};

// One fixture serves every case in a list, so all cases read the same workbook. dates1904 selects
// the date system that compute uses.
void check(const std::vector<Case> &cases, bool dates1904 = false)
{
    FormulaFixture fixture;
    for (const Case &c : cases) {
        const std::string actual = spelt(fixture.compute(c.formula, dates1904));
        // The message puts back the "=" and prints both spellings, so a failing row can be found
        // in its table.
        EXPECT_TRUE(same(c.expected, actual)) << "=" << c.formula << "\n  expected " << c.expected << "\n  actual   "
                                              << actual;
    }
}

// Each of these texts must come back refused (an empty optional) rather than as an error value.
// Examples are too many arguments ("ROUND(1,2,3)"), too few ("IF(A1)"), a stored "=" sign, an
// unbalanced parenthesis, a ragged array constant, or a sheet name with nothing after it.
TEST(FormulaParser, RefusesMalformedTexts)
{
    check({{"A1+", "x"}, {"", "x"}, {"1E", "x"}, {"A1 A2", "x"}, {"(1", "x"}, {"1)", "x"}, {"SUM(", "x"},
           {"\"abc", "x"}, {"1..2", "x"}, {"A1::B2", "x"}, {"IF(A1)", "x"}, {"#FOO!", "x"}, {"{1,2;3}", "x"},
           {"1+*2", "x"}, {"A1:", "x"}, {"名册!", "x"}, {"'名册", "x"}, {"12A", "x"}, {"SUM(1,2", "x"},
           {"ROUND(1,2,3)", "x"}, {"=1", "x"}, {"1 2", "x"}, {"A1:B2:", "x"}, {"$", "x"}, {"%", "x"},
           {"A1*%", "x"}, {"%A1", "x"}, {"))", "x"}, {"{-4\xff", "x"}, {"{-", "x"}, {"{1,-x}", "x"}, {"1+(", "x"},
           {"SUM(1,", "x"}, {"-", "x"}});
}

// The spellings the programs write, and their values on the fixture. From these rows A1 is 12.5,
// A2 is 13.5 and A4 is 1260: "$A$1+A$2*$A1" gives 12.5+13.5*12.5 = 181.25. Unary minus binds
// tighter than ^, so "-2^2" is 4. ^ chains from the left, so "2^3^2" is 64. Percent binds before
// ^, so "4^50%" is 4^0.5 = 2. Texts that name things unknown here give "?" only when they are
// actually read, as the IF row shows.
TEST(FormulaParser, ReadsWhatTheProgramsWrite)
{
    check({{"1E3", "n:1000"}, {"1e-3+0", "n:0.001"}, {".5", "n:0.5"}, {"1E+3+A1", "n:1012.5"},
           {"$A$1+A$2*$A1", "n:181.25"}, {"SUM( A1 : A2 )", "n:26"}, {"'名册'!A1", "n:12.5"},
           {"名册!A1+'等级 表'!A2", "n:3012.5"}, {"-2^2", "n:4"}, {"2^3^2", "n:64"}, {"-A1%", "n:-0.125"},
           {"10%%", "n:0.001"}, {"4^50%", "n:2"}, {"A4*-10%", "n:-126"}, {"1+2*3-4/2", "n:5"},
           {"(1+2)*3", "n:9"}, {"_xlfn.IFNA(C3,7)", "n:7"}, {"sum(a1:a2)", "n:26"}, {"SUM(A:A)", "n:1282.3"},
           {"SUM(1:2)", "n:26"}, {"SUM(应发)", "n:1282.3"}, {"A4*税率", "n:37.8"}, {"{1,2;3,4}", "n:1"},
           {"SUM({1,2;3,4})", "n:10"}, {"TRUE+TRUE", "n:2"}, {"true()", "b:1"}, {"#N/A", "e:#N/A"},
           {"名册!#REF!", "e:#REF!"}, {" 1 + 2 ", "n:3"}, {"\"a\"\"b\"", "t:a\"b"},
           // What cannot be known here is not computed, but only where it is read.
           {"[1]Sheet1!A1", "?"}, {"缺!A1", "?"}, {"未定义的名字+1", "?"}, {"表1[合计]", "?"},
           {"FOO(1)", "?"}, {"IF(A1>0,1,缺!A1)", "n:1"}, {"'1:3'!A1", "?"}});
}

// Each limit is checked on both sides of its edge: first the nesting of parentheses and calls,
// then the length of an operator chain.
TEST(FormulaParser, BoundsNestingAndDepth)
{
    FormulaFixture fixture;
    // 64 levels of parentheses are still accepted; one more level is refused.
    EXPECT_EQ(spelt(fixture.compute(std::string(64, '(') + "1" + std::string(64, ')'))), "n:1");
    EXPECT_EQ(spelt(fixture.compute(std::string(65, '(') + "1" + std::string(65, ')'))), "x");
    std::string calls;
    for (int i = 0; i < 65; ++i)
        calls += "ABS(";
    // 65 nested calls are refused, like 65 parentheses.
    EXPECT_EQ(spelt(fixture.compute(calls + "1" + std::string(65, ')'))), "x");
    std::string chain = "1";
    // A "1" followed by 999 copies of "+1" makes 1000 operands, which still compute.
    for (int i = 0; i < 999; ++i)
        chain += "+1";
    EXPECT_EQ(spelt(fixture.compute(chain)), "n:1000");
    // Ten more operands, 1010 in all, cross the limit.
    for (int i = 0; i < 10; ++i)
        chain += "+1";
    EXPECT_EQ(spelt(fixture.compute(chain)), "x") << "a tree deeper than the evaluator may recurse";
    // 5000 unary minus signs are an even count, so the value is 1; this long run of signs is
    // accepted, unlike the long binary chain.
    EXPECT_EQ(spelt(fixture.compute(std::string(5000, '-') + "1")), "n:1");
    // The run of signs ends with no operand after it, so the text is refused however the signs
    // nest.
    EXPECT_EQ(spelt(fixture.compute("1" + std::string(30000, '+'))), "x");
}

// The fixture holds A5 empty, B3 the text "12", C1 TRUE and C3 #N/A. Typed text is read as a
// number where it spells one: "10%" is 0.1, so the sum is 1.1, and a date text becomes its serial
// in the 1900 system. A number joined into text uses the General spelling of up to 15 digits, so
// LEN(1/3) counts the 17 characters of "0.333333333333333".
TEST(FormulaValues, ConvertBetweenKindsAsTheProgramsDo)
{
    check({// empty as 0 or ""
           {"A5+1", "n:1"}, {"A5&\"x\"", "t:x"}, {"A5=0", "b:1"}, {"A5=\"\"", "b:1"}, {"A5=FALSE", "b:1"},
           {"A5", "n:0"},
           // text as a number where it spells one
           {"B3+1", "n:13"}, {"\"1,234\"+1", "n:1235"}, {"\" 12 \"+1", "n:13"}, {"\"10%\"+1", "n:1.1"},
           {"\"1e3\"+1", "n:1001"}, {"\"2024-01-05\"+0", "n:45296"}, {"\"$5\"+1", "n:6"}, {"\"abc\"+1", "e:#VALUE!"},
           {"\"\"+1", "e:#VALUE!"}, {"\"1,23\"+1", "e:#VALUE!"}, {"B1*2", "e:#VALUE!"},
           // logical values as 1 and 0
           {"C1+1", "n:2"}, {"TRUE*5", "n:5"}, {"-TRUE", "n:-1"},
           // errors pass through, the left one first
           {"C3+1", "e:#N/A"}, {"1/0+C3", "e:#DIV/0!"}, {"C3&\"x\"", "e:#N/A"}, {"C3=1", "e:#N/A"},
           // comparisons: numbers < texts < logical values, texts in any case
           {"\"a\"=\"A\"", "b:1"}, {"\"a\"<\"B\"", "b:1"}, {"1<\"a\"", "b:1"}, {"\"a\"<TRUE", "b:1"},
           {"\"1\"=1", "b:0"}, {"0.1+0.2=0.3", "b:1"}, {"A1<>A2", "b:1"}, {"A1>=12.5", "b:1"},
           {"A1<=12.4", "b:0"},
           // arithmetic as the programs do it
           {"0.1+0.2-0.3", "n:0"}, {"1/0", "e:#DIV/0!"}, {"0^0", "e:#NUM!"}, {"(-8)^(1/3)", "e:#NUM!"},
           {"10^400", "e:#NUM!"},
           // a number joined into text is spelt as the General format spells it
           {"A1&\"元\"", "t:12.5元"}, {"1/3&\"\"", "t:0.333333333333333"}, {"2/3*1000000&\"\"", "t:666666.666666667"},
           {"(0.1+0.2)&\"\"", "t:0.3"}, {"123456789012345&\"\"", "t:123456789012345"}, {"1E+20&\"\"", "t:1E+20"},
           {"-1.5E-7&\"\"", "t:-0.00000015"}, {"12345678901234567890&\"\"", "t:1.23456789012346E+19"},
           {"0.0001&\"\"", "t:0.0001"}, {"1E-12&\"\"", "t:1E-12"}, {"-0&\"\"", "t:0"}, {"TRUE&\"\"", "t:TRUE"},
           {"LEN(1/3)", "n:17"},
           // a range where one value is wanted: the cell of the formula's own row
           {"A:A", "n:0"}, {"A1:A4", "e:#VALUE!"}, {"1:1", "n:0"}});
}

// A1:A5 sums to 12.5+13.5-3.7+1260 = 1282.3. An error anywhere in a range (C3) comes out of SUM
// and MAX. Text typed as an argument counts but text in cells does not: AVERAGE(A1:A2,"3") is
// 29/3. Element-wise products work only inside SUMPRODUCT or QUVELA.ARRAY; plain SUM(A1:A2*2) is
// #VALUE!.
TEST(FormulaValues, SumCountAverageMaxMin)
{
    check({{"SUM(A1:A5)", "n:1282.3"}, {"SUM(A1:C5)", "e:#N/A"}, {"SUM(A1,B3,C1)", "n:12.5"},
           {"SUM(\"3\",TRUE,2)", "n:6"}, {"SUM(\"x\")", "e:#VALUE!"}, {"SUM(A1:C3)", "e:#N/A"},
           {"SUM(A:A,1)", "n:1283.3"},
           {"COUNT(A1:C5)", "n:5"}, {"COUNT(A1:A5,\"3\",\"x\",C3)", "n:5"}, {"COUNTA(A1:C5)", "n:13"},
           {"COUNTA(A5,B5)", "n:1"}, {"COUNTBLANK(A1:C5)", "n:3"}, {"COUNTBLANK(C1:C5)", "n:2"},
           {"AVERAGE(A1:A5)", "n:320.575"}, {"AVERAGE(B1:B2)", "e:#DIV/0!"}, {"AVERAGE(A1:A2,\"3\")", "n:9.66666666666667"},
           {"MAX(A1:A5)", "n:1260"}, {"MIN(A1:A5)", "n:-3.7"}, {"MAX(B1:B5)", "n:0"}, {"MIN(5,A5)", "n:5"},
           {"MAX(-1,B5)", "n:-1"}, {"MAX(A1:C5)", "e:#N/A"}, {"PRODUCT(A1:A2)", "n:168.75"},
           {"SUMPRODUCT(A1:A2,A1:A2)", "n:338.5"}, {"SUMPRODUCT((B1:B5=\"张三\")*A1:A5)", "n:12.5"},
           {"SUMPRODUCT((A1:A4>0)*(A1:A4))", "n:1286"}, {"SUMPRODUCT(--(B1:B5<>\"\"))", "n:5"},
           {"SUMPRODUCT(A1:A2,A1:A3)", "e:#VALUE!"}, {"SUMPRODUCT(B1:B2)", "n:0"},
           {"SUMPRODUCT({1,2},{3,4})", "n:11"},
           // inside SUMPRODUCT and array formulas ranges are taken element by element; a
           // function of one value given a range there is not computed rather than guessed
           {"QUVELA.ARRAY(SUM(A1:A2*A1:A2))", "n:338.5"}, {"QUVELA.ARRAY(SUM(IF(A1:A4>0,A1:A4)))", "n:1286"},
           {"QUVELA.ARRAY(A1:A2*2)", "n:25"}, {"QUVELA.ARRAY(MAX(IF(B1:B5=\"张三\",A1:A5)))", "n:12.5"},
           {"SUMPRODUCT(ROUND(A1:A2,0))", "?"}, {"QUVELA.ARRAY(SUM(ROUND(A1:A2,0)))", "?"},
           {"QUVELA.ARRAY(SUM(LEN(B1:B2)))", "?"}, {"SUM(A1:A2*2)", "e:#VALUE!"}});
}

TEST(FormulaValues, SubtotalSkipsOtherSubtotals)
{
    FormulaFixture fixture;
    // Column 0 and row 6 name A6, as the trailing comments show.
    fixture.put(0, 6, 1, fx::Value::of(100)); // A6
    fixture.put(0, 7, 1, fx::Value::of(26));  // A7, "=SUBTOTAL(9,A1:A2)" for the table
    // Before the mark, A6 and A7 both count: 1282.3+100+26 = 1408.3.
    EXPECT_EQ(spelt(fixture.compute("SUBTOTAL(9,A1:A7)")), "n:1408.3") << "without the mark A7 counts";
    // After the mark, SUBTOTAL leaves out A7's 26: 1408.3-26 = 1382.3.
    fixture.markSubtotal(0, 7, 1);
    EXPECT_EQ(spelt(fixture.compute("SUBTOTAL(9,A1:A7)")), "n:1382.3");
    EXPECT_EQ(spelt(fixture.compute("SUM(A1:A7)")), "n:1408.3") << "only SUBTOTAL skips them";
    // check builds a fresh fixture, so A6 and A7 are absent here. Codes 1 to 11 pick the function
    // (7 and 8 are sample and population deviation of 12.5 and 13.5, 0.707 and 0.5), and 109 works
    // like 9. Code 12, or a number in place of a reference, gives #VALUE!.
    check({{"SUBTOTAL(9,A1:A5)", "n:1282.3"}, {"SUBTOTAL(109,A1:A5)", "n:1282.3"}, {"SUBTOTAL(1,A1:A2)", "n:13"},
           {"SUBTOTAL(2,A1:C5)", "n:5"}, {"SUBTOTAL(3,B1:B5)", "n:5"}, {"SUBTOTAL(4,A1:A5)", "n:1260"},
           {"SUBTOTAL(5,A1:A5)", "n:-3.7"}, {"SUBTOTAL(6,A1:A2)", "n:168.75"},
           {"SUBTOTAL(7,A1:A2)", "n:0.707106781186548"}, {"SUBTOTAL(8,A1:A2)", "n:0.5"},
           {"SUBTOTAL(10,A1:A2)", "n:0.5"}, {"SUBTOTAL(11,A1:A2)", "n:0.25"}, {"SUBTOTAL(12,A1:A2)", "e:#VALUE!"},
           {"SUBTOTAL(9,5)", "e:#VALUE!"}});
}

// Array constants spread an operator over their elements in any formula: the income
// tax of a month's pay is written so.
TEST(FormulaValues, ArrayConstants)
{
    FormulaFixture fixture;
    fixture.put(0, 6, 1, fx::Value::of(12000)); // A6: the month's taxable pay
    // Each bracket's rate times the pay above 5000, minus that bracket's deduction; MAX keeps the
    // largest, and the 0 among its arguments stops a negative result.
    const char *tax = "ROUND(MAX((A6-5000)*{0.03,0.1,0.2,0.25,0.3,0.35,0.45}-{0,210,1410,2660,4410,7160,15160},0),2)";
    // 12000 leaves 7000 taxable: 7000*0.1-210 = 490 beats 210 at 3% and -10 at 20%.
    EXPECT_EQ(spelt(fixture.compute(tax)), "n:490");
    fixture.put(0, 6, 1, fx::Value::of(4000));
    // 4000 is below 5000, so every product is negative and MAX returns its 0.
    EXPECT_EQ(spelt(fixture.compute(tax)), "n:0");
    fixture.put(0, 6, 1, fx::Value::of(60000));
    // 55000 taxable: 55000*0.3-4410 and 55000*0.35-7160 both give 12090, the largest.
    EXPECT_EQ(spelt(fixture.compute(tax)), "n:12090");
    // Outside an array context a lone array constant yields its first element, so "{1,2}*3" is 3
    // and A1*{2,3} is 25. A row times a column spreads to a 2 by 2 grid: 3+6+4+8 = 21.
    check({{"SUM({1,2,3}*2)", "n:12"}, {"SUM(-{1,2})", "n:-3"}, {"MAX({1,5}+A1:A2)", "e:#VALUE!"},
           {"{1,2}*3", "n:3"}, {"SUM({1,2}*{3;4})", "n:21"}, {"A1*{2,3}", "n:25"}});
}

// Criteria take the wildcards * and ?, comparison operators, "<>" for nonblank and "" for blank,
// and ~ escapes a wildcard. SUMIF(A1:A5,">0") adds 12.5+13.5+1260 = 1286, and AVERAGEIF divides
// that by 3. Ranges of unequal size in SUMIFS give #VALUE!.
TEST(FormulaValues, Criteria)
{
    check({{"SUMIF(A1:A5,\">0\")", "n:1286"}, {"SUMIF(B1:B5,\"张三\",A1:A5)", "n:12.5"},
           {"SUMIF(B1:B5,\"张*\",A1:A5)", "n:12.5"}, {"SUMIF(B1:B5,\"张??\",A1:A5)", "n:0"},
           {"COUNTIF(B1:B5,\"张*\")", "n:2"}, {"COUNTIF(B1:B5,\"张?\")", "n:1"}, {"COUNTIF(B1:B5,\"*三*\")", "n:2"},
           {"COUNTIF(A1:A5,\"<>\")", "n:4"}, {"COUNTIF(C1:C5,\"\")", "n:2"},
           {"COUNTIF(A1:A5,\">=13.5\")", "n:2"}, {"COUNTIF(A1:A5,12.5)", "n:1"}, {"COUNTIF(A1:A5,\"12.5\")", "n:1"},
           {"COUNTIF(B1:B5,\"职员\")", "n:1"}, {"COUNTIF(B1:B5,\"<>职员\")", "n:4"}, {"COUNTIF(A1:A5,\"<>1260\")", "n:4"},
           {"COUNTIF(C1:C5,TRUE)", "n:1"}, {"COUNTIF(C1:C5,\"#N/A\")", "n:1"},
           {"COUNTIF(B1:B5,\"~*\")", "n:0"}, {"COUNTIF(A:A,\">0\")", "n:3"},
           {"SUMIFS(A1:A5,B1:B5,\"张*\",A1:A5,\">0\")", "n:12.5"}, {"COUNTIFS(B1:B5,\"<>职员\",A1:A5,\"<0\")", "n:1"},
           {"SUMIFS(A1:A5,B1:B4,\"张*\")", "e:#VALUE!"}, {"AVERAGEIF(A1:A5,\">0\")", "n:428.666666666667"},
           {"AVERAGEIF(B1:B5,\"李四\",A1:A5)", "n:13.5"}, {"AVERAGEIF(A1:A5,\">5000\")", "e:#DIV/0!"},
           {"SUMIF(A1:A5,\">0\",C1)", "n:0"}});
}

// Halves round away from zero on the decimal value, so ROUND(2.675,2) is 2.68 and ROUND(1.005,2)
// is 1.01, although those doubles lie just below the half. MOD takes the sign of the divisor, so
// MOD(-7,3) is 2. CEILING of a negative number with a positive step rounds toward zero.
TEST(FormulaValues, Rounding)
{
    check({{"ROUND(2.675,2)", "n:2.68"}, {"ROUND(-2.5,0)", "n:-3"}, {"ROUND(2.5,0)", "n:3"}, {"ROUND(1234.5,-2)", "n:1200"},
           {"ROUND(1250,-2)", "n:1300"}, {"ROUND(0.285,2)", "n:0.29"}, {"ROUND(1.005,2)", "n:1.01"},
           {"ROUND(A4*0.1,0)", "n:126"}, {"ROUND(A3,0)", "n:-4"}, {"ROUND(0.4,0)", "n:0"}, {"ROUND(99.5,-3)", "n:0"},
           {"ROUND(999.5,0)", "n:1000"}, {"ROUND(1E300,2)", "n:1e+300"}, {"ROUND(\"x\",1)", "e:#VALUE!"},
           {"ROUNDUP(2.001,2)", "n:2.01"}, {"ROUNDUP(-2.001,2)", "n:-2.01"}, {"ROUNDUP(0.1+0.2,1)", "n:0.3"},
           {"ROUNDUP(1.2,-1)", "n:10"}, {"ROUNDDOWN(2.679,2)", "n:2.67"}, {"ROUNDDOWN(-2.679,2)", "n:-2.67"},
           {"TRUNC(-3.7)", "n:-3"}, {"TRUNC(8.96,1)", "n:8.9"}, {"INT(-0.5)", "n:-1"}, {"INT(A3)", "n:-4"},
           {"INT(B1)", "e:#VALUE!"}, {"ABS(A3)", "n:3.7"}, {"MOD(-7,3)", "n:2"}, {"MOD(7,-3)", "n:-2"},
           {"MOD(7,0)", "e:#DIV/0!"}, {"MOD(5.5,1)", "n:0.5"}, {"CEILING(2.5,1)", "n:3"}, {"CEILING(-2.5,2)", "n:-2"},
           {"CEILING(-2.5,-2)", "n:-4"}, {"CEILING(2.5,-2)", "e:#NUM!"}, {"CEILING(12.34,0.1)", "n:12.4"},
           {"FLOOR(-2.5,2)", "n:-4"}, {"FLOOR(2.5,0)", "e:#DIV/0!"}, {"FLOOR(12.36,0.1)", "n:12.3"},
           {"SIGN(-2)", "n:-1"}, {"SQRT(16)", "n:4"}, {"POWER(2,10)", "n:1024"}, {"N(A1)", "n:12.5"},
           {"N(B1)", "n:0"}, {"N(C1)", "n:1"}, {"N(C3)", "e:#N/A"}});
}

// IF without an else returns FALSE, and an empty argument reads as 0. The branch not taken does
// not affect the result, so IF(A1>0,1,C3) is 1. A reference to a missing sheet stays "?" even
// inside IFERROR or ISBLANK.
TEST(FormulaValues, Logic)
{
    check({{"IF(A1>12,A4,0)", "n:1260"}, {"IF(A1>100,1)", "b:0"}, {"IF(A1<100,1)", "n:1"}, {"IF(A1,,1)", "n:0"},
           {"IF(A5,1,2)", "n:2"}, {"IF(B1,1,2)", "e:#VALUE!"}, {"IF(\"true\",1,2)", "n:1"}, {"IF(C3,1,2)", "e:#N/A"},
           {"IF(AND(A1>0,A2>0),\"是\",\"否\")", "t:是"}, {"IF(OR(A1>100,A2>100),\"是\",\"否\")", "t:否"},
           {"IF(A1>0,1,C3)", "n:1"}, {"SUM(IF(A1>0,A1:A2,0))", "n:26"}, {"IFERROR(1/0,5)", "n:5"},
           {"IFERROR(C3,\"无\")", "t:无"}, {"IFERROR(2,5)", "n:2"}, {"IFNA(C3,5)", "n:5"}, {"IFNA(1/0,5)", "e:#DIV/0!"},
           {"AND(TRUE,1)", "b:1"}, {"AND(A1:A2)", "b:1"}, {"AND(B1:B2)", "e:#VALUE!"}, {"AND(\"x\")", "e:#VALUE!"},
           {"OR(A5,0)", "b:0"}, {"OR(C1:C5)", "e:#N/A"}, {"NOT(A1)", "b:0"}, {"NOT(0)", "b:1"},
           {"ISBLANK(A5)", "b:1"}, {"ISBLANK(C4)", "b:0"}, {"ISBLANK(\"\")", "b:0"}, {"ISNUMBER(A1)", "b:1"},
           {"ISNUMBER(B3)", "b:0"}, {"ISTEXT(B3)", "b:1"}, {"ISTEXT(A5)", "b:0"}, {"ISERROR(C3)", "b:1"},
           {"ISERROR(1/0)", "b:1"}, {"ISERROR(1)", "b:0"}, {"ISNA(C3)", "b:1"}, {"ISERR(C3)", "b:0"},
           {"IFERROR(缺!A1,0)", "?"}, {"ISBLANK(缺!A1)", "?"}});
}

// Without a fourth argument, or with TRUE, VLOOKUP searches approximately and takes the last row
// not above the key. An empty fourth argument reads as 0 and asks for an exact match, so 3500 is
// then #N/A. A column past the range gives #REF!, and column 0 gives #VALUE!. The text "12" never
// matches the number 12.
TEST(FormulaValues, Lookups)
{
    check({{"VLOOKUP(3500,'等级 表'!A1:B4,2)", "t:二级"}, {"VLOOKUP(3500,'等级 表'!A1:B4,2,TRUE)", "t:二级"},
           {"VLOOKUP(8000,'等级 表'!A:B,2)", "t:四级"}, {"VLOOKUP(99999,'等级 表'!A1:B4,2)", "t:四级"},
           {"VLOOKUP(-1,'等级 表'!A1:B4,2)", "e:#N/A"}, {"VLOOKUP(3000,'等级 表'!A1:B4,2,FALSE)", "t:二级"},
           {"VLOOKUP(3500,'等级 表'!A1:B4,2,0)", "e:#N/A"}, {"VLOOKUP(3500,'等级 表'!A1:B4,2,)", "e:#N/A"},
           {"VLOOKUP(3000,'等级 表'!A1:B4,3,0)", "e:#REF!"}, {"VLOOKUP(3000,'等级 表'!A1:B4,0,0)", "e:#VALUE!"},
           {"VLOOKUP(\"李*\",B1:B5,1,0)", "t:李四"}, {"VLOOKUP(\"张三丰\",B1:C5,2,0)", "n:0"},
           {"VLOOKUP(\"李四\",B1:C5,2,0)", "n:0"}, {"VLOOKUP(\"12\",B1:B5,1,0)", "t:12"}, {"VLOOKUP(12,B1:B5,1,0)", "e:#N/A"},
           {"HLOOKUP(\"张三\",B1:C5,3,0)", "t:12"}, {"HLOOKUP(12.5,A1:C2,2,0)", "n:13.5"}, {"HLOOKUP(\"x\",A1:C2,2,0)", "e:#N/A"},
           {"INDEX(A1:A5,4)", "n:1260"}, {"INDEX(A1:C5,1,2)", "t:张三"}, {"INDEX(A1:C1,2)", "t:张三"},
           {"INDEX(A1:A5,9)", "e:#REF!"}, {"SUM(INDEX(A1:C5,0,1))", "n:1282.3"}, {"INDEX({1,2;3,4},2,2)", "n:4"},
           {"MATCH(\"李四\",B1:B5,0)", "n:2"}, {"MATCH(\"李*\",B1:B5,0)", "n:2"}, {"MATCH(4000,'等级 表'!A1:A4)", "n:2"},
           {"MATCH(4000,'等级 表'!A1:A4,1)", "n:2"}, {"MATCH(-5,'等级 表'!A1:A4)", "e:#N/A"},
           {"MATCH(4000,{9000,5000,3000,0},-1)", "n:2"}, {"MATCH(1,A1:B2,0)", "e:#N/A"},
           {"INDEX('等级 表'!B1:B4,MATCH(5000,'等级 表'!A1:A4,0))", "t:三级"}, {"CHOOSE(2,\"a\",\"b\")", "t:b"},
           {"CHOOSE(3,\"a\",\"b\")", "e:#VALUE!"}, {"SUM(CHOOSE(1,A1:A2,B1))", "n:26"},
           {"LOOKUP(4000,{0,3000,5000},{\"甲\",\"乙\",\"丙\"})", "t:乙"}, {"LOOKUP(-1,{0,3000})", "e:#N/A"},
           {"LOOKUP(6000,'等级 表'!A1:A4,'等级 表'!B1:B4)", "t:三级"}, {"LOOKUP(6000,'等级 表'!A1:B4)", "t:三级"},
           {"LOOKUP(99,{1,2;\"a\",\"b\"})", "n:2"}});
}

// Serial 45000 is 2023-03-15 and its fraction is the time of day, so .5 is 12:00. Conditional,
// [DBNum2] and fraction formats give "?" rather than a guess, and a text input passes through TEXT
// unchanged. LEN, LEFT and MID count characters, not bytes, so "张三丰" has length 3.
TEST(FormulaValues, Texts)
{
    check({{"TEXT(1234.567,\"#,##0.00\")", "t:1,234.57"}, {"TEXT(0.256,\"0.0%\")", "t:25.6%"}, {"TEXT(-1234.5,\"0\")", "t:-1235"},
           {"TEXT(12,\"000\")", "t:012"}, {"TEXT(1234567,\"#,##0\")", "t:1,234,567"}, {"TEXT(0.5,\"#.##\")", "t:.5"},
           {"TEXT(3.5,\"0.00元\")", "t:3.50元"}, {"TEXT(-3.5,\"0.00;(0.00)\")", "t:(3.50)"}, {"TEXT(0,\"0;-0;\"\"零\"\"\")", "t:零"},
           {"TEXT(1234.5,\"General\")", "t:1234.5"}, {"TEXT(3.5,\"G/通用格式\")", "t:3.5"}, {"TEXT(1500000,\"0.0,,\")", "t:1.5"},
           {"TEXT(45000,\"yyyy年m月d日\")", "t:2023年3月15日"}, {"TEXT(45000,\"yyyy-mm-dd\")", "t:2023-03-15"},
           {"TEXT(45000,\"yyyy/m/d\")", "t:2023/3/15"}, {"TEXT(45000.5,\"hh:mm\")", "t:12:00"},
           {"TEXT(45000.75,\"yyyy-mm-dd hh:mm:ss\")", "t:2023-03-15 18:00:00"}, {"TEXT(45000,\"mmm yy\")", "t:Mar 23"},
           {"TEXT(45000.25,\"h AM/PM\")", "t:6 AM"}, {"TEXT(\"abc\",\"0.00\")", "t:abc"}, {"TEXT(45000,\"[DBNum2]0\")", "?"},
           {"TEXT(1,\"[>0]0\")", "?"}, {"TEXT(1.5,\"# ?/?\")", "?"},
           {"VALUE(\"1,234.5\")", "n:1234.5"}, {"VALUE(\"abc\")", "e:#VALUE!"}, {"VALUE(B3)", "n:12"},
           {"LEN(\"张三丰\")", "n:3"}, {"LEN(B5)", "n:3"}, {"LEN(A1)", "n:4"}, {"LEN(A5)", "n:0"},
           {"LEFT(B5,2)", "t:张三"}, {"LEFT(B5)", "t:张"}, {"LEFT(B5,9)", "t:张三丰"}, {"LEFT(B5,-1)", "e:#VALUE!"},
           {"RIGHT(B5,2)", "t:三丰"}, {"RIGHT(\"abc\",0)", "t:"}, {"MID(B5,2,1)", "t:三"}, {"MID(B5,4,1)", "t:"},
           {"MID(B5,0,1)", "e:#VALUE!"}, {"MID(\"abcdef\",3,2)", "t:cd"}, {"TRIM(\"  a   b  \")", "t:a b"},
           {"CONCATENATE(B1,\"同志\",A1)", "t:张三同志12.5"}, {"CONCATENATE(A1:A2)", "e:#VALUE!"},
           {"SUBSTITUTE(\"a-b-c\",\"-\",\"+\")", "t:a+b+c"}, {"SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", "t:a-b+c"},
           {"SUBSTITUTE(\"张三\",\"张\",\"李\")", "t:李三"}, {"FIND(\"三\",B5)", "n:2"}, {"FIND(\"b\",\"abcb\",3)", "n:4"},
           {"FIND(\"B\",\"abc\")", "e:#VALUE!"}, {"SEARCH(\"B\",\"abc\")", "n:2"}, {"SEARCH(\"?c\",\"abc\")", "n:2"},
           {"REPT(\"*\",3)", "t:***"}, {"REPT(\"ab\",20000)", "e:#VALUE!"}, {"UPPER(\"ab\")", "t:AB"},
           {"EXACT(\"a\",\"A\")", "b:0"}, {"A1&B1&C1", "t:12.5张三TRUE"}});
}

// The 1900 system includes the nonexistent 1900-02-29 as serial 60. Months and days out of range
// carry over: month 14 of 2024 is February 2025, and day 0 is the last day of the month before. A
// year below 1900 is added to 1900, so 124 means 2024. The fixture fixes TODAY at 45000 and NOW at
// 45000.5.
TEST(FormulaValues, DatesInBothSystems)
{
    check({{"DATE(2024,1,31)", "n:45322"}, {"DATE(2024,14,1)", "n:45689"}, {"DATE(2024,0,1)", "n:45261"},
           {"DATE(2024,3,0)", "n:45351"}, {"DATE(1900,2,28)", "n:59"}, {"DATE(1900,2,29)", "n:60"},
           {"DATE(1900,3,1)", "n:61"}, {"DATE(1900,1,1)", "n:1"}, {"DATE(124,1,1)", "n:45292"}, {"DATE(10000,1,1)", "e:#NUM!"},
           {"YEAR(45000)", "n:2023"}, {"MONTH(45000)", "n:3"}, {"DAY(45000)", "n:15"}, {"DAY(60)", "n:29"},
           {"MONTH(60)", "n:2"}, {"DAY(61)", "n:1"}, {"YEAR(-1)", "e:#NUM!"}, {"YEAR(\"2024-05-06\")", "n:2024"},
           {"DATEDIF(DATE(2020,1,15),DATE(2024,1,14),\"Y\")", "n:3"}, {"DATEDIF(DATE(2020,1,15),DATE(2024,1,15),\"Y\")", "n:4"},
           {"DATEDIF(DATE(2020,1,15),DATE(2024,3,1),\"M\")", "n:49"}, {"DATEDIF(DATE(2020,1,15),DATE(2020,3,1),\"D\")", "n:46"},
           {"DATEDIF(DATE(2020,1,15),DATE(2024,3,1),\"YM\")", "n:1"}, {"DATEDIF(DATE(2020,1,15),DATE(2024,3,1),\"MD\")", "n:15"},
           {"DATEDIF(DATE(2020,5,15),DATE(2024,3,1),\"YD\")", "n:291"}, {"DATEDIF(2,1,\"D\")", "e:#NUM!"},
           {"DATEDIF(1,2,\"X\")", "e:#NUM!"}, {"EDATE(DATE(2024,1,31),1)", "n:45351"}, {"EDATE(DATE(2024,3,31),-1)", "n:45351"},
           {"TODAY()", "n:45000"}, {"NOW()", "n:45000.5"}});
    // The 1904 system counts from 0 on 1904-01-01, 1462 days later than the 1900 system:
    // 45322-1462 = 43860. Date texts and TEXT follow the same system.
    check({{"DATE(2024,1,31)", "n:43860"}, {"DATE(1904,1,1)", "n:0"}, {"DATE(1903,12,31)", "e:#NUM!"},
           {"YEAR(0)", "n:1904"}, {"DAY(43860)", "n:31"}, {"\"2024-01-31\"+0", "n:43860"},
           {"TEXT(43860,\"yyyy-mm-dd\")", "t:2024-01-31"}, {"EDATE(43860,1)", "n:43889"}},
          true);
}

} // namespace
} // namespace quvela::test
