// Numbers spelt by a number format code, as TEXT(A1,"#,##0.00") spells them: the
// number and date codes rosters use ("0", "0.00", "#,##0", "0%", "yyyy年m月d日",
// "yyyy-mm-dd", "hh:mm", sections for negative numbers, quoted and escaped text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quvela::spreadsheet::formula {

// nullopt for a code this engine does not spell (conditions, fractions, exponents,
// Chinese numerals, elapsed times): the caller must not guess then.
std::optional<std::string> formatNumber(double value, std::string_view code, bool dates1904);

} // namespace quvela::spreadsheet::formula
