// SUM, COUNT, COUNTA, COUNTBLANK, AVERAGE, MAX, MIN, PRODUCT, SUBTOTAL, SUMPRODUCT.
#include "spreadsheet/formula/function_support.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace quvela::spreadsheet::formula {

namespace {

// The kinds collect and finish compute. The four variance kinds are reached only through SUBTOTAL
// codes 7, 8, 10 and 11.
enum class Kind { Sum, Count, CountA, Average, Max, Min, Product, StDev, StDevP, Var, VarP };

// Keeps running totals for every kind at once, so one pass over the arguments serves any of them;
// finish picks the field it needs.
struct Numbers
{
    PreciseSum sum;
    // count holds the numbers added. counta holds every non-empty value met, including texts and
    // errors, plus each missing argument under COUNTA.
    double count = 0;
    double counta = 0;
    // Start at the infinities so the first number always replaces them; finish returns 0 instead
    // when no number came.
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();
    double product = 1;
    // Filled only when keepAll is set, since the variances need each number again after the mean
    // is known.
    std::vector<double> all; // for the variances only
    bool keepAll = false;

    void add(double x)
    {
        sum.add(x);
        ++count;
        max = std::max(max, x);
        min = std::min(min, x);
        product *= x;
        if (keepAll)
            all.push_back(x);
    }
};

// The numbers of the arguments from `first` on: in ranges and arrays only the numbers
// (texts, logical values and empty cells are passed over); given directly, a logical
// value or a text spelling a number counts too. The first error met is the result,
// except for COUNT and COUNTA, which count past errors.
std::optional<Value> collect(Evaluator &ev, const Node &call, int first, Kind kind, Numbers &into,
                             bool skipSubtotals)
{
    const bool counting = kind == Kind::Count || kind == Kind::CountA;
    const bool dates1904 = ev.settings().dates1904;
    for (int i = first; i < call.count; ++i) {
        // A missing argument adds to COUNTA only: COUNTA(1,) is 2, while SUM(1,) is 1.
        if (ev.missing(call, i)) {
            if (kind == Kind::CountA)
                ++into.counta;
            continue;
        }
        // Evaluated in the caller's array mode, so the operand comes back as an area, an array or
        // one value, each handled below.
        Operand o = ev.eval(ev.arg(call, i), ev.inArrays());
        if (o.tag == Operand::Tag::Area) {
            std::optional<Value> error;
            forEachCell(ev, o.area, [&](int row, int column, const Value &v) {
                // A cell the engine cannot know makes the whole aggregate uncomputable, even under
                // COUNT.
                if (v.kind == Value::Kind::Unknown)
                    throw Uncomputable{};
                // Only SUBTOTAL sets skipSubtotals, so cells holding a subtotal inside its ranges
                // add to no total, not even COUNTA.
                if (skipSubtotals && ev.cells().holdsSubtotal(o.area.sheet, row, column))
                    return true;
                if (!v.isEmpty())
                    ++into.counta;
                if (v.isNumber())
                    into.add(v.number);
                else if (v.isError() && !counting) {
                    error = v;
                    return false;
                }
                return true;
            });
            if (error)
                return error;
            continue;
        }
        if (o.tag == Operand::Tag::Array) {
            for (const Value &v : o.items) {
                if (!v.isEmpty())
                    ++into.counta;
                if (v.isNumber())
                    into.add(v.number);
                else if (v.isError() && !counting)
                    return v;
            }
            continue;
        }
        // A value given directly counts for COUNTA whatever it is. A text spelling a number is
        // converted, so SUM("3",1) is 4, while COUNT("abc") is 0 because its conversion fails.
        const Value &v = o.value;
        if (v.kind == Value::Kind::Unknown)
            throw Uncomputable{};
        ++into.counta;
        if (v.isError()) {
            if (!counting)
                return v;
            continue;
        }
        const Value n = toNumber(v, dates1904);
        if (n.isError()) {
            if (!counting)
                return n;
            continue;
        }
        into.add(n.number);
    }
    return std::nullopt;
}

// Max, Min and Product with no numbers give 0 rather than an infinity or 1; Average with none
// gives #DIV/0!.
Value finish(Kind kind, const Numbers &n)
{
    switch (kind) {
    case Kind::Sum:
        return Value::of(n.sum.value());
    case Kind::Count:
        return Value::of(n.count);
    case Kind::CountA:
        return Value::of(n.counta);
    case Kind::Average:
        if (n.count == 0)
            return errorValue(ErrorCode::Div0);
        return Value::of(n.sum.value() / n.count);
    case Kind::Max:
        return Value::of(n.count == 0 ? 0 : n.max);
    case Kind::Min:
        return Value::of(n.count == 0 ? 0 : n.min);
    case Kind::Product:
        return Value::of(n.count == 0 ? 0 : n.product);
    case Kind::StDev:
    case Kind::StDevP:
    case Kind::Var:
    case Kind::VarP: {
        const bool sample = kind == Kind::StDev || kind == Kind::Var;
        // Sample forms need two numbers and population forms one; with fewer the result is
        // #DIV/0!.
        if (n.count < (sample ? 2 : 1))
            return errorValue(ErrorCode::Div0);
        // Works in two passes: the mean first, then the precise sum of squared distances from it.
        // For 2 and 4 the mean is 3 and the squares sum to 2, so VAR is 2/1 = 2 and STDEV is
        // sqrt(2).
        const double mean = n.sum.value() / n.count;
        PreciseSum squares;
        for (double x : n.all)
            squares.add((x - mean) * (x - mean));
        const double var = squares.value() / (sample ? n.count - 1 : n.count);
        return Value::of(kind == Kind::Var || kind == Kind::VarP ? var : std::sqrt(var));
    }
    }
    return errorValue(ErrorCode::Value);
}

Value aggregate(Evaluator &ev, const Node &call, int first, Kind kind, bool skipSubtotals)
{
    Numbers n;
    // Only the variance kinds keep every number.
    n.keepAll = kind == Kind::StDev || kind == Kind::StDevP || kind == Kind::Var || kind == Kind::VarP;
    if (auto error = collect(ev, call, first, kind, n, skipSubtotals))
        return *error;
    return finish(kind, n);
}

Value countBlank(Evaluator &ev, const Node &call)
{
    // Only an area can hold blanks; any other operand gives #VALUE!.
    const Operand o = ev.eval(ev.arg(call, 0));
    if (o.tag != Operand::Tag::Area)
        return errorValue(ErrorCode::Value);
    double filled = 0;
    forEachCell(ev, o.area, [&](int, int, const Value &v) {
        if (v.kind == Value::Kind::Unknown)
            throw Uncomputable{};
        // An empty text counts as blank, so cells holding "" are not counted as filled.
        if (!(v.isText() && v.text.empty()) && !v.isEmpty())
            ++filled;
        return true;
    });
    // Only cells holding something are visited, so the blanks are the area's size less the filled
    // ones. A1:B3 has 6 cells, and with two numbers and one "" the result is 4. The size is taken
    // in double so a large area's rows times columns cannot overflow int.
    const double cells = static_cast<double>(o.area.rows()) * static_cast<double>(o.area.columns());
    return Value::of(cells - filled);
}

Value subtotal(Evaluator &ev, const Node &call)
{
    const Value which = numberArg(ev, call, 0);
    if (which.isError())
        return which;
    // The code is truncated, so 9.7 becomes 9 (Sum). Codes 101 to 111 lose 100 and mean the same
    // as 1 to 11, so 109 is Sum too.
    int code = static_cast<int>(which.number);
    if (code > 100)
        code -= 100; // rows hidden by hand are not known here: counted as the others
    static const Kind kinds[] = {Kind::Average, Kind::Count, Kind::CountA, Kind::Max, Kind::Min, Kind::Product,
                                 Kind::StDev, Kind::StDevP, Kind::Sum, Kind::Var, Kind::VarP};
    // Codes 1 to 11 index kinds from Average to VarP; 0, 12 or 100 gives #VALUE!.
    if (code < 1 || code > 11)
        return errorValue(ErrorCode::Value);
    for (int i = 1; i < call.count; ++i) {
        // Every argument after the code must be a reference, so SUBTOTAL(9,{1,2}) gives #VALUE!.
        if (!ev.missing(call, i) && ev.eval(ev.arg(call, i)).tag != Operand::Tag::Area)
            return errorValue(ErrorCode::Value);
    }
    // Code 9 picks kinds[8], Sum, with subtotal cells skipped.
    return aggregate(ev, call, 1, kinds[code - 1], true);
}

Value sumProduct(Evaluator &ev, const Node &call)
{
    std::vector<Operand> arrays;
    arrays.reserve(call.count);
    int rows = 0, columns = 0;
    for (int i = 0; i < call.count; ++i) {
        // Evaluated as arrays, with areas clipped by the evaluator before their size is taken, so
        // shapes are compared as they will be read.
        Operand o = ev.eval(ev.arg(call, i), true);
        if (o.tag == Operand::Tag::Area)
            o.area = ev.clipped(o.area);
        const int r = ev.rowsOf(o), c = ev.columnsOf(o);
        // The first argument fixes the shape. Any other shape gives #VALUE!, as A1:A3 against
        // B1:B2 does.
        if (i == 0) {
            rows = r;
            columns = c;
        } else if (r != rows || c != columns) {
            return errorValue(ErrorCode::Value);
        }
        arrays.push_back(std::move(o));
    }
    PreciseSum sum;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            double product = 1;
            for (const Operand &o : arrays) {
                // An error at any position ends the sum. Texts, logical values and blanks count as
                // 0, so {1,2} against {3,"x"} gives 3.
                const Value v = ev.element(o, r, c);
                if (v.isError())
                    return v;
                product *= v.isNumber() ? v.number : 0;
            }
            sum.add(product);
        }
    }
    return Value::of(sum.value());
}

} // namespace

Operand aggregateFunction(Evaluator &ev, const Node &call)
{
    switch (call.fn) {
    case Function::Sum:
        return result(aggregate(ev, call, 0, Kind::Sum, false));
    case Function::Count:
        return result(aggregate(ev, call, 0, Kind::Count, false));
    case Function::CountA:
        return result(aggregate(ev, call, 0, Kind::CountA, false));
    case Function::Average:
        return result(aggregate(ev, call, 0, Kind::Average, false));
    case Function::Max:
        return result(aggregate(ev, call, 0, Kind::Max, false));
    case Function::Min:
        return result(aggregate(ev, call, 0, Kind::Min, false));
    case Function::Product:
        return result(aggregate(ev, call, 0, Kind::Product, false));
    case Function::CountBlank:
        return result(countBlank(ev, call));
    case Function::Subtotal:
        return result(subtotal(ev, call));
    case Function::SumProduct:
        return result(sumProduct(ev, call));
    default:
        throw Uncomputable{};
    }
}

} // namespace quvela::spreadsheet::formula
