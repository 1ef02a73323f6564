/*
 * Converts between the kinds of formula values and their texts. Error codes map to and from their
 * texts by position in one table. Numbers become General-format text through a
 * 15-significant-digit decimal form, which toFifteenDigits also uses for rounding. Texts become
 * numbers by trying a date first, then sign, dollar, thousands separators and percent. Texts are
 * measured in UTF-16 units and compared with Latin letters case-folded.
 */
#include "spreadsheet/formula/value.h"

#include "spreadsheet/formula/dates.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quvela::spreadsheet::formula {

namespace {

// Kept in ErrorCode's order: errorText indexes by the enum value and errorFromText casts the index
// back.
constexpr std::array<std::string_view, 7> kErrorTexts = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                          "#NAME?", "#NUM!", "#N/A"};

// The decimal digits of a (nonzero, finite) number rounded to 15 significant digits,
// trailing zeros dropped, and the power of ten of the first digit.
struct Digits
{
    // Holds at most 15 digits: one before the point plus the 14 that precision 14 writes after it.
    char digits[16] = {};
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

Digits fifteenDigits(double n)
{
    Digits d;
    char buffer[40];
    // For example, 1234.5 gives "1.23450000000000e+03": the digits are 123450000000000 and the
    // exponent is 3, and trimming leaves 12345.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::scientific, 14);
    const char *p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            d.digits[d.count++] = *p;
    }
    if (p < r.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, d.exponent);
    // Stops at one digit, so a count of zero cannot arise.
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::string_view errorText(ErrorCode e)
{
    return kErrorTexts[static_cast<std::size_t>(e)];
}

std::optional<ErrorCode> errorFromText(std::string_view text)
{
    for (std::size_t i = 0; i < kErrorTexts.size(); ++i) {
        // Uppercased first, so "#n/a" matches "#N/A".
        if (upperAscii(text) == kErrorTexts[i])
            return static_cast<ErrorCode>(i);
    }
    return std::nullopt;
}

std::string generalText(double n)
{
    if (n == 0 || !std::isfinite(n))
        return "0";
    const Digits d = fifteenDigits(n);
    std::string out;
    if (d.negative)
        out += '-';
    // Exponents of 15 and above or below -10 use the E form with at least two exponent digits:
    // 1e15 gives "1E+15" and 1.5e-11 gives "1.5E-11".
    if (d.exponent >= 15 || d.exponent < -10) {
        out += d.digits[0];
        if (d.count > 1) {
            out += '.';
            out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
        }
        out += d.exponent < 0 ? "E-" : "E+";
        const int e = std::abs(d.exponent);
        if (e < 10)
            out += '0';
        out += std::to_string(e);
        return out;
    }
    // For example, 0.05 has digit 5 and exponent -2, giving "0." plus one zero plus "5".
    if (d.exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
        return out;
    }
    // Pads the integer part with zeros: 1200 has digits 12 and exponent 3, giving "1200"; 12.5
    // gives "12" and then ".5".
    for (int i = 0; i <= d.exponent; ++i)
        out += i < d.count ? d.digits[i] : '0';
    if (d.count > d.exponent + 1) {
        out += '.';
        out.append(d.digits + d.exponent + 1, static_cast<std::size_t>(d.count - d.exponent - 1));
    }
    return out;
}

std::optional<double> numberFromText(std::string_view text, bool dates1904)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
    if (text.empty())
        return std::nullopt;
    // A text the date reader accepts returns its serial number before any number rule is tried.
    if (auto date = dateFromText(text, dates1904))
        return date;
    bool negative = false;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    // One dollar sign after the sign is skipped.
    if (i < text.size() && text[i] == '$')
        ++i;
    bool percent = false;
    // Stripped before the loop, so "50%" reads as 0.5, while "%" alone has no digits and gives
    // nullopt.
    if (text.back() == '%') {
        percent = true;
        text.remove_suffix(1);
    }
    // Thousands separators stand between groups of three digits before the point.
    std::string plain;
    // A comma is taken only after a digit and before any point or exponent. "1,234,567" passes,
    // but "1,23,456" fails at its second comma.
    int groupDigits = -1; // digits since the last separator; -1 before any
    bool digitsSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            digitsSeen = true;
            if (groupDigits >= 0)
                ++groupDigits;
        } else if (c == ',' && digitsSeen && plain.find_first_of(".eE") == std::string::npos) {
            if (groupDigits >= 0 && groupDigits != 3)
                return std::nullopt;
            groupDigits = 0;
        } else if (c == '.' || c == 'e' || c == 'E' || ((c == '+' || c == '-') && !plain.empty()
                                                         && (plain.back() == 'e' || plain.back() == 'E'))) {
            // A point after a short group fails: "1,23.5" gives nullopt.
            if (groupDigits >= 0 && groupDigits != 3 && c == '.')
                return std::nullopt;
            if (c == '.' || c == 'e' || c == 'E')
                groupDigits = -1;
            plain += c;
        } else {
            return std::nullopt;
        }
    }
    // A last group of other than three digits fails, as in "1,23".
    if (groupDigits >= 0 && groupDigits != 3)
        return std::nullopt;
    if (!digitsSeen)
        return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A partly parsed text such as "1e" or "1.2.3" fails the end check, and a result that
    // overflows fails the error or finiteness check.
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    if (percent)
        value /= 100;
    return negative ? -value : value;
}

