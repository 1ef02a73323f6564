/*
 * Renders a number through a spreadsheet number-format code, or returns nullopt for any code
 * feature not handled. formatNumber cuts the code into sections at unquoted semicolons and picks
 * one by the value's sign. tokens turns that section into literals, digit placeholders, separators
 * and date parts. A section with any date part goes to formatDate, which reads the value as a
 * serial day plus time of day. Any other section goes to formatPlain, which first measures
 * placeholders and scaling and then fills the rounded digits in.
 */
#include "spreadsheet/formula/text_format.h"

#include "spreadsheet/formula/dates.h"
#include "spreadsheet/formula/function_support.h"
#include "spreadsheet/formula/value.h"

#include <cmath>
#include <vector>

namespace quvela::spreadsheet::formula {

namespace {

struct Token
{
    enum class Kind { Literal, Digit, Point, Comma, Percent, Date, General, At, Slash };
    Kind kind;
    std::string text; // Literal: the text; Digit: "0", "#" or "?"; Date: the letters
};

// A backslash outside quotes skips the next character, so an escaped semicolon does not split.
// There is always at least one part, even for empty code: 0;(0);"nil" gives three.
std::vector<std::string_view> sections(std::string_view code)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\\')
            ++i;
        else if (!quoted && c == ';') {
            out.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(code.substr(start));
    return out;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// nullopt for an unclosed quote or bracket, an exponent, a condition or other bracketed code, and
// weekday, era or calendar letters.
std::optional<std::vector<Token>> tokens(std::string_view s)
{
    std::vector<Token> out;
    auto literal = [&](std::string_view t) {
        if (!out.empty() && out.back().kind == Token::Kind::Literal)
            out.back().text += t;
        else
            out.push_back({Token::Kind::Literal, std::string(t)});
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const char l = lower(c);
        if (c == '"') {
            const std::size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            literal(s.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '\\') {
            if (i + 1 < s.size()) {
                // The escaped character is taken with its UTF-8 continuation bytes, so a multibyte
                // character stays whole. A trailing backslash adds nothing.
                std::size_t n = 1;
                while (i + 1 + n < s.size() && (static_cast<unsigned char>(s[i + 1 + n]) & 0xC0) == 0x80)
                    ++n;
                literal(s.substr(i + 1, n));
                i += n;
            }
        } else if (c == '_') {
            literal(" ");
            ++i;
        } else if (c == '*') {
            ++i; // a fill to the column's width: no width here
        } else if (c == '[') {
            const std::size_t end = s.find(']', i);
            if (end == std::string_view::npos)
                return std::nullopt;
            const std::string_view inside = s.substr(i + 1, end - i - 1);
            // [$abc-x] gives abc, the text between the $ and the first dash. Without a dash,
            // everything after the $ is taken.
            if (!inside.empty() && inside[0] == '$') {
                const std::size_t dash = inside.find('-');
                literal(inside.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
            } else {
                static const char *colours[] = {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"};
                bool colour = false;
                std::string name;
                for (const char x : inside)
                    name += lower(x);
                for (const char *k : colours)
                    colour = colour || name == k;
                // Colour names in any case, and anything starting with color such as Color10, are
                // accepted and print nothing.
                if (!colour && name.substr(0, 5) != "color")
                    return std::nullopt; // conditions, elapsed time, numerals
            }
            i = end;
        } else if (c == '0' || c == '#' || c == '?') {
            out.push_back({Token::Kind::Digit, std::string(1, c)});
        } else if (c == '.') {
            out.push_back({Token::Kind::Point, "."});
        } else if (c == ',') {
            out.push_back({Token::Kind::Comma, ","});
        } else if (c == '%') {
            out.push_back({Token::Kind::Percent, "%"});
        } else if (c == '@') {
            out.push_back({Token::Kind::At, "@"});
        } else if (l == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            return std::nullopt; // exponents
        } else if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's' || l == 'e') {
            // A run of one letter in any case becomes one lower-case Date token, with e stored as
            // y: YYYY gives yyyy, and Mm gives mm.
            std::size_t j = i;
            while (j < s.size() && lower(s[j]) == l)
                ++j;
            out.push_back({Token::Kind::Date, std::string(j - i, l == 'e' ? 'y' : l)});
            i = j - 1;
        } else if ((s.substr(i, 5) == "AM/PM" || s.substr(i, 5) == "am/pm")) {
            out.push_back({Token::Kind::Date, "ampm"});
            i += 4;
        } else if (l == 'g' && (s.substr(i, 7) == "General" || s.substr(i, 7) == "GENERAL" || s.substr(i, 7) == "general")) {
            out.push_back({Token::Kind::General, ""});
            i += 6;
        } else if (s.substr(i, 14) == "G/\xE9\x80\x9A\xE7\x94\xA8\xE6\xA0\xBC\xE5\xBC\x8F") { // G/通用格式
            out.push_back({Token::Kind::General, ""});
            i += 13;
        } else if (l == 'a' || l == 'b' || l == 'n' || l == 'g') {
            return std::nullopt; // weekdays, eras, other calendars
        } else if (c == '/') {
            out.push_back({Token::Kind::Slash, "/"}); // a date's separator, or a fraction
        } else {
            std::size_t n = 1;
            while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
                ++n;
            literal(s.substr(i, n));
            i += n - 1;
        }
    }
    return out;
}

std::string twoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::optional<std::string> formatDate(double value, const std::vector<Token> &list, bool dates1904)
{
    if (value < 0)
        return std::nullopt;
    double day = std::floor(value);
    // The day's fraction becomes seconds rounded to nearest. 0.999999 gives 86399.91, which rounds
    // to 86400 and so carries into day 1 at 00:00:00.
    long long seconds = std::llround((value - day) * 86400);
    if (seconds >= 86400) {
        seconds -= 86400;
        day += 1;
    }
    const auto date = dateOfSerial(day, dates1904);
    if (!date)
        return std::nullopt;
    bool twelveHours = false;
    for (const Token &t : list)
        twelveHours = twelveHours || (t.kind == Token::Kind::Date && t.text == "ampm");
    // seconds is below 86400 here, so hour is 0 to 23. For example, 0.75 gives 64800 seconds and
    // hour 18; with AM/PM, h prints 6 and PM.
    const int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
              second = static_cast<int>(seconds % 60);
    static const char *months[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Token &t = list[i];
        if (t.kind != Token::Kind::Date) {
            if (t.kind == Token::Kind::Literal || t.kind == Token::Kind::Point || t.kind == Token::Kind::Comma
                || t.kind == Token::Kind::Slash)
                out += t.text;
            else
                return std::nullopt;
            continue;
        }
        const char k = t.text[0];
        const std::size_t n = t.text.size();
        if (t.text == "ampm") {
            out += hour < 12 ? "AM" : "PM";
        } else if (k == 'y') {
            // y and yy print the year's last two digits, and three or more letters print the full
            // year.
            out += n <= 2 ? twoDigits(date->year % 100) : std::to_string(date->year);
        } else if (k == 'd') {
            if (n > 2)
                return std::nullopt; // weekday names
            out += n == 2 ? twoDigits(date->day) : std::to_string(date->day);
        } else if (k == 'h') {
            int h = hour;
            // On the twelve-hour clock, 0 and 12 both print as 12, and 13 prints as 1.
            if (twelveHours)
                h = h % 12 == 0 ? 12 : h % 12;
            out += n >= 2 ? twoDigits(h) : std::to_string(h);
        } else if (k == 's') {
            out += n >= 2 ? twoDigits(second) : std::to_string(second);
        } else if (k == 'm') {
            // Minutes after hours or before seconds; a month otherwise.
            bool minutes = false;
            // Only the nearest date part on each side counts, and the later one is checked only
            // when the earlier is not h. yyyy-mm-dd gives a month, while h:mm and mm:ss give
            // minutes.
            for (std::size_t j = i; j-- > 0;) {
                if (list[j].kind == Token::Kind::Date) {
                    minutes = list[j].text[0] == 'h';
                    break;
                }
            }
            for (std::size_t j = i + 1; !minutes && j < list.size(); ++j) {
                if (list[j].kind == Token::Kind::Date) {
                    minutes = list[j].text[0] == 's';
                    break;
                }
            }
            // Minutes apply only to m and mm. mmm, mmmm and mmmmm print the month's three-letter
            // name, full name and initial, even after an hour.
            if (minutes && n <= 2)
                out += n == 2 ? twoDigits(minute) : std::to_string(minute);
            else if (n <= 2)
                out += n == 2 ? twoDigits(date->month) : std::to_string(date->month);
            else if (n == 3)
                out += std::string(months[date->month - 1]).substr(0, 3);
            else if (n == 4)
                out += months[date->month - 1];
            else
                out += months[date->month - 1][0];
        }
    }
    return out;
}

std::optional<std::string> formatPlain(double value, const std::vector<Token> &list, bool negativeSign)
{
    int integerPlaces = 0, fractionPlaces = 0, percents = 0;
    bool point = false, grouping = false;
    int scale = 0;
    std::size_t lastDigit = 0;
    bool anyDigit = false;
    // Finding the last digit placeholder first lets the second pass tell a scaling comma from a
    // grouping one.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].kind == Token::Kind::Digit) {
            lastDigit = i;
            anyDigit = true;
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Token &t = list[i];
        switch (t.kind) {
        case Token::Kind::Digit:
            (point ? fractionPlaces : integerPlaces) += 1;
            break;
        case Token::Kind::Point:
            point = true;
            break;
        case Token::Kind::Percent:
            ++percents;
            break;
        // #,##0 groups, 0,, divides by a million, and a comma after the point but before the last
        // digit does nothing.
        case Token::Kind::Comma:
            // Between digits: thousands separators; after the last digit: thousands.
            if (anyDigit && i > lastDigit)
                ++scale;
            else if (!point)
                grouping = true;
            break;
        case Token::Kind::At:
        case Token::Kind::General:
        case Token::Kind::Literal:
            break;
        case Token::Kind::Date:
        case Token::Kind::Slash:
            return std::nullopt; // fractions are not spelt here
        }
    }
    // Each % multiplies by 100 and each scaling comma divides by 1000. The sign is dropped here,
    // so -0.256 with 0.0% works on 25.6.
    double v = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scale);
    v = roundDecimal(v, fractionPlaces, 0);
    // The digits of the rounded value.
    char buffer[400];
    const int written = std::snprintf(buffer, sizeof buffer, "%.*f", fractionPlaces, v);
    if (written <= 0 || written >= static_cast<int>(sizeof buffer))
        return std::nullopt;
    std::string all(buffer, static_cast<std::size_t>(written));
    const std::size_t dot = all.find('.');
    std::string whole = all.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : all.substr(dot + 1);
    // A lone 0 is cleared so that an integer digit prints only where a 0 placeholder asks for one:
    // 0.5 gives .50 with #.00 and 0.50 with 0.00.
    if (whole == "0")
        whole.clear();
    const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    // negativeSign is false when the negative section was chosen, since that section writes its
    // own sign: -5 with 0;(0) gives (5).
    if (negativeSign && value < 0 && !zero)
        out += '-';
    int integerSeen = 0, fractionSeen = 0;
    std::size_t lastNonZero = fraction.find_last_not_of('0');
    // Fraction digits up to the last nonzero one always print. Past it, # prints nothing, ? a
    // space and 0 a zero, so 0.5 with 0.## gives 0.5.
    const int significantFraction = lastNonZero == std::string::npos ? 0 : static_cast<int>(lastNonZero) + 1;
    // position counts integer digits from the right, starting at 0. With grouping, a comma follows
    // each digit at a positive multiple of 3, so 1234567 with #,##0 gives 1,234,567.
    auto emitIntegerDigit = [&](int position, char digit) {
        out += digit;
        if (grouping && position > 0 && position % 3 == 0)
            out += ',';
    };
    bool inFraction = false;
    for (const Token &t : list) {
        switch (t.kind) {
        case Token::Kind::Literal:
            out += t.text;
            break;
        case Token::Kind::General:
        case Token::Kind::At:
            out += generalText(std::fabs(value));
            break;
        case Token::Kind::Percent:
            out += '%';
            break;
        case Token::Kind::Point:
            inFraction = true;
            out += '.';
            break;
        case Token::Kind::Comma:
            break;
        case Token::Kind::Date:
        case Token::Kind::Slash:
            return std::nullopt;
        case Token::Kind::Digit:
            if (!inFraction) {
                const int position = integerPlaces - 1 - integerSeen; // from the right
                // The first integer placeholder also prints every digit beyond the placeholders'
                // count, so 12345 with 00 gives 12345, not 45.
                if (integerSeen == 0) {
                    for (int p = static_cast<int>(whole.size()) - 1; p > position; --p)
                        emitIntegerDigit(p, whole[whole.size() - 1 - static_cast<std::size_t>(p)]);
                }
                // Where the value has no digit, a 0 placeholder prints 0, ? prints a space and #
                // prints nothing: 5 with 000 gives 005.
                if (position < static_cast<int>(whole.size()))
                    emitIntegerDigit(position, whole[whole.size() - 1 - static_cast<std::size_t>(position)]);
                else if (t.text == "0")
                    emitIntegerDigit(position, '0');
                else if (t.text == "?")
                    out += ' ';
                ++integerSeen;
            } else {
                if (fractionSeen < significantFraction || t.text == "0")
                    out += fraction[static_cast<std::size_t>(fractionSeen)];
                else if (t.text == "?")
                    out += ' ';
                ++fractionSeen;
            }
            break;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> formatNumber(double value, std::string_view code, bool dates1904)
{
    if (code.size() > 255)
        return std::nullopt;
    const std::vector<std::string_view> parts = sections(code);
    // A negative value takes the second section without a minus sign, if there is one. Zero takes
    // the third, if there is one. Everything else takes the first, with a minus for a negative
    // value. A fourth section is never chosen.
    std::string_view chosen = parts[0];
    bool sign = true;
    if (parts.size() >= 2 && value < 0) {
        chosen = parts[1];
        sign = false;
    } else if (parts.size() >= 3 && value == 0) {
        chosen = parts[2];
    }
    const auto list = tokens(chosen);
    if (!list)
        return std::nullopt;
    bool date = false;
    for (const Token &t : *list)
        date = date || t.kind == Token::Kind::Date;
    // An empty section prints nothing when the code has several sections, so 0;-0; hides zeros. An
    // empty code on its own prints the general text.
    if (list->empty())
        return parts.size() > 1 ? std::string() : generalText(value);
    if (date) {
        if (value < 0)
            return std::nullopt;
        return formatDate(value, *list, dates1904);
    }
    return formatPlain(value, *list, sign);
}

} // namespace quvela::spreadsheet::formula
