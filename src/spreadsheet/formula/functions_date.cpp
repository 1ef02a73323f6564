// DATE, YEAR, MONTH, DAY, DATEDIF, EDATE, TODAY, NOW, in the workbook's date system.
#include "spreadsheet/formula/dates.h"
#include "spreadsheet/formula/function_support.h"

#include <cmath>

namespace quvela::spreadsheet::formula {

namespace {

// Implements the date functions on serial numbers, converting between serials and civil dates
// through dateOfSerial and serialOfDate with the workbook's 1904 setting, so one formula follows
// either date system. dateArg is the shared reader: it fills a civil date and its whole-day serial
// and returns nullopt, or returns the error value the caller should answer with. dateDif and eDate
// do the calendar arithmetic on those dates, and dateFunction dispatches and wraps each answer.
std::optional<Value> dateArg(Evaluator &ev, const Node &call, int i, CivilDate &out, double &serial)
{
    const Value v = numberArg(ev, call, i);
    if (v.isError())
        return v;
    const auto date = dateOfSerial(v.number, ev.settings().dates1904);
    if (!date)
        return errorValue(ErrorCode::Num);
    out = *date;
    // Flooring drops the time of day, so 45000.75 and 45000 give the same serial for day counts.
    serial = std::floor(v.number);
    return std::nullopt;
}

Value dateDif(Evaluator &ev, const Node &call)
{
    CivilDate start, end;
    double from = 0, to = 0;
    if (auto e = dateArg(ev, call, 0, start, from))
        return *e;
    if (auto e = dateArg(ev, call, 1, end, to))
        return *e;
    const Value unit = textArg(ev, call, 2);
    if (unit.isError())
        return unit;
    // A start after the end is #NUM! whatever the unit.
    if (from > to)
        return errorValue(ErrorCode::Num);
    // The unit is compared in upper case, so "md" and "MD" are the same.
    const std::string u = upperAscii(unit.text);
    // Counts whole months between the dates. Example: Jan 31 to Mar 1 gives 2, less 1 because day
    // 1 comes before day 31, so 1.
    int months = (end.year - start.year) * 12 + (end.month - start.month);
    if (end.day < start.day)
        --months;
    if (u == "D")
        return Value::of(to - from);
    if (u == "M")
        return Value::of(months);
    if (u == "Y")
        return Value::of(months / 12);
    if (u == "YM")
        return Value::of(months % 12);
    if (u == "MD") {
        // Days past the last whole month, counted in the month before the end date.
        if (end.day >= start.day)
            return Value::of(end.day - start.day);
        // Example: Jan 15 to Mar 10 counts in February: 28 - 15 + 10 = 23 in a non-leap year. An
        // end date in January counts in December of the year before.
        int y = end.year, m = end.month - 1;
        if (m == 0) {
            m = 12;
            --y;
        }
        return Value::of(daysInMonth(y, m) - start.day + end.day);
    }
    if (u == "YD") {
        // Days from the start date's anniversary on or before the end date.
        int y = end.year;
        // When this year's anniversary still lies after the end date, the one a year earlier is
        // used.
        if (end.month < start.month || (end.month == start.month && end.day < start.day))
            --y;
        // A start on Feb 29 has its anniversary on Feb 28 in a year without that day.
        const int day = std::min(start.day, daysInMonth(y, start.month));
        const auto anniversary = serialOfDate(y, start.month, day, ev.settings().dates1904);
        if (!anniversary)
            return errorValue(ErrorCode::Num);
        return Value::of(to - *anniversary);
    }
    // Any other unit text is #NUM!.
    return errorValue(ErrorCode::Num);
}

Value eDate(Evaluator &ev, const Node &call)
{
    CivilDate start;
    double serial = 0;
    if (auto e = dateArg(ev, call, 0, start, serial))
        return *e;
    const Value months = numberArg(ev, call, 1);
    if (months.isError())
        return months;
    // Counts months from year 0, with the month argument truncated. Example: year Y, month 1 plus
    // 1 gives Y*12 + 1, so year Y and month 2, with a start day of 31 cut to February's length.
    const long long total = static_cast<long long>(start.year) * 12 + (start.month - 1)
        + static_cast<long long>(std::trunc(months.number));
    const int year = static_cast<int>(total / 12), month = static_cast<int>(total % 12) + 1;
    // Totals before year 0 and years past 9999 are #NUM!, rejected before the year and month are
    // used.
    if (total < 0 || year > 9999)
        return errorValue(ErrorCode::Num);
    // A day of 0 is taken as 1; a day past the target month's end becomes its last day.
    const int day = std::min(start.day == 0 ? 1 : start.day, daysInMonth(year, month));
    const auto out = serialOfDate(year, month, day, ev.settings().dates1904);
    return out ? Value::of(*out) : errorValue(ErrorCode::Num);
}

} // namespace

Operand dateFunction(Evaluator &ev, const Node &call)
{
    switch (call.fn) {
    case Function::Today:
        // TODAY floors the settings' now, dropping its time of day; NOW keeps it whole.
        return result(Value::of(std::floor(ev.settings().now)));
    case Function::Now:
        return result(Value::of(ev.settings().now));
    case Function::Date: {
        Value parts[3];
        for (int i = 0; i < 3; ++i) {
            parts[i] = numberArg(ev, call, i);
            if (parts[i].isError())
                return result(parts[i]);
            // Each part must lie within ±1e7 before it is truncated to int; otherwise the answer
            // is #NUM!.
            if (std::fabs(parts[i].number) > 1e7)
                return result(errorValue(ErrorCode::Num));
        }
        const auto serial = serialOfDate(static_cast<int>(std::trunc(parts[0].number)),
                                         static_cast<int>(std::trunc(parts[1].number)),
                                         static_cast<int>(std::trunc(parts[2].number)), ev.settings().dates1904);
        return result(serial ? Value::of(*serial) : errorValue(ErrorCode::Num));
    }
    case Function::Year:
    case Function::Month:
    case Function::Day: {
        CivilDate date;
        double serial = 0;
        if (auto e = dateArg(ev, call, 0, date, serial))
            return result(*e);
        // YEAR, MONTH and DAY share dateArg and pick one field of the civil date.
        return result(Value::of(call.fn == Function::Year ? date.year : call.fn == Function::Month ? date.month : date.day));
    }
    case Function::DateDif:
        return result(dateDif(ev, call));
    case Function::EDate:
        return result(eDate(ev, call));
    default:
        throw Uncomputable{};
    }
}

} // namespace quvela::spreadsheet::formula
