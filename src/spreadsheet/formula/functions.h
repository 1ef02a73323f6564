// The functions the engine computes, by name, with the number of arguments each takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quvela::spreadsheet::formula {

enum class Function : uint16_t {
    Sum, SumIf, SumIfs, SumProduct, Subtotal, Count, CountA, CountBlank, CountIf, CountIfs,
    Average, AverageIf, Max, Min, Round, RoundUp, RoundDown, Trunc, Int, Abs, Mod, Ceiling,
    Floor, If, IfError, IfNa, And, Or, Not, IsBlank, IsNumber, IsText, IsError, VLookup,
    HLookup, Index, Match, Choose, Text, Value, Len, Left, Right, Mid, Trim, Concatenate,
    Substitute, Find, Rept, Date, Year, Month, Day, DateDif, EDate, Today, Now, N, True,
    False, Product, AverageIfs, MaxIfs, MinIfs, Upper, Lower, IsNa, IsErr, Sign, Power,
    Sqrt, Search, Exact, Concat, Lookup,
    ArrayFormula, // the value of an array formula's first cell
};

struct FunctionInfo
{
    Function id;
    uint8_t minArgs;
    uint8_t maxArgs;
};

// name: as written, any case, with or without the "_xlfn." prefix of newer functions.
std::optional<FunctionInfo> functionNamed(std::string_view name);

} // namespace quvela::spreadsheet::formula
