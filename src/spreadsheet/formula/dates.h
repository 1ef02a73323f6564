// Date serials of both date systems. In the 1900 system day 1 is 1900-01-01 and day 60
// the 29 February 1900 that never was (kept for the sake of the serials every
// workbook stores); in the 1904 system day 0 is 1904-01-01.
#pragma once

#include <optional>
#include <string_view>

namespace quvela::spreadsheet::formula {

struct CivilDate
{
    int year = 1900;
    int month = 1;
    int day = 1;
};

// The serial of a date whose month and day may run over (DATE(2024,14,35)); a year
// below 1900 (1904) counts from 1900, as DATE takes it. nullopt outside the calendar
// the programs know (before the system's first day, after 9999-12-31).
std::optional<double> serialOfDate(int year, int month, int day, bool dates1904);
// The calendar date of a serial's day part; nullopt for a negative serial or past 9999.
std::optional<CivilDate> dateOfSerial(double serial, bool dates1904);
// "2024-03-01" and "2024-3-1" as a serial; nullopt for anything else.
std::optional<double> dateFromText(std::string_view text, bool dates1904);
int daysInMonth(int year, int month);

} // namespace quvela::spreadsheet::formula
