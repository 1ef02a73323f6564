/*
 * Reads, shifts and formats the year-month and integer texts of roster cells, and cuts GBK text
 * only between characters. Every routine that walks bytes goes through forEachCharacter, which
 * steps by gbk::charLength, so a trail byte is never read as a character of its own. TryStrToInt
 * is the one strict integer reader: StrToInt, TryCellToInt and integerOfBytes build on it, and
 * ShiftYearMonth reads its year and month through integerOfBytes. MonthAfter chains
 * FormatYearMonth, WithoutBlanks and ShiftYearMonth in that order.
 */
#include "common/pub_func.h"

#include "common/errors.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quvela {
namespace {

constexpr std::string_view kLeaderDutyWages = "^4000^3200^2510^1900^1410^1080^830^640^510^430^";
constexpr std::string_view kWorkerGradeWages = "^410^270^195^155^125^";

// The result is the byte offset of the leading caret plus one, not the amount's index: in
// "^10^20^", "10" gives 1 and "20" gives 4. An empty amount searches for "^^" and gives 0.
int positionInList(std::string_view list, std::string_view amount)
{
    GbkString needle;
    needle.reserve(amount.size() + 2);
    needle.append(1, '^').append(amount).append(1, '^');
    const std::size_t at = list.find(needle);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Calls visit(start, length) for each character of text until it returns false.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = gbk::charLength(text, pos);
        if (!visit(pos, length))
            return;
        pos += length;
    }
}

// The integer of bytes from .. from + count of text. The refusal quotes those bytes
// widened to whole characters: half of a Chinese character would print as garbage.
int32_t integerOfBytes(std::string_view text, std::size_t from, std::size_t count)
{
    // Clamped so that substr never throws: a start past the end gives an empty piece, which
    // TryStrToInt refuses.
    from = std::min(from, text.size());
    const std::string_view piece = text.substr(from, count);
    int32_t value = 0;
    if (TryStrToInt(piece, value))
        return value;
    std::size_t begin = 0;
    std::size_t end = text.size();
    // begin stops at the last character starting at or before from, and end at the first character
    // reaching the piece's end. With a two-byte X at bytes 4-5 of "2009X5", from 5 and count 2
    // quote bytes 4-6, that is X whole and "5".
    forEachCharacter(text, [&](std::size_t pos, std::size_t length) {
        if (pos <= from)
            begin = pos;
        if (pos + length >= from + piece.size()) {
            end = pos + length;
            return false;
        }
        return true;
    });
    // An empty piece quotes no bytes at all.
    if (piece.empty())
        end = begin = from;
    throw ConversionError("'" + GbkString(text.substr(begin, end - begin)) + "' is not a valid integer value");
}

} // namespace

int PosInLeaderDutyWages(std::string_view amount)
{
    return positionInList(kLeaderDutyWages, amount);
}

int PosInWorkerGradeWages(std::string_view amount)
{
    return positionInList(kWorkerGradeWages, amount);
}

