// SUMIF, SUMIFS, COUNTIF, COUNTIFS, AVERAGEIF, AVERAGEIFS, MAXIFS, MINIFS.
#include "spreadsheet/formula/criteria.h"
#include "spreadsheet/formula/function_support.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace quvela::spreadsheet::formula {

namespace {

// Evaluates the conditional aggregates. singleCondition and manyConditions read the arguments into
// a list of Condition entries plus an optional area of values. compute checks that the condition
// areas share one shape, walks the matches through forEachMatch and hands the running sum, count,
// maximum and minimum to conclude for the answer. The first condition leads the walk: the others
// are tested at the same row and column offset, and the values area is read at that offset too.
// criteriaFunction is the entry point; it dispatches on the function and wraps the result.
struct Condition
{
    Area area;
    Criterion criterion;
};

// The cells where every condition holds, by their offset from the top-left corner of
// the areas; false when an area is not a range of cells.
template <typename F>
void forEachMatch(Evaluator &ev, const std::vector<Condition> &conditions, F &&f)
{
    // The first condition decides which cells are visited and the others only filter them. For
    // example, offset (2,1) tests each other area at its own row1+2, column1+1.
    const Condition &lead = conditions.front();
    auto others = [&](int dr, int dc) {
        for (std::size_t k = 1; k < conditions.size(); ++k) {
            const Area &a = conditions[k].area;
            if (!conditions[k].criterion.matches(ev.read(a.sheet, a.row1 + dr, a.column1 + dc)))
                return false;
        }
        return true;
    };
    // A criterion that accepts empty cells needs cells that hold nothing, so this branch reads
    // every cell of the clipped area, column by column, instead of walking with forEachCell.
    if (lead.criterion.matchesEmpty()) {
        // Every cell counts, the empty ones too (up to the last the sheet holds).
        const Area a = ev.clipped(lead.area);
        for (int c = a.column1; c <= a.column2; ++c) {
            for (int r = a.row1; r <= a.row2; ++r) {
                if (lead.criterion.matches(ev.read(a.sheet, r, c)) && others(r - a.row1, c - a.column1))
                    f(r - a.row1, c - a.column1);
            }
        }
        return;
    }
    forEachCell(ev, lead.area, [&](int row, int column, const Value &v) {
        // A value not yet computed makes the whole result uncomputable rather than a guessed
        // match.
        if (v.kind == Value::Kind::Unknown)
            throw Uncomputable{};
        if (lead.criterion.matches(v) && others(row - lead.area.row1, column - lead.area.column1))
            f(row - lead.area.row1, column - lead.area.column1);
        // Returning true keeps forEachCell walking to the end of the lead area.
        return true;
    });
}

// Gives nullopt both for a left-out argument and for one that is not a reference, such as a
// literal or an array; every caller answers #VALUE! for either.
std::optional<Area> areaArg(Evaluator &ev, const Node &call, int i)
{
    if (ev.missing(call, i))
        return std::nullopt;
    const Operand o = ev.eval(ev.arg(call, i));
    if (o.tag != Operand::Tag::Area)
        return std::nullopt;
    return o.area;
}

// A range to sum or average: as large as the condition's range, from its own corner.
Area sized(const Area &target, const Area &like)
{
    // Example: target C5 with like A1:B10 (10 rows, 2 columns) gives C5:D14, so a one-cell values
    // argument still covers a full-size block.
    Area out = target;
    out.row2 = out.row1 + like.rows() - 1;
    out.column2 = out.column1 + like.columns() - 1;
    return out;
}

enum class Kind { Sum, Count, Average, Max, Min };

// count is the number of matches for Count but only the matched numeric values otherwise. Average
// with none is #DIV/0!, and Max or Min with none is 0, so the infinite starting bounds never
// surface.
Value conclude(Kind kind, const PreciseSum &sum, double count, double max, double min)
{
    switch (kind) {
    case Kind::Sum:
        return Value::of(sum.value());
    case Kind::Count:
        return Value::of(count);
    case Kind::Average:
        return count == 0 ? errorValue(ErrorCode::Div0) : Value::of(sum.value() / count);
    case Kind::Max:
        return Value::of(count == 0 ? 0 : max);
    case Kind::Min:
        return Value::of(count == 0 ? 0 : min);
    }
    return errorValue(ErrorCode::Value);
}

Value compute(Evaluator &ev, const std::vector<Condition> &conditions, const std::optional<Area> &values, Kind kind)
{
    // Every condition area must have the first one's rows and columns; A1:A9 with B1:B8 is
    // #VALUE!.
    for (const Condition &c : conditions) {
        if (c.area.rows() != conditions.front().area.rows() || c.area.columns() != conditions.front().area.columns())
            return errorValue(ErrorCode::Value);
    }
    PreciseSum sum;
    double count = 0;
    // Starting at minus and plus infinity lets the first number replace each bound.
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();
    std::optional<Value> error;
    forEachMatch(ev, conditions, [&](int dr, int dc) {
        // Count needs only the match, so values, which COUNTIFS leaves empty, is never read on
        // this path.
        if (kind == Kind::Count) {
            ++count;
            return;
        }
        const Value &v = ev.read(values->sheet, values->row1 + dr, values->column1 + dc);
        // Matched cells that are neither numbers nor errors, such as text or empty cells, are
        // passed over. The first error seen is kept while the walk goes on, and it becomes the
        // answer in place of any total.
        if (v.isNumber()) {
            sum.add(v.number);
            ++count;
            max = std::max(max, v.number);
            min = std::min(min, v.number);
        } else if (v.isError() && !error) {
            error = v;
        }
    });
    if (error)
        return *error;
    return conclude(kind, sum, count, max, min);
}

Value singleCondition(Evaluator &ev, const Node &call, Kind kind)
{
    const auto range = areaArg(ev, call, 0);
    if (!range)
        return errorValue(ErrorCode::Value);
    // A left-out criterion becomes an empty Value.
    const Value criterion = ev.missing(call, 1) ? Value() : ev.scalar(ev.arg(call, 1));
    std::vector<Condition> conditions{{*range, Criterion(criterion, ev.settings().dates1904)}};
    std::optional<Area> values = range;
    // COUNTIF ignores a third argument. The other functions aggregate the range itself unless a
    // values range is given, and a given one is resized to the range through sized.
    if (kind != Kind::Count && call.count > 2) {
        const auto given = areaArg(ev, call, 2);
        if (!given)
            return errorValue(ErrorCode::Value);
        values = sized(*given, *range);
    }
    return compute(ev, conditions, values, kind);
}

// values first (unless counting), then pairs of range and condition.
Value manyConditions(Evaluator &ev, const Node &call, Kind kind)
{
    // Example: SUMIFS(C1:C9,A1:A9,">0",B1:B9,"x") has 5 arguments and first is 1, leaving 4, or
    // two pairs. An odd remainder or fewer than one pair is #VALUE!.
    const int first = kind == Kind::Count ? 0 : 1;
    if ((call.count - first) % 2 != 0 || call.count - first < 2)
        return errorValue(ErrorCode::Value);
    std::optional<Area> values;
    if (kind != Kind::Count) {
        values = areaArg(ev, call, 0);
        if (!values)
            return errorValue(ErrorCode::Value);
    }
    std::vector<Condition> conditions;
    for (int i = first; i < call.count; i += 2) {
        const auto range = areaArg(ev, call, i);
        if (!range)
            return errorValue(ErrorCode::Value);
        const Value criterion = ev.missing(call, i + 1) ? Value() : ev.scalar(ev.arg(call, i + 1));
        conditions.push_back({*range, Criterion(criterion, ev.settings().dates1904)});
    }
    // Unlike the single-condition form, the values area is not resized: it must already have the
    // first condition's shape.
    if (values && (values->rows() != conditions.front().area.rows()
                   || values->columns() != conditions.front().area.columns()))
        return errorValue(ErrorCode::Value);
    return compute(ev, conditions, values, kind);
}

} // namespace

Operand criteriaFunction(Evaluator &ev, const Node &call)
{
    // The variants differ only in argument layout (single or many) and Kind; any other function is
    // uncomputable here.
    switch (call.fn) {
    case Function::SumIf:
        return result(singleCondition(ev, call, Kind::Sum));
    case Function::CountIf:
        return result(singleCondition(ev, call, Kind::Count));
    case Function::AverageIf:
        return result(singleCondition(ev, call, Kind::Average));
    case Function::SumIfs:
        return result(manyConditions(ev, call, Kind::Sum));
    case Function::CountIfs:
        return result(manyConditions(ev, call, Kind::Count));
    case Function::AverageIfs:
        return result(manyConditions(ev, call, Kind::Average));
    case Function::MaxIfs:
        return result(manyConditions(ev, call, Kind::Max));
    case Function::MinIfs:
        return result(manyConditions(ev, call, Kind::Min));
    default:
        throw Uncomputable{};
    }
}

} // namespace quvela::spreadsheet::formula
