/*
 * Maps function names to their ids and argument counts, sends each evaluated call to the group of
 * functions that computes it, and holds the argument readers those groups share. callFunction only
 * switches on the id the call carries. An id outside every group, like an Unknown value read as a
 * condition, throws Uncomputable rather than giving a value.
 */
#include "spreadsheet/formula/functions.h"

#include "spreadsheet/formula/function_support.h"

#include <array>

namespace quvela::spreadsheet::formula {

namespace {

// One row of the lookup table: the upper-case name a formula spells and what functionNamed hands
// back for it.
struct Entry
{
    std::string_view name;
    FunctionInfo info;
};

// Stands for no upper bound on the argument count; it is the largest value a uint8_t maxArgs can
// hold.
constexpr uint8_t kMany = 255;

// Searched front to back by functionNamed, so each name appears once and in upper case. The first
// number after the id is the fewest arguments, the second the most: IF takes 2 or 3.
constexpr std::array kFunctions = {
    Entry{"SUM", {Function::Sum, 1, kMany}},
    Entry{"SUMIF", {Function::SumIf, 2, 3}},
    Entry{"SUMIFS", {Function::SumIfs, 3, kMany}},
    Entry{"SUMPRODUCT", {Function::SumProduct, 1, kMany}},
    Entry{"SUBTOTAL", {Function::Subtotal, 2, kMany}},
    Entry{"COUNT", {Function::Count, 1, kMany}},
    Entry{"COUNTA", {Function::CountA, 1, kMany}},
    Entry{"COUNTBLANK", {Function::CountBlank, 1, 1}},
    Entry{"COUNTIF", {Function::CountIf, 2, 2}},
    Entry{"COUNTIFS", {Function::CountIfs, 2, kMany}},
    Entry{"AVERAGE", {Function::Average, 1, kMany}},
    Entry{"AVERAGEIF", {Function::AverageIf, 2, 3}},
    Entry{"AVERAGEIFS", {Function::AverageIfs, 3, kMany}},
    Entry{"MAXIFS", {Function::MaxIfs, 3, kMany}},
    Entry{"MINIFS", {Function::MinIfs, 3, kMany}},
    Entry{"MAX", {Function::Max, 1, kMany}},
    Entry{"MIN", {Function::Min, 1, kMany}},
    Entry{"PRODUCT", {Function::Product, 1, kMany}},
    Entry{"ROUND", {Function::Round, 2, 2}},
    Entry{"ROUNDUP", {Function::RoundUp, 2, 2}},
    Entry{"ROUNDDOWN", {Function::RoundDown, 2, 2}},
    Entry{"TRUNC", {Function::Trunc, 1, 2}},
    Entry{"INT", {Function::Int, 1, 1}},
    Entry{"ABS", {Function::Abs, 1, 1}},
    Entry{"MOD", {Function::Mod, 2, 2}},
    Entry{"CEILING", {Function::Ceiling, 2, 2}},
    Entry{"FLOOR", {Function::Floor, 2, 2}},
    Entry{"SIGN", {Function::Sign, 1, 1}},
    Entry{"POWER", {Function::Power, 2, 2}},
    Entry{"SQRT", {Function::Sqrt, 1, 1}},
    Entry{"IF", {Function::If, 2, 3}},
    Entry{"IFERROR", {Function::IfError, 2, 2}},
    Entry{"IFNA", {Function::IfNa, 2, 2}},
    Entry{"AND", {Function::And, 1, kMany}},
    Entry{"OR", {Function::Or, 1, kMany}},
    Entry{"NOT", {Function::Not, 1, 1}},
    Entry{"TRUE", {Function::True, 0, 0}},
    Entry{"FALSE", {Function::False, 0, 0}},
    Entry{"ISBLANK", {Function::IsBlank, 1, 1}},
    Entry{"ISNUMBER", {Function::IsNumber, 1, 1}},
    Entry{"ISTEXT", {Function::IsText, 1, 1}},
    Entry{"ISERROR", {Function::IsError, 1, 1}},
    Entry{"ISERR", {Function::IsErr, 1, 1}},
    Entry{"ISNA", {Function::IsNa, 1, 1}},
    Entry{"VLOOKUP", {Function::VLookup, 3, 4}},
    Entry{"HLOOKUP", {Function::HLookup, 3, 4}},
    Entry{"INDEX", {Function::Index, 2, 3}},
    Entry{"LOOKUP", {Function::Lookup, 2, 3}},
    Entry{"MATCH", {Function::Match, 2, 3}},
    Entry{"CHOOSE", {Function::Choose, 2, kMany}},
    Entry{"TEXT", {Function::Text, 2, 2}},
    Entry{"VALUE", {Function::Value, 1, 1}},
    Entry{"LEN", {Function::Len, 1, 1}},
    Entry{"LEFT", {Function::Left, 1, 2}},
    Entry{"RIGHT", {Function::Right, 1, 2}},
    Entry{"MID", {Function::Mid, 3, 3}},
    Entry{"TRIM", {Function::Trim, 1, 1}},
    Entry{"UPPER", {Function::Upper, 1, 1}},
    Entry{"LOWER", {Function::Lower, 1, 1}},
    Entry{"CONCATENATE", {Function::Concatenate, 1, kMany}},
    Entry{"CONCAT", {Function::Concat, 1, kMany}},
    Entry{"SUBSTITUTE", {Function::Substitute, 3, 4}},
    Entry{"FIND", {Function::Find, 2, 3}},
    Entry{"SEARCH", {Function::Search, 2, 3}},
    Entry{"EXACT", {Function::Exact, 2, 2}},
    Entry{"REPT", {Function::Rept, 2, 2}},
    Entry{"DATE", {Function::Date, 3, 3}},
    Entry{"YEAR", {Function::Year, 1, 1}},
    Entry{"MONTH", {Function::Month, 1, 1}},
    Entry{"DAY", {Function::Day, 1, 1}},
    Entry{"DATEDIF", {Function::DateDif, 3, 3}},
    Entry{"EDATE", {Function::EDate, 2, 2}},
    Entry{"TODAY", {Function::Today, 0, 0}},
    Entry{"NOW", {Function::Now, 0, 0}},
    Entry{"N", {Function::N, 1, 1}},
    // How the workbook readers hand over an array formula's text.
    Entry{"QUVELA.ARRAY", {Function::ArrayFormula, 1, 1}},
};

} // namespace

std::optional<FunctionInfo> functionNamed(std::string_view name)
{
    // No name in the table comes near this length, so longer names are turned away before the
    // upper-case copy is made.
    if (name.size() > 32)
        return std::nullopt;
    // Only ASCII letters change case, so "sum" and "Sum" both find SUM.
    const std::string upper = upperAscii(name);
    for (const Entry &e : kFunctions) {
        if (e.name == upper)
            return e.info;
    }
    return std::nullopt;
}

Operand callFunction(Evaluator &ev, const Node &call, bool arrays)
{
    // Groups the ids by the function group that computes them. Only the logic and lookup groups
    // receive the arrays flag.
    switch (call.fn) {
    case Function::Sum:
    case Function::Count:
    case Function::CountA:
    case Function::CountBlank:
    case Function::Average:
    case Function::Max:
    case Function::Min:
    case Function::Product:
    case Function::Subtotal:
    case Function::SumProduct:
        return aggregateFunction(ev, call);
    case Function::SumIf:
    case Function::SumIfs:
    case Function::CountIf:
    case Function::CountIfs:
    case Function::AverageIf:
    case Function::AverageIfs:
    case Function::MaxIfs:
    case Function::MinIfs:
        return criteriaFunction(ev, call);
    case Function::Round:
    case Function::RoundUp:
    case Function::RoundDown:
    case Function::Trunc:
    case Function::Int:
    case Function::Abs:
    case Function::Mod:
    case Function::Ceiling:
    case Function::Floor:
    case Function::Sign:
    case Function::Power:
    case Function::Sqrt:
    case Function::N:
        return mathFunction(ev, call);
    case Function::If:
    case Function::IfError:
    case Function::IfNa:
    case Function::And:
    case Function::Or:
    case Function::Not:
    case Function::True:
    case Function::False:
    case Function::IsBlank:
    case Function::IsNumber:
    case Function::IsText:
    case Function::IsError:
    case Function::IsErr:
    case Function::IsNa:
    case Function::ArrayFormula:
        return logicFunction(ev, call, arrays);
    case Function::VLookup:
    case Function::HLookup:
    case Function::Index:
    case Function::Lookup:
    case Function::Match:
    case Function::Choose:
        return lookupFunction(ev, call, arrays);
    case Function::Text:
    case Function::Value:
    case Function::Len:
    case Function::Left:
    case Function::Right:
    case Function::Mid:
    case Function::Trim:
    case Function::Upper:
    case Function::Lower:
    case Function::Concatenate:
    case Function::Concat:
    case Function::Substitute:
    case Function::Find:
    case Function::Search:
    case Function::Exact:
    case Function::Rept:
        return textFunction(ev, call);
    case Function::Date:
    case Function::Year:
    case Function::Month:
    case Function::Day:
    case Function::DateDif:
    case Function::EDate:
    case Function::Today:
    case Function::Now:
        return dateFunction(ev, call);
    }
    // Reached by an id that no case names: the call is one the engine cannot compute.
    throw Uncomputable{};
}

Value numberArg(Evaluator &ev, const Node &call, int i)
{
    // A missing argument, as in ROUND(A1,), reads as 0.
    if (ev.missing(call, i))
        return Value::of(0);
    // Reduced to a single value before conversion, with the workbook's 1904-date setting passed on
    // to toNumber.
    return toNumber(ev.scalar(ev.arg(call, i)), ev.settings().dates1904);
}

Value textArg(Evaluator &ev, const Node &call, int i)
{
    // A missing argument reads as empty text.
    if (ev.missing(call, i))
        return Value::ofText({});
    return toText(ev.scalar(ev.arg(call, i)));
}

Value asCondition(const Value &v)
{
    // Logical values and errors pass through as they are, so an error in a condition stays the
    // result.
    switch (v.kind) {
    case Value::Kind::Boolean:
    case Value::Kind::Error:
        return v;
    case Value::Kind::Number:
        // Any nonzero number is true: 0.001 and -1 are TRUE, and only 0 is FALSE.
        return Value::ofBool(v.number != 0);
    case Value::Kind::Empty:
        return Value::ofBool(false);
    case Value::Kind::Text: {
        // After ASCII upper-casing, "true", "False" and "TRUE" become logical values. "yes" or the
        // text "1" gives #VALUE!.
        const std::string upper = upperAscii(v.text);
        if (upper == "TRUE" || upper == "FALSE")
            return Value::ofBool(upper == "TRUE");
        return errorValue(ErrorCode::Value);
    }
    case Value::Kind::Unknown:
        // A value the engine does not know stops the whole computation rather than being guessed
        // as true or false.
        throw Uncomputable{};
    }
    return errorValue(ErrorCode::Value);
}

Value boolArg(Evaluator &ev, const Node &call, int i)
{
    // A missing condition, as in AND(TRUE,), is FALSE.
    if (ev.missing(call, i))
        return Value::ofBool(false);
    return asCondition(ev.scalar(ev.arg(call, i)));
}

} // namespace quvela::spreadsheet::formula