// Only spaces and tabs before the number are skipped; a trailing blank is a non-digit and fails. A
// lone sign fails too.
bool TryStrToInt(std::string_view text, int32_t &value)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size())
        return false;
    // One beyond INT32_MAX is allowed so that INT32_MIN can be read.
    constexpr int64_t limit = int64_t{INT32_MAX} + 1;
    int64_t magnitude = 0;
    // Checked after every digit, so a long run of digits fails at once instead of overflowing
    // int64.
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos]))
            return false;
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > limit)
            return false;
    }
    // limit itself is accepted only with a minus: "-2147483648" reads, "2147483648" fails.
    if (!negative && magnitude == limit)
        return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::string_view WithoutBlanks(std::string_view text)
{
    // Forward by characters: a trail byte A1 must not be taken for half of a blank.
    std::size_t begin = text.size();
    // begin starts past end, so an empty text or one of blanks only comes back as an empty view.
    // The result views text and is valid only while text is.
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = gbk::charLength(text, pos);
        // A single-byte character up to 0x20 counts as blank, control bytes included; of the
        // longer characters only the two-byte full-width blank does.
        const bool blank = length == 1 ? static_cast<unsigned char>(text[pos]) <= 0x20
                                       : length == 2 && text.compare(pos, 2, "\xA1\xA1") == 0;
        if (!blank) {
            begin = std::min(begin, pos);
            end = pos + length;
        }
        pos += length;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

bool TryCellToInt(std::string_view text, int32_t &value)
{
    return TryStrToInt(WithoutBlanks(text), value);
}

// A cell holding "0" and a cell holding no number both give 0.
int32_t CellToIntOrZero(std::string_view text)
{
    int32_t value = 0;
    return TryCellToInt(text, value) ? value : 0;
}

int32_t StrToInt(std::string_view text)
{
    int32_t value = 0;
    // Unlike TryCellToInt, trailing blanks are refused here; the message quotes the whole text.
    if (!TryStrToInt(text, value))
        throw ConversionError("'" + GbkString(text) + "' is not a valid integer value");
    return value;
}

bool ShiftYearMonth(std::string_view text, int shift, TPny &pair)
{
    // The year is read before the length is looked at, so "abcd05" throws rather than returning
    // false.
    const int32_t year = integerOfBytes(text, 0, 4);
    int32_t month = 0;
    // Longer than six bytes means a separator at byte 4 and the month in bytes 5-6: "2010-05"
    // gives 5. Six digits "201005" and five bytes "20105" reach the last branch, which reads "05"
    // and "5".
    if (text.size() > 6) {
        month = integerOfBytes(text, 5, 2);
    } else if (text.size() == 6 && !isDigit(text[4]) && isDigit(text[5])) {
        // "2010.5": a separator and a one-digit month. Reading bytes 5-6 here would
        // take ".5" for the month and refuse a date the clerk wrote plainly.
        month = text[5] - '0';
    } else {
        month = integerOfBytes(text, 4, 2);
    }
    // Checked before shifting, so a refused text leaves pair untouched. Only the sign of shift
    // counts: any negative moves one month back, any positive one month forward.
    if (year <= 1900 || year > 2099 || month < 1 || month > 12)
        return false;

    int32_t newYear = year;
    int32_t newMonth = month;
    if (shift < 0) {
        if (month == 1) {
            newMonth = 12;
            --newYear;
        } else {
            --newMonth;
        }
    } else if (shift > 0) {
        // "2010.12" shifted by +1 gives "2011" and "01".
        if (month == 12) {
            newMonth = 1;
            ++newYear;
        } else {
            ++newMonth;
        }
    }
    // Room for two digits and the terminator; newMonth is always 1..12 here.
    char monthText[4];
    std::snprintf(monthText, sizeof monthText, "%02d", static_cast<int>(newMonth));
    pair.Year = std::to_string(newYear);
    pair.Month = monthText;
    return true;
}

GbkString ReplaceFirstNoCase(std::string_view text, std::string_view oldText,
                             std::string_view newText)
{
    // An empty oldText would match everywhere, so the text comes back as it stands.
    if (oldText.empty())
        return GbkString(text);
    const GbkString upperText = gbk::toUpperAscii(text);
    const GbkString upperOld = gbk::toUpperAscii(oldText);
    // Marks each byte offset where a character starts, and the end, so that a match must both
    // begin and end between characters.
    std::vector<bool> boundary(upperText.size() + 1, false);
    forEachCharacter(upperText, [&](std::size_t pos, std::size_t) {
        boundary[pos] = true;
        return true;
    });
    boundary[upperText.size()] = true;
    std::size_t found = std::string::npos;
    // Searching on from pos + 1 tries every later start, so a match that begins on a trail byte
    // gives way to the next whole-character one.
    for (std::size_t pos = upperText.find(upperOld); pos != std::string::npos;
         pos = upperText.find(upperOld, pos + 1)) {
        if (boundary[pos] && boundary[pos + upperOld.size()]) {
            found = pos;
            break;
        }
    }
    if (found == std::string::npos)
        return GbkString(text);
    GbkString out;
    out.reserve(text.size() - oldText.size() + newText.size());
    // The offset found in the upper-cased copy cuts the original text, which keeps its own case;
    // only newText is upper-cased.
    out.append(text.substr(0, found));
    out.append(gbk::toUpperAscii(newText));
    out.append(text.substr(found + oldText.size()));
    return out;
}

GbkString CopyWholeChars(std::string_view text, int &count)
{
    if (count <= 0)
        return {};
    const std::size_t wanted = static_cast<std::size_t>(count);
    // A count at or past the text's size returns the whole text and leaves count as it was; count
    // is lowered only when the cut moves.
    if (wanted >= text.size())
        return GbkString(text);
    std::size_t cut = wanted;
    // The cut goes before the first character that would end past wanted: for "ab" followed by a
    // two-byte character, count 3 gives "ab" and sets count to 2.
    forEachCharacter(text, [&](std::size_t pos, std::size_t length) {
        if (pos + length > wanted) {
            cut = pos;
            return false;
        }
        return true;
    });
    count = static_cast<int>(cut);
    return GbkString(text.substr(0, cut));
}

GbkString FormatYearMonth(std::string_view text)
{
    // The length is judged after trimming, but an unchanged result is the text as given, blanks
    // and all.
    const std::string_view t = gbk::trimmed(text);
    if (t.size() != 6 && t.size() != 5)
        return GbkString(text);
    // The dot goes in only before a month digit that starts a character of its own:
    // "2009-7" and "2009.5" already carry a separator and must not become "2009.-7"
    // or "2009..5", and a character must not lose half of its bytes.
    bool monthDigitStartsCharacter = false;
    // Finds the first character starting at byte 4 or later; a character spanning bytes 3 and 4
    // moves that start to 5, so no dot is inserted.
    forEachCharacter(t, [&](std::size_t pos, std::size_t) {
        if (pos >= 4) {
            monthDigitStartsCharacter = pos == 4 && isDigit(t[4]);
            return false;
        }
        return true;
    });
    if (!monthDigitStartsCharacter)
        return GbkString(text);
    GbkString out;
    out.reserve(t.size() + 1);
    // Built from the trimmed text: " 200907 " becomes "2009.07".
    out.append(t.substr(0, 4)).append(1, '.').append(t.substr(4));
    return out;
}

bool MonthAfter(std::string_view cellText, TPny &pair)
{
    // FormatYearMonth runs first, so "200912" becomes "2009.12" and gives 2010 and "01".
    // WithoutBlanks views the temporary it returns, which lives until the end of this full
    // expression.
    return ShiftYearMonth(WithoutBlanks(FormatYearMonth(cellText)), +1, pair);
}

} // namespace quvela
