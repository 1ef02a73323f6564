/*
 * Tests the shared text helpers, which all treat text as GBK/GB18030 bytes and must never split a
 * multi-byte character: the two lookups by amount, reading and shifting a year-month, trimming
 * blanks around cell numbers, replacing a placeholder without regard to case, cutting text to a
 * byte count, strict integer parsing and formatting a year-month with a dot. Failed conversions
 * throw ConversionError quoting the offending text, and conversionMessage turns that into a value
 * a test can compare.
 */
#include "common/errors.h"
#include "common/pub_func.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

using namespace quvela;

namespace {

// A character outside GBK: U+20000 is four bytes in GB18030 (0x95 0x32 0x82 0x36).
const GbkString kFourByte = gbk::fromUtf8("\xF0\xA0\x80\x80");

// Returns the ConversionError message, or a marker text when nothing was thrown, so a test fails
// on a comparison instead of on an uncaught exception; other exceptions are not caught.
GbkString conversionMessage(const std::function<void()> &run)
{
    try {
        run();
    } catch (const ConversionError &error) {
        return error.message();
    }
    return "(no ConversionError)";
}

} // namespace

// Positions start at 1 and 0 means not found. The amount must equal an entry as text, so blanks,
// leading zeros and a prefix such as "83" find nothing. "830^640" gives 31, the position of 830.
TEST(PubFunc, WageListPositions)
{
    struct Case
    {
        int (*list)(std::string_view);
        const char *amount;
        int position;
    };
    const Case cases[] = {
        {PosInLeaderDutyWages, "4000", 1},
        {PosInLeaderDutyWages, "3200", 6},
        {PosInLeaderDutyWages, "830", 31},
        {PosInLeaderDutyWages, "640", 35},
        {PosInLeaderDutyWages, "430", 43},
        {PosInLeaderDutyWages, "431", 0},
        {PosInLeaderDutyWages, "", 0},
        {PosInLeaderDutyWages, "83", 0},
        {PosInLeaderDutyWages, "0830", 0},
        {PosInLeaderDutyWages, " 830", 0},
        {PosInLeaderDutyWages, "830^640", 31},
        {PosInWorkerGradeWages, "410", 1},
        {PosInWorkerGradeWages, "270", 5},
        {PosInWorkerGradeWages, "125", 17},
        {PosInWorkerGradeWages, "430", 0},
        {PosInWorkerGradeWages, "", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.list(c.amount), c.position) << c.amount;
}

// Shifting rolls over the year: 201012 plus one gives 2011 01, and 2010.01 minus one gives 2009
// 12. The month always comes back as two digits, 20105 giving 05.
TEST(PubFunc, ShiftYearMonthParsesAndShifts)
{
    struct Case
    {
        const char *text;
        int shift;
        const char *year;
        const char *month;
    };
    const Case cases[] = {
        {"201012", 1, "2011", "01"},
        {"201012", 0, "2010", "12"},
        {"201012", -1, "2010", "11"},
        {"2010.01", -1, "2009", "12"},
        {"2010.01", 1, "2010", "02"},
        {"2010-07", 0, "2010", "07"},
        {"20105", 0, "2010", "05"},
        {"2099.12", 1, "2100", "01"},
        {"1901.01", -1, "1900", "12"},
        // A separator and a one-digit month in six bytes, in any separator.
        {"2010.5", 0, "2010", "05"},
        {"2010-5", 1, "2010", "06"},
        {"2010/9", -1, "2010", "08"},
        // A blank where the month's first digit would be is read as a leading blank.
        {"2010 5", 0, "2010", "05"},
        // Bytes after the month are not read.
        {"2010.05.01", 0, "2010", "05"},
    };
    for (const Case &c : cases) {
        TPny pair;
        // Each case here must succeed, starting from a default-constructed pair.
        ASSERT_TRUE(ShiftYearMonth(c.text, c.shift, pair)) << c.text;
        EXPECT_EQ(pair.Year, c.year) << c.text;
        EXPECT_EQ(pair.Month, c.month) << c.text;
    }
}

// The input is checked, not the result: 1901.01 shifted back to 1900.12 succeeds above, while
// 1900.05 fails here. Months must be 1 to 12, and a failure leaves both fields as they were.
TEST(PubFunc, ShiftYearMonthOutOfRangeLeavesThePairAlone)
{
    for (const char *text : {"1900.05", "2100.01", "2010.13", "2010.00", "201000", "0000.05", "-201.05"}) {
        TPny pair{"keep", "me"};
        EXPECT_FALSE(ShiftYearMonth(text, 1, pair)) << text;
        EXPECT_EQ(pair.Year, "keep") << text;
        EXPECT_EQ(pair.Month, "me") << text;
    }
}

// A year or month that is not a number throws, quoting the bytes read for that part, and the pair
// stays untouched. The year is the first four bytes ("20x0" of "20x012"). A part boundary inside a
// character takes the whole character, as '200年' shows.
TEST(PubFunc, ShiftYearMonthRaisesForTextThatIsNotNumeric)
{
    struct Case
    {
        GbkString text;
        const char *message;
    };
    const Case cases[] = {
        {"abcd05", "'abcd' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"2010", "'' is not a valid integer value"},
        {"2010.x", "'.x' is not a valid integer value"},
        {"2010..5", "'.5' is not a valid integer value"},
        {"20x012", "'20x0' is not a valid integer value"},
        // The year is read first.
        {"ab10xx", "'ab10' is not a valid integer value"},
        // 年 takes two bytes, so bytes 6-7 are its second byte and the 7: the message
        // quotes the whole character, never half of it.
        {gbk::fromUtf8("2009年7月"), "'年7' is not a valid integer value"},
        {gbk::fromUtf8("二〇〇九07"), "'二〇' is not a valid integer value"},
        {gbk::fromUtf8("2009年"), "'年' is not a valid integer value"},
        {gbk::fromUtf8("200年7"), "'200年' is not a valid integer value"},
    };
    for (const Case &c : cases) {
        TPny pair{"keep", "me"};
        const GbkString message = conversionMessage([&] { ShiftYearMonth(c.text, 0, pair); });
        // Both sides are compared as UTF-8 so a failure prints readable text.
        EXPECT_EQ(gbk::toUtf8(message), gbk::toUtf8(gbk::fromUtf8(c.message))) << gbk::toUtf8(c.text);
        EXPECT_EQ(pair.Year, "keep");
    }
}

// ASCII and full-width blanks around the text are ignored, and the result is the following month,
// so 2009.12 gives 2010.01. Out of range returns false and leaves the pair as it was, and text
// that is not a number throws as ShiftYearMonth does.
TEST(PubFunc, MonthAfterReadsTheDateAsTheFormsShowIt)
{
    struct Case
    {
        const char *text;
        bool valid;
        const char *year, *month;
    };
    const Case cases[] = {
        {"200907", true, "2009", "08"},   {" 200907 ", true, "2009", "08"}, {"20097", true, "2009", "08"},
        {"2009.12", true, "2010", "01"},  {" 2009.07", true, "2009", "08"}, {"　2009.07　", true, "2009", "08"},
        {"190005", false, "keep", "me"},  {"2009.13", false, "keep", "me"},
    };
    for (const Case &c : cases) {
        TPny pair{"keep", "me"};
        EXPECT_EQ(MonthAfter(gbk::fromUtf8(c.text), pair), c.valid) << c.text;
        EXPECT_EQ(pair.Year, c.year) << c.text;
        EXPECT_EQ(pair.Month, c.month) << c.text;
    }
    TPny pair;
    EXPECT_EQ(gbk::toUtf8(conversionMessage([&] { MonthAfter(gbk::fromUtf8("2009年7月"), pair); })),
              "'年7' is not a valid integer value");
}

// ASCII blanks, tab, CR, LF and the full-width blank are removed at both ends only, so blanks
// inside leave the text no number. On failure TryCellToInt leaves its output at 99, and
// CellToIntOrZero gives 0.
TEST(PubFunc, BlanksAroundACellNumberDoNotCount)
{
    struct Case
    {
        const char *utf8;
        std::optional<int32_t> value;
        const char *withoutBlanks;
    };
    const Case cases[] = {
        {"640", 640, "640"},
        {"640 ", 640, "640"},
        {" \t1080\r\n", 1080, "1080"},
        {"　640　", 640, "640"},
        {"　 -12 　", -12, "-12"},
        {"1 080", std::nullopt, "1 080"},
        {"12　5", std::nullopt, "12　5"},
        {"　", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"七级", std::nullopt, "七级"},
        // 啊 is B0 A1: its trail byte and the next character's lead byte are no blank
        {"啊　", std::nullopt, "啊"},
        {"　啊", std::nullopt, "啊"},
        {"\xe5\x95\x8a\xe3\x80\x80", std::nullopt, "啊"},
    };
    for (const Case &c : cases) {
        const GbkString text = gbk::fromUtf8(c.utf8);
        EXPECT_EQ(gbk::toUtf8(WithoutBlanks(text)), c.withoutBlanks) << c.utf8;
        int32_t value = 99;
        EXPECT_EQ(TryCellToInt(text, value), c.value.has_value()) << c.utf8;
        EXPECT_EQ(value, c.value.value_or(99)) << c.utf8;
        EXPECT_EQ(CellToIntOrZero(text), c.value.value_or(0)) << c.utf8;
    }
    // A trail byte A1 followed by a lone A1 is not a full-width blank.
    const GbkString halves = "\xB0\xA1\xA1\xA1";
    // The scan goes by whole characters: B0 A1 is one character, so the A1 A1 after it is a
    // full-width blank and is removed.
    EXPECT_EQ(WithoutBlanks(halves), "\xB0\xA1");
    const GbkString notBlank = "\xB0\xA1\xA1";
    // With a single A1 after the character there is no full-width blank, so nothing is removed.
    EXPECT_EQ(WithoutBlanks(notBlank), notBlank);
}

// Only the first match is replaced, letters compared without case, and the new text goes in
// upper-cased ("x1" becomes "X1"). An empty old text changes nothing, and an empty new text
// removes the match.
TEST(PubFunc, ReplaceFirstNoCase)
{
    struct Case
    {
        GbkString text, oldText, newText, expected;
    };
    const Case cases[] = {
        {gbk::fromUtf8("审批&FILE号"), "&file", "x1", gbk::fromUtf8("审批X1号")},
        {"&year-&year", "&YEAR", "2009", "2009-&year"},
        {"no placeholder", "&file", "x", "no placeholder"},
        {"abc", "", "x", "abc"},
        {"&Zw1", "&zw1", gbk::fromUtf8("科长abc"), gbk::fromUtf8("科长ABC")},
        {"&file", "&file", "", ""},
        // A match must not begin on the second byte of a character: 0x81 0x41 is one
        // character whose second byte reads as "A".
        {GbkString("\x81\x41" "Ab", 4), "a", "z", GbkString("\x81\x41" "Zb", 4)},
        {GbkString("\x81\x41", 2), "a", "z", GbkString("\x81\x41", 2)},
        // Nor inside a four-byte character, whose second and fourth bytes are digits.
        {kFourByte + "2", "2", "x", kFourByte + "X"},
        {kFourByte, "6", "x", kFourByte},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceFirstNoCase(c.text, c.oldText, c.newText), c.expected) << c.text;
}

// count is a byte limit. When it would cut a character it is lowered to the bytes actually copied,
// so 3 bytes of 工资 keep 工 and set count to 2. When it is not positive, or reaches the end or
// beyond, it is left as given, as with 9 and -3.
TEST(PubFunc, CopyWholeCharsNeverCutsACharacter)
{
    struct Case
    {
        GbkString text;
        int count;
        GbkString expected;
        int countAfter;
    };
    const GbkString two = gbk::fromUtf8("工资");
    const Case cases[] = {
        {two, 3, gbk::fromUtf8("工"), 2},
        {two, 4, two, 4},
        {two, 2, gbk::fromUtf8("工"), 2},
        {two, 1, "", 0},
        {two, 0, "", 0},
        {two, -3, "", -3},
        {two, 9, two, 9},
        {gbk::fromUtf8("a工"), 2, "a", 1},
        {gbk::fromUtf8("ab工c"), 4, gbk::fromUtf8("ab工"), 4},
        {"a", 5, "a", 5},
        {"a", 0, "", 0},
        {"", 3, "", 3},
        {kFourByte + "a", 1, "", 0},
        {kFourByte + "a", 2, "", 0},
        {kFourByte + "a", 3, "", 0},
        {kFourByte + "a", 4, kFourByte, 4},
        {"x" + kFourByte, 4, "x", 1},
        {"x" + kFourByte + "y", 5, "x" + kFourByte, 5},
    };
    for (const Case &c : cases) {
        int count = c.count;
        EXPECT_EQ(CopyWholeChars(c.text, count), c.expected) << c.text << " / " << c.count;
        EXPECT_EQ(count, c.countAfter) << c.text << " / " << c.count;
    }
}

// Leading blanks, one sign and any number of leading zeros are accepted. Trailing or inner blanks,
// hex, decimals, exponents and values outside int32 are rejected. StrToInt then throws with the
// text quoted, and TryStrToInt returns false and leaves its output at 99.
TEST(PubFunc, StrToIntIsStrict)
{
    struct Good
    {
        const char *text;
        int32_t value;
    };
    const Good good[] = {
        {"0", 0},          {"42", 42},          {"  42", 42},          {"\t7", 7},
        {"-5", -5},        {"+5", 5},           {"007", 7},            {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},             {"000000000000000000012", 12},
    };
    for (const Good &g : good) {
        EXPECT_EQ(StrToInt(g.text), g.value) << g.text;
        int32_t value = 99;
        EXPECT_TRUE(TryStrToInt(g.text, value)) << g.text;
        EXPECT_EQ(value, g.value) << g.text;
    }
    for (const char *bad : {"", " ", "42 ", "4 2", "-", "+", "--1", "1.0", "abc", "0x10", "$10",
                            "2147483648", "-2147483649", "99999999999999999999", "1e3"}) {
        EXPECT_EQ(conversionMessage([&] { StrToInt(bad); }),
                  "'" + std::string(bad) + "' is not a valid integer value");
        int32_t value = 99;
        EXPECT_FALSE(TryStrToInt(bad, value)) << bad;
        EXPECT_EQ(value, 99) << bad;
    }
}

// Six digits, or five with a one-digit month, gain a dot after the first four bytes, with blanks
// around trimmed. Texts that do not qualify come back as given, blanks included, such as 1965,
// 2009-7 and " 2009.5 ". The dot never lands inside a character: after a leading four-byte
// character it is inserted, and after "2" plus part of one it is not.
TEST(PubFunc, FormatYearMonth)
{
    struct Case
    {
        GbkString text, expected;
    };
    const Case cases[] = {
        {"196507", "1965.07"},
        {"19657", "1965.7"},
        {"1965.07", "1965.07"},
        {" 196507 ", "1965.07"},
        {"\t200907\r\n", "2009.07"},
        {"", ""},
        {"1965", "1965"},
        {"2009-7", "2009-7"},
        {"2009.5", "2009.5"},
        {" 2009.5 ", " 2009.5 "},
        {"2009.", "2009."},
        {"1965ab", "1965ab"},
        {"19650a", "1965.0a"},
        {" 1965 ", " 1965 "},
        {gbk::fromUtf8("2009年7月"), gbk::fromUtf8("2009年7月")},
        // No half character either.
        {gbk::fromUtf8("2009年"), gbk::fromUtf8("2009年")},
        {gbk::fromUtf8("200年"), gbk::fromUtf8("200年")},
        {kFourByte + "5", kFourByte + ".5"},
        {"2" + kFourByte + "5", "2" + kFourByte + "5"},
        {"2" + kFourByte, "2" + kFourByte},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatYearMonth(c.text), c.expected) << c.text;
}
