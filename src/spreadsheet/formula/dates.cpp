/*
 * Converts between calendar dates and date serials for the 1900 and 1904 systems, built on two
 * helpers that map proleptic Gregorian dates to and from a day number. serialOfDate normalises
 * overflowing months and days, then subtracts the system's epoch. dateOfSerial reverses that, and
 * dateFromText checks a year-month-day string before handing it to serialOfDate. The 1900 system
 * needs special cases around its nonexistent leap day, handled in both directions.
 */
#include "spreadsheet/formula/dates.h"

#include <charconv>
#include <cmath>

namespace quvela::spreadsheet::formula {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
long long daysFromCivil(long long y, int m, int d)
{
    // January and February are counted at the end of the previous year, so a leap day falls last
    // in its year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// With 1899-12-30 as day zero, dates from 1 March 1900 get their serial by plain subtraction;
// earlier ones are adjusted in serialOfDate and dateOfSerial.
const long long kEpoch1900 = daysFromCivil(1899, 12, 30);
const long long kEpoch1904 = daysFromCivil(1904, 1, 1);
const long long kLastDay = daysFromCivil(9999, 12, 31);

} // namespace

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    // The offset keeps the index in 0..11 for months down to -1199, so out-of-range months wrap.
    return days[(month - 1 + 1200) % 12];
}

std::optional<double> serialOfDate(int year, int month, int day, bool dates1904)
{
    if (year < 0 || year > 9999)
        return std::nullopt;
    if (year < 1900)
        year += 1900;
    // Months run over into years, in either direction.
    long long y = year + (month - 1 >= 0 ? (month - 1) / 12 : -((12 - month) / 12));
    // Month 14 of 2024 gives year 2025, month 2, and month 0 gives the previous December;
    // DATE(2024,14,35) then starts at 2025-02-01 and adds 34 days, reaching 2025-03-07.
    const int m = static_cast<int>(((month - 1) % 12 + 12) % 12) + 1;
    const long long days = daysFromCivil(y, m, 1) + day - 1;
    if (dates1904) {
        if (days < kEpoch1904 || days > kLastDay)
            return std::nullopt;
        return static_cast<double>(days - kEpoch1904);
    }
    // Counted from the epoch, 1900-02-28 comes out as 60 and 1900-01-01 as 2; subtracting one for
    // serials up to 60 yields 59 and 1.
    long long serial = days - kEpoch1900;
    if (days > kLastDay)
        return std::nullopt;
    // Before 1 March 1900 the serials run one behind, and "1900-02-29" is day 60.
    if (y == 1900 && m == 2 && day == 29)
        return 60;
    if (serial <= 60)
        serial -= 1;
    // Day 0 of January 1900 becomes serial 0 and is kept; anything earlier goes negative and is
    // refused.
    if (serial < 0)
        return std::nullopt;
    return static_cast<double>(serial);
}

std::optional<CivilDate> dateOfSerial(double serial, bool dates1904)
{
    if (!std::isfinite(serial) || serial < 0)
        return std::nullopt;
    long long whole = static_cast<long long>(std::floor(serial));
    if (dates1904) {
        if (kEpoch1904 + whole > kLastDay)
            return std::nullopt;
        return civilFromDays(kEpoch1904 + whole);
    }
    if (whole == 0)
        return CivilDate{1900, 1, 0}; // what the programs show for day 0
    if (whole == 60)
        return CivilDate{1900, 2, 29};
    // Serials 1 to 59 move one day later to undo the shift in serialOfDate, so serial 1 lands on
    // epoch plus 2, which is 1900-01-01.
    if (whole < 60)
        ++whole;
    if (kEpoch1900 + whole > kLastDay)
        return std::nullopt;
    return civilFromDays(kEpoch1900 + whole);
}

std::optional<double> dateFromText(std::string_view text, bool dates1904)
{
    int parts[3] = {};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // Each part must be parsed by from_chars: four characters for the year and one or two for
        // month and day, joined by hyphens. Any trailing character leaves at short of the size,
        // and the text is refused.
        const auto r = std::from_chars(text.data() + at, text.data() + text.size(), parts[i]);
        if (r.ec != std::errc() || r.ptr == text.data() + at)
            return std::nullopt;
        const std::size_t digits = static_cast<std::size_t>(r.ptr - (text.data() + at));
        if ((i == 0 && digits != 4) || (i > 0 && digits > 2))
            return std::nullopt;
        at = static_cast<std::size_t>(r.ptr - text.data());
        if (i < 2) {
            if (at >= text.size() || text[at] != '-')
                return std::nullopt;
            ++at;
        }
    }
    // Unlike serialOfDate, a text date must name a real day, so 2023-02-29 is refused rather than
    // rolled over.
    if (at != text.size() || parts[1] < 1 || parts[1] > 12 || parts[2] < 1
        || parts[2] > daysInMonth(parts[0], parts[1]))
        return std::nullopt;
    return serialOfDate(parts[0], parts[1], parts[2], dates1904);
}

} // namespace quvela::spreadsheet::formula
