// IF, IFERROR, IFNA, AND, OR, NOT, TRUE, FALSE, the IS functions, and the value of an
// array formula.
#include "spreadsheet/formula/function_support.h"

namespace quvela::spreadsheet::formula {

namespace {

// A branch of IF as it is (a reference stays one, for SUM(IF(...)) to take); a branch
// left out (IF(A1,,1)) is 0.
Operand branch(Evaluator &ev, const Node &call, int i, bool arrays)
{
    // Evaluates the logical and IS functions in two modes chosen by the arrays flag. Scalar mode
    // reduces each argument to one value through ev.scalar. Array mode, used inside SUMPRODUCT and
    // array formulas, keeps areas and arrays and answers element by element. branch evaluates one
    // IF result and gives FALSE for a branch past the last argument, as in the false branch of
    // IF(A1,1). isFunction applies an IS test to one value, ifFunction and andOr build their
    // answers on these helpers, and logicFunction dispatches the rest.
    if (i >= call.count)
        return result(Value::ofBool(false));
    if (ev.missing(call, i))
        return result(Value::of(0));
    return ev.eval(ev.arg(call, i), arrays);
}

// The IS functions on one value; cell: the value is a cell's (only a cell is blank).
Value isFunction(Function fn, const Value &v, bool cell)
{
    // A value not yet computed makes the whole formula uncomputable instead of a guessed answer.
    if (v.kind == Value::Kind::Unknown)
        throw Uncomputable{};
    switch (fn) {
    case Function::IsBlank:
        return Value::ofBool(cell && v.isEmpty());
    case Function::IsNumber:
        return Value::ofBool(v.isNumber());
    case Function::IsText:
        return Value::ofBool(v.isText());
    case Function::IsError:
        return Value::ofBool(v.isError());
    case Function::IsErr:
        // ISERR is ISERROR without #N/A.
        return Value::ofBool(v.isError() && v.error != ErrorCode::NA);
    case Function::IsNa:
        return Value::ofBool(v.isError() && v.error == ErrorCode::NA);
    default:
        throw Uncomputable{};
    }
}

Operand ifFunction(Evaluator &ev, const Node &call, bool arrays)
{
    if (arrays) {
        Operand condition = ev.eval(ev.arg(call, 0), true);
        // An area or array condition gives one answer per element; a single value instead picks
        // one branch below.
        if (condition.tag != Operand::Tag::Value) {
            // Element by element, inside SUMPRODUCT and array formulas.
            if (condition.tag == Operand::Tag::Area)
                condition.area = ev.clipped(condition.area);
            Operand yes = branch(ev, call, 1, true);
            Operand no = branch(ev, call, 2, true);
            Operand out;
            out.tag = Operand::Tag::Array;
            out.rows = ev.rowsOf(condition);
            out.columns = ev.columnsOf(condition);
            // A branch one row high or one column wide is repeated along that dimension, index 0
            // standing in for every r or c.
            auto pick = [&](const Operand &o, int r, int c) {
                return ev.element(o, ev.rowsOf(o) == 1 ? 0 : r, ev.columnsOf(o) == 1 ? 0 : c);
            };
            for (int r = 0; r < out.rows; ++r) {
                for (int c = 0; c < out.columns; ++c) {
                    // An error in a condition element becomes that result element; other elements
                    // take the yes branch when the condition is non-zero.
                    const Value test = asCondition(ev.element(condition, r, c));
                    if (test.isError())
                        out.items.push_back(test);
                    else
                        out.items.push_back(test.number != 0 ? pick(yes, r, c) : pick(no, r, c));
                }
            }
            return out;
        }
        const Value test = asCondition(condition.value);
        if (test.isError())
            return result(test);
        // With a single-value condition only the chosen branch is evaluated, still in array mode
        // so it can itself be an area or array.
        return branch(ev, call, test.number != 0 ? 1 : 2, true);
    }
    const Value test = asCondition(ev.scalar(ev.arg(call, 0)));
    if (test.isError())
        return result(test);
    return branch(ev, call, test.number != 0 ? 1 : 2, false);
}

Value andOr(Evaluator &ev, const Node &call, bool isAnd)
{
    // any records whether some value counted. AND or OR that saw none, such as OR over cells
    // holding only text, is #VALUE!.
    bool any = false;
    bool outcome = isAnd;
    auto take = [&](bool b) {
        any = true;
        outcome = isAnd ? (outcome && b) : (outcome || b);
    };
    for (int i = 0; i < call.count; ++i) {
        // A left-out argument counts as FALSE, so AND(TRUE,) is FALSE.
        if (ev.missing(call, i)) {
            take(false);
            continue;
        }
        const Operand o = ev.eval(ev.arg(call, i));
        if (o.tag == Operand::Tag::Area || o.tag == Operand::Tag::Array) {
            std::optional<Value> error;
            // The first error in an area or array stops its walk and becomes the answer.
            auto one = [&](const Value &v) {
                if (v.kind == Value::Kind::Unknown)
                    throw Uncomputable{};
                if (v.isError()) {
                    error = v;
                    return false;
                }
                if (v.isNumber() || v.isBool())
                    take(v.number != 0);
                return true; // texts and empty cells in a range are passed over
            };
            if (o.tag == Operand::Tag::Area)
                forEachCell(ev, o.area, [&](int, int, const Value &v) { return one(v); });
            else
                for (const Value &v : o.items) {
                    if (!one(v))
                        break;
                }
            if (error)
                return *error;
            continue;
        }
        const Value test = asCondition(o.value);
        if (test.isError())
            return test;
        take(test.number != 0);
    }
    if (!any)
        return errorValue(ErrorCode::Value);
    return Value::ofBool(outcome);
}

} // namespace

Operand logicFunction(Evaluator &ev, const Node &call, bool arrays)
{
    switch (call.fn) {
    case Function::If:
        return ifFunction(ev, call, arrays);
    case Function::IfError:
    case Function::IfNa: {
        const Value v = ev.scalar(ev.arg(call, 0));
        // IFERROR catches any error and IFNA only #N/A. Other values pass through unchanged, and a
        // left-out fallback gives 0.
        const bool caught = v.isError() && (call.fn == Function::IfError || v.error == ErrorCode::NA);
        if (!caught)
            return result(v);
        return ev.missing(call, 1) ? result(Value::of(0)) : result(ev.scalar(ev.arg(call, 1)));
    }
    case Function::And:
        return result(andOr(ev, call, true));
    case Function::Or:
        return result(andOr(ev, call, false));
    case Function::Not: {
        // A left-out argument is read as an empty value before asCondition.
        const Value v = asCondition(ev.missing(call, 0) ? Value() : ev.scalar(ev.arg(call, 0)));
        return result(v.isError() ? v : Value::ofBool(v.number == 0));
    }
    case Function::True:
        return result(Value::ofBool(true));
    case Function::False:
        return result(Value::ofBool(false));
    case Function::ArrayFormula: {
        // The argument is evaluated in array mode and only its top-left element is kept as the
        // cell's value.
        const Operand o = ev.eval(ev.arg(call, 0), true);
        Value v = o.tag == Operand::Tag::Value ? o.value : ev.element(o, 0, 0);
        if (v.kind == Value::Kind::Unknown)
            throw Uncomputable{};
        return result(std::move(v));
    }
    case Function::IsBlank: {
        // In array mode ISBLANK falls through to the element-by-element path below.
        if (arrays)
            break;
        // Only a cell is blank; "" from a formula is text.
        if (ev.missing(call, 0))
            return result(Value::ofBool(false));
        const Operand o = ev.eval(ev.arg(call, 0));
        // TRUE only when the argument evaluates to an area and that area's scalarOf value is
        // empty.
        return result(Value::ofBool(o.tag == Operand::Tag::Area && ev.scalarOf(o).isEmpty()));
    }
    default:
        break;
    }
    if (arrays && !ev.missing(call, 0)) {
        // ISNUMBER(A1:A9) inside SUMPRODUCT or an array formula: one answer a cell.
        Operand o = ev.eval(ev.arg(call, 0), true);
        if (o.tag != Operand::Tag::Value) {
            if (o.tag == Operand::Tag::Area)
                o.area = ev.clipped(o.area);
            Operand out;
            out.tag = Operand::Tag::Array;
            out.rows = ev.rowsOf(o);
            out.columns = ev.columnsOf(o);
            // The cell flag is set only for areas, so ISBLANK over an element of an array constant
            // stays FALSE.
            for (int r = 0; r < out.rows; ++r) {
                for (int c = 0; c < out.columns; ++c)
                    out.items.push_back(isFunction(call.fn, ev.element(o, r, c), o.tag == Operand::Tag::Area));
            }
            return out;
        }
        // A single value in array mode is not a cell, so ISBLANK of it is FALSE.
        return result(isFunction(call.fn, o.value, false));
    }
    // Outside array mode, a left-out argument is tested as an empty value.
    const Value v = ev.missing(call, 0) ? Value() : ev.scalar(ev.arg(call, 0));
    return result(isFunction(call.fn, v, false));
}

} // namespace quvela::spreadsheet::formula
