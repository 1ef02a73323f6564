// ROUND, ROUNDUP, ROUNDDOWN, TRUNC, INT, ABS, MOD, CEILING, FLOOR, SIGN, POWER, SQRT, N.
#include "spreadsheet/formula/function_support.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quvela::spreadsheet::formula {

// Money is rounded on the decimal value a person sees (2.675 is 2.67499999... in
// binary, and ROUND(2.675,2) is 2.68 all the same): the number's 15 significant
// digits are rounded as decimal digits.
double roundDecimal(double x, int digits, int mode)
{
    // Zero, infinities and NaN come back as they are, so the digit work below only sees finite
    // nonzero values.
    if (x == 0 || !std::isfinite(x))
        return x;
    char buffer[40];
    // Scientific form with 14 fraction digits gives exactly 15 significant digits, so binary noise
    // past them is gone before rounding: 2.675 becomes "2.67500000000000e+00".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    const bool negative = buffer[0] == '-';
    std::string mantissa;
    const char *p = buffer + (negative ? 1 : 0);
    // Gathers the digits without sign or point; for 2.675 the mantissa is "267500000000000" and
    // the exponent read below is 0.
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            mantissa += *p;
    }
    int exponent = 0;
    // A '+' after the 'e' is stepped over because from_chars for integers accepts '-' but not '+'.
    if (p < r.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
    // The value is 0.mantissa * 10^(exponent + 1); keep is how many mantissa digits stay.
    const long long keep = static_cast<long long>(exponent) + 1 + digits;
    // Example: ROUND(2.675,2) has keep = 0 + 1 + 2 = 3, so kept is "267" and the dropped
    // "500000000000" starts with 5.
    if (keep >= static_cast<long long>(mantissa.size()))
        return x;
    bool up = false;
    std::string kept;
    if (keep >= 0) {
        kept = mantissa.substr(0, static_cast<std::size_t>(keep));
        const std::string rest = mantissa.substr(static_cast<std::size_t>(keep));
        // The sign is handled apart, so up means away from zero: mode 0 looks at the first dropped
        // digit, a positive mode at any nonzero dropped digit, and a negative mode never rounds
        // up.
        if (mode == 0)
            up = rest[0] >= '5';
        else if (mode > 0)
            up = rest.find_first_not_of('0') != std::string::npos;
    } else {
        // Example: ROUNDUP(0.004,0) has exponent -3 and keep -2; kept becomes "0", then "1", read
        // as 1e0 = 1.
        up = mode > 0; // everything kept lies below the last digit asked for
    }
    if (kept.empty())
        kept = "0";
    if (up) {
        // The carry runs left through nines and may add a digit: ROUND(9.996,2) turns "999" into
        // "1000", read as 1000e-2 = 10.
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
            kept[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    // The kept digits count units of 10^-digits: ROUND(1234.5,-2) keeps "12" and reads "12e2" as
    // 1200.
    const std::string text = (negative ? "-" : "") + kept + "e" + std::to_string(-static_cast<long long>(digits));
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    // A negative value that rounds to nothing parses as -0; it is returned as plain 0.
    return out == 0 ? 0 : out;
}

namespace {

Value rounding(Evaluator &ev, const Node &call, int mode)
{
    const Value x = numberArg(ev, call, 0);
    if (x.isError())
        return x;
    const Value d = call.count > 1 ? numberArg(ev, call, 1) : Value::of(0);
    if (d.isError())
        return d;
    const double digits = std::trunc(d.number);
    // Digit counts past 400 either way are settled before the int cast: a large positive count
    // keeps x, a large negative one gives 0.
    if (digits > 400 || digits < -400)
        return digits > 0 ? x : Value::of(0);
    return Value::of(roundDecimal(x.number, static_cast<int>(digits), mode));
}

Value multiple(double x, double step, bool ceiling)
{
    // With a zero step CEILING gives 0 and FLOOR gives #DIV/0!; a positive number with a negative
    // step is #NUM!.
    if (step == 0)
        return ceiling ? Value::of(0) : errorValue(ErrorCode::Div0);
    if (x > 0 && step < 0)
        return errorValue(ErrorCode::Num);
    const double q = toFifteenDigits(x / step);
    // A negative step flips the quotient's sign: CEILING(-2.5,-1) has q = 2.5, ceil 3, result -3,
    // while CEILING(-2.5,1) has q = -2.5, ceil -2, result -2.
    const double n = ceiling ? std::ceil(q) : std::floor(q);
    return Value::of(toFifteenDigits(n * step));
}

} // namespace

Operand mathFunction(Evaluator &ev, const Node &call)
{
    // N is handled before the shared argument reading because its argument must not be turned into
    // a number: an area gives its top-left cell, numbers and errors pass through, a boolean gives
    // its number and anything else 0.
    if (call.fn == Function::N) {
        const Operand o = ev.eval(ev.arg(call, 0));
        const Value v = o.tag == Operand::Tag::Area ? ev.read(o.area.sheet, o.area.row1, o.area.column1)
                                                    : ev.element(o, 0, 0);
        if (v.isNumber() || v.isError())
            return result(v);
        return result(Value::of(v.isBool() ? v.number : 0));
    }
    switch (call.fn) {
    case Function::Round:
        return result(rounding(ev, call, 0));
    case Function::RoundUp:
        return result(rounding(ev, call, 1));
    case Function::RoundDown:
    case Function::Trunc:
        // TRUNC shares mode -1 with ROUNDDOWN; each of these reads its own optional digit count,
        // which defaults to 0.
        return result(rounding(ev, call, -1));
    default:
        break;
    }
    const Value a = numberArg(ev, call, 0);
    if (a.isError())
        return result(a);
    const double x = a.number;
    // b is read only when a second argument is written; otherwise it stays default-constructed.
    Value b;
    if (call.count > 1) {
        b = numberArg(ev, call, 1);
        if (b.isError())
            return result(b);
    }
    switch (call.fn) {
    case Function::Int:
        return result(Value::of(std::floor(toFifteenDigits(x))));
    case Function::Abs:
        return result(Value::of(std::fabs(x)));
    case Function::Sign:
        return result(Value::of(x > 0 ? 1 : x < 0 ? -1 : 0));
    case Function::Sqrt:
        return result(x < 0 ? errorValue(ErrorCode::Num) : Value::of(std::sqrt(x)));
    case Function::Power:
        return result(applyBinary(Op::Power, a, b, ev.settings().dates1904));
    case Function::Mod: {
        if (b.number == 0)
            return result(errorValue(ErrorCode::Div0));
        // The quotient is floored, so the result takes the divisor's sign: MOD(-7,3) has q = -3
        // and gives -7 + 9 = 2.
        const double q = std::floor(toFifteenDigits(x / b.number));
        return result(Value::of(approxAdd(x, -b.number * q)));
    }
    case Function::Ceiling:
        return result(multiple(x, b.number, true));
    case Function::Floor:
        return result(multiple(x, b.number, false));
    default:
        throw Uncomputable{};
    }
}

} // namespace quvela::spreadsheet::formula
