// The values a formula computes with, and the conversions between their kinds that
// the spreadsheet programs make (an empty cell as 0 or "", a text that spells a number
// as that number, TRUE as 1, an error passing through whatever meets it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quvela::spreadsheet::formula {

enum class ErrorCode : uint8_t { Null, Div0, Value, Ref, Name, Num, NA };

struct Value
{
    // Unknown: a cell whose value the engine cannot know (a formula it cannot compute);
    // whatever reads it cannot be computed either.
    enum class Kind : uint8_t { Empty, Number, Text, Boolean, Error, Unknown };
    Kind kind = Kind::Empty;
    ErrorCode error = ErrorCode::Value;
    double number = 0; // Number; Boolean as 0 or 1
    std::string text;  // UTF-8

    static Value of(double n)
    {
        Value v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }
    static Value ofText(std::string t)
    {
        Value v;
        v.kind = Kind::Text;
        v.text = std::move(t);
        return v;
    }
    static Value ofBool(bool b)
    {
        Value v;
        v.kind = Kind::Boolean;
        v.number = b ? 1 : 0;
        return v;
    }
    static Value ofError(ErrorCode e)
    {
        Value v;
        v.kind = Kind::Error;
        v.error = e;
        return v;
    }
    static Value unknown()
    {
        Value v;
        v.kind = Kind::Unknown;
        return v;
    }
    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }
    bool isBool() const { return kind == Kind::Boolean; }
    bool isError() const { return kind == Kind::Error; }
};

// Thrown where a value the engine cannot know would decide a result: the formula is
// then not computed at all rather than computed wrongly.
struct Uncomputable
{
};

std::string_view errorText(ErrorCode e);
// "#DIV/0!" and the rest; nullopt for a text no spreadsheet program writes.
std::optional<ErrorCode> errorFromText(std::string_view text);

// A number as the General format spells it where a number becomes text (="合计"&A1,
// LEN(A1)): at most 15 significant digits, no exponent for ordinary magnitudes.
std::string generalText(double n);

// A text as the spreadsheet programs read it where a number is wanted: blanks around
// it, a sign, digits with or without thousands separators, a decimal point, an
// exponent, a trailing percent sign, or an ISO-style date (2024-03-01, 2024/3/1) in
// the given date system. nullopt when it is none of these.
std::optional<double> numberFromText(std::string_view text, bool dates1904);

// Numbers that differ only in the last bits of their binary form compare equal, and a
// sum or difference that cancels to such noise is zero, as in the spreadsheet programs.
bool approxEqual(double a, double b);
double approxAdd(double a, double b);
// a rounded to 15 significant digits: the decimal value the programs show and round.
double toFifteenDigits(double a);

// UTF-8 text in the units the programs count characters in (UTF-16 code units).
std::size_t textLength(std::string_view text);
// The byte offset of character `chars` (counted as textLength counts) from the start;
// text.size() past the end.
std::size_t byteOffsetOfChar(std::string_view text, std::size_t chars);

// Case-insensitive comparison of texts as the programs compare them (ASCII letters and
// Latin letters folded; other characters by their code). <0, 0, >0.
int compareText(std::string_view a, std::string_view b);
std::string upperAscii(std::string_view text);

} // namespace quvela::spreadsheet::formula
