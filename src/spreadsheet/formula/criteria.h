// The conditions of SUMIF, COUNTIF and their kin: ">0", "<>", "职员", "张*", 5, TRUE.
#pragma once

#include "spreadsheet/formula/value.h"

#include <string>
#include <string_view>

namespace quvela::spreadsheet::formula {

class Criterion
{
public:
    Criterion(const Value &criterion, bool dates1904);
    bool matches(const Value &cell) const;
    // Whether an empty cell meets it: then every cell of a range must be looked at, not
    // only those holding something.
    bool matchesEmpty() const { return matches(Value()); }

private:
    enum class Compare : uint8_t { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    enum class Kind : uint8_t { Number, Text, Boolean, Error, Empty };
    Compare m_compare = Compare::Equal;
    Kind m_kind = Kind::Empty;
    double m_number = 0;
    ErrorCode m_error = ErrorCode::Value;
    std::string m_text;
    bool m_pattern = false; // holds * ? or ~
};

// Whether text matches a pattern with * (any run), ? (any one character) and ~ (the
// next character as itself), letters in any case.
bool wildcardMatch(std::string_view pattern, std::string_view text);

} // namespace quvela::spreadsheet::formula
