// Percent signs spelled out for the formula library: the operand each follows, and
// what is left alone (texts, quoted sheet names) or refused.
#include "spreadsheet/formula/formula_percent.h"

#include <gtest/gtest.h>

namespace quvela::test {
namespace {

// One formula text and what percentSpelledOut should turn it into, or nullptr where the text must
// be refused.
struct PercentCase
{
    const char *formula;
    const char *expected; // nullptr: refused
};

class PercentSpelling : public testing::TestWithParam<PercentCase>
{
};

// Each percent sign becomes a division by 100 of the operand just before it, in parentheses; for
// example, "D7*10%" becomes "D7*(10/100)", and "A1%%" nests two divisions.
TEST_P(PercentSpelling, BracketsTheOperand)
{
    const PercentCase &c = GetParam();
    const auto spelled = spreadsheet::percentSpelledOut(c.formula);
    if (!c.expected) {
        // gtest evaluates the streamed message only when the check fails, so *spelled is read only
        // when a refused formula came back with a value.
        EXPECT_FALSE(spelled) << *spelled;
        return;
    }
    // ASSERT ends the test here, before the dereference below, when a formula that should be
    // accepted was refused.
    ASSERT_TRUE(spelled) << c.formula;
    EXPECT_EQ(*spelled, c.expected);
}

// Percent signs inside quoted text or quoted sheet names stay as they are; a sign with no operand
// before it, or after a space, is refused.
INSTANTIATE_TEST_SUITE_P(
    Formulas, PercentSpelling,
    testing::Values(PercentCase{"A1+B1", "A1+B1"},
                    PercentCase{"D7*10%", "D7*(10/100)"},
                    PercentCase{"$D$7%+1.5%", "($D$7/100)+(1.5/100)"},
                    PercentCase{"(A1+B1)%", "((A1+B1)/100)"},
                    PercentCase{"2*SUM(A1:B1)%", "2*(SUM(A1:B1)/100)"},
                    PercentCase{"SUM(A1%,B1)", "SUM((A1/100),B1)"},
                    PercentCase{"A1%%", "((A1/100)/100)"},
                    PercentCase{"1E+3%", "(1E+3/100)"},
                    PercentCase{"花名册!D7%", "(花名册!D7/100)"},
                    PercentCase{"'其 他''s'!D7%", "('其 他''s'!D7/100)"},
                    PercentCase{"\"10%\"&A1", "\"10%\"&A1"},
                    PercentCase{"'5%'!A1+A2%", "'5%'!A1+(A2/100)"},
                    PercentCase{"%A1", nullptr},
                    PercentCase{"A1+%", nullptr},
                    PercentCase{"A1 %", nullptr},
                    PercentCase{"!A1%", nullptr}));

} // namespace
} // namespace quvela::test