bool approxEqual(double a, double b)
{
    if (a == b)
        return true;
    // Zero, or opposite signs, never compare equal unless exactly equal.
    if (a == 0 || b == 0 || (a < 0) != (b < 0))
        return false;
    const double d = std::fabs(a - b);
    // The difference must be below the same tiny fraction of each operand's magnitude.
    return d < std::fabs(a) * 3.552713678800501e-15 && d < std::fabs(b) * 3.552713678800501e-15;
}

double approxAdd(double a, double b)
{
    const double sum = a + b;
    // Cancellation to zero applies only to operands of opposite sign that are approximately equal
    // in magnitude.
    if (((a < 0 && b > 0) || (a > 0 && b < 0)) && approxEqual(a, -b))
        return 0;
    return sum;
}

double toFifteenDigits(double a)
{
    if (a == 0 || !std::isfinite(a))
        return a;
    char buffer[40];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, 14);
    double out = a;
    std::from_chars(buffer, r.ptr, out);
    return out;
}

std::size_t textLength(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Counts lead bytes only; a four-byte sequence counts two, so "a汉😀" has length 4.
        if ((u & 0xC0) != 0x80)
            n += u >= 0xF0 ? 2 : 1; // past the BMP: two UTF-16 units
    }
    return n;
}

std::size_t byteOffsetOfChar(std::string_view text, std::size_t chars)
{
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if ((u & 0xC0) == 0x80)
            continue;
        // Returns at the first lead byte reached once the count is at least chars. A count landing
        // inside a pair moves on to the next character: in "😀a", chars 1 gives offset 4.
        if (counted >= chars)
            return i;
        counted += u >= 0xF0 ? 2 : 1;
    }
    return text.size();
}

namespace {

// The next code point of UTF-8 text; malformed bytes stand for themselves.
char32_t nextCodePoint(std::string_view s, std::size_t &i)
{
    const auto u = static_cast<unsigned char>(s[i++]);
    int extra = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
    char32_t c = extra == 3 ? u & 0x07 : extra == 2 ? u & 0x0F : extra == 1 ? u & 0x1F : u;
    // Stops at a byte that is not a continuation byte and leaves it for the next call.
    while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

char32_t fold(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // Folds Latin-1 à to þ onto À to Þ, skipping ÷.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 32;
    if (c >= 0xFF41 && c <= 0xFF5A) // full-width Latin letters
        return c - 32;
    return c;
}

} // namespace

int compareText(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = fold(nextCodePoint(a, i));
        const char32_t y = fold(nextCodePoint(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        // UTF-8 multibyte sequences use bytes of 0x80 and above, so they are left unchanged.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return out;
}

} // namespace quvela::spreadsheet::formula
