// The percent sign of a formula ("D7*10%"), which rosters use for their 10 % supplement
// and the formula library reads as an unknown name, spelled as the division it stands
// for: "D7*(10/100)". Percent binds tighter than every other operator but a sign, so the
// operand it follows is put in brackets with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quvela::spreadsheet {

// The formula (A1 text without "=") with each "%" outside texts and quoted sheet names
// spelled out; the text itself when it holds none. nullopt when a "%" follows something
// other than a number, a cell, or a bracketed expression or function call.
std::optional<std::string> percentSpelledOut(std::string_view formula);

} // namespace quvela::spreadsheet
