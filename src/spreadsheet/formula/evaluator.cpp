/*
 * Computes a formula's value from its parsed node tree, reading cells through a CellSource. The
 * free functions coerce values and apply operators to single values. Evaluator::scalar takes
 * shortcuts for plain nodes, and eval builds Operands: a value, an area or an array. unary and
 * binary spread operators element by element when m_arrays is set or the program holds an array
 * constant, and scalarOf collapses an operand to one value. Any Unknown value met on the way
 * throws Uncomputable out of run.
 */
#include "spreadsheet/formula/evaluator.h"

#include <algorithm>
#include <cmath>

namespace quvela::spreadsheet::formula {

namespace {

// Shared empty value returned by the fall-through ends of element and scalarOf and by scalar's
// Missing case.
const Value kEmpty;

// Arrays built from ranges are bounded: a whole-column product of a hostile sheet
// must not take gigabytes.
constexpr std::size_t kMaxArrayItems = 4'000'000;

// Only these five operators coerce both sides to numbers; Join and the comparisons take the later
// paths of applyBinary.
bool isArithmetic(Op op)
{
    return op == Op::Add || op == Op::Subtract || op == Op::Multiply || op == Op::Divide || op == Op::Power;
}

// Non-finite results become #NUM!; for example 1e308 * 10 overflows to infinity and comes back as
// #NUM!.
Value number(double n)
{
    if (!std::isfinite(n))
        return Value::ofError(ErrorCode::Num);
    return Value::of(n);
}

} // namespace

// Booleans keep their stored 1 or 0, and an error passes through unchanged so that the first error
// met is what the formula shows; Unknown throws rather than guess.
Value toNumber(const Value &v, bool dates1904)
{
    switch (v.kind) {
    case Value::Kind::Number:
        return v;
    case Value::Kind::Boolean:
        return Value::of(v.number);
    case Value::Kind::Empty:
        return Value::of(0);
    case Value::Kind::Text:
        if (const auto n = numberFromText(v.text, dates1904))
            return Value::of(*n);
        return Value::ofError(ErrorCode::Value);
    case Value::Kind::Error:
        return v;
    case Value::Kind::Unknown:
        throw Uncomputable{};
    }
    return Value::ofError(ErrorCode::Value);
}

// Empty becomes "" so joining an empty cell adds nothing; an error passes through as it is.
Value toText(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Number:
        return Value::ofText(generalText(v.number));
    case Value::Kind::Boolean:
        return Value::ofText(v.number != 0 ? "TRUE" : "FALSE");
    case Value::Kind::Empty:
        return Value::ofText({});
    case Value::Kind::Text:
    case Value::Kind::Error:
        return v;
    case Value::Kind::Unknown:
        throw Uncomputable{};
    }
    return v;
}

// An empty side takes the kind of the value it meets. Empty against "a" compares "" with "a".
// Empty against TRUE compares 0 with 1, giving -1. Two empties compare as the numbers 0 and 0,
// giving 0.
int compareValues(const Value &a, const Value &b)
{
    if (a.kind == Value::Kind::Unknown || b.kind == Value::Kind::Unknown)
        throw Uncomputable{};
    // Ranks: 0 for numbers, 1 for text, 2 for anything else, so 5 against "1" gives -1 however the
    // text reads.
    auto rank = [](const Value &v, const Value &other) {
        Value::Kind k = v.kind;
        if (k == Value::Kind::Empty)
            k = other.kind == Value::Kind::Empty ? Value::Kind::Number : other.kind;
        return k == Value::Kind::Number ? 0 : k == Value::Kind::Text ? 1 : 2;
    };
    const int ra = rank(a, b);
    const int rb = rank(b, a);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1)
        return compareText(a.kind == Value::Kind::Empty ? std::string_view() : a.text,
                           b.kind == Value::Kind::Empty ? std::string_view() : b.text);
    // Numbers and booleans both compare by their number field, and approxEqual decides equality
    // before the order is taken.
    const double x = a.kind == Value::Kind::Empty ? 0 : a.number;
    const double y = b.kind == Value::Kind::Empty ? 0 : b.number;
    if (approxEqual(x, y))
        return 0;
    return x < y ? -1 : 1;
}

Value applyBinary(Op op, const Value &lhs, const Value &rhs, bool dates1904)
{
    // Unknown is checked before errors, so an uncomputable side is never hidden behind an error on
    // the other side.
    if (lhs.kind == Value::Kind::Unknown || rhs.kind == Value::Kind::Unknown)
        throw Uncomputable{};
    // When both sides are errors, the left one wins.
    if (lhs.isError())
        return lhs;
    if (rhs.isError())
        return rhs;
    if (isArithmetic(op)) {
        const Value a = toNumber(lhs, dates1904);
        if (a.isError())
            return a;
        const Value b = toNumber(rhs, dates1904);
        if (b.isError())
            return b;
        switch (op) {
        case Op::Add:
            return number(approxAdd(a.number, b.number));
        case Op::Subtract:
            return number(approxAdd(a.number, -b.number));
        case Op::Multiply:
            return number(a.number * b.number);
        case Op::Divide:
            if (b.number == 0)
                return Value::ofError(ErrorCode::Div0);
            return number(a.number / b.number);
        case Op::Power:
            // 0^0 gives #NUM! and 0^-2 gives #DIV/0!; other cases go through std::pow and
            // number(), so (-8)^0.5, a NaN, also comes out as #NUM!.
            if (a.number == 0 && b.number == 0)
                return Value::ofError(ErrorCode::Num);
            if (a.number == 0 && b.number < 0)
                return Value::ofError(ErrorCode::Div0);
            return number(std::pow(a.number, b.number));
        default:
            break;
        }
    }
    if (op == Op::Join) {
        Value out = toText(lhs);
        out.text += toText(rhs).text;
        return out;
    }
    // What remains is a comparison; an operator that is neither arithmetic, Join nor a comparison
    // ends as #VALUE!.
    const int c = compareValues(lhs, rhs);
    switch (op) {
    case Op::Equal:
        return Value::ofBool(c == 0);
    case Op::NotEqual:
        return Value::ofBool(c != 0);
    case Op::Less:
        return Value::ofBool(c < 0);
    case Op::Greater:
        return Value::ofBool(c > 0);
    case Op::LessEqual:
        return Value::ofBool(c <= 0);
    case Op::GreaterEqual:
        return Value::ofBool(c >= 0);
    default:
        return Value::ofError(ErrorCode::Value);
    }
}

// Any operator other than Negate is taken as percent, so 50 becomes 0.5; negating 0 yields 0
// rather than -0.
Value applyUnary(Op op, const Value &operand, bool dates1904)
{
    const Value n = toNumber(operand, dates1904);
    if (n.isError())
        return n;
    return op == Op::Negate ? Value::of(n.number == 0 ? 0 : -n.number) : Value::of(n.number / 100);
}

Evaluator::Evaluator(const Program &program, const CellSource &cells, int sheet, int row, int column,
                     const EvaluationSettings &settings)
    : m_program(program)
    , m_cells(cells)
    , m_sheet(sheet)
    , m_row(row)
    , m_column(column)
    , m_settings(settings)
{
}

// An empty result, such as =A1 on an empty cell, reads as 0; a non-finite number left by a
// function becomes #NUM!.
Value Evaluator::run()
{
    Value v = scalar(m_program.root);
    if (v.isEmpty())
        return Value::of(0);
    if (v.isNumber() && !std::isfinite(v.number))
        return Value::ofError(ErrorCode::Num);
    return v;
}

// Every cell read passes through here, so one Unknown cell makes the whole evaluation
// uncomputable.
const Value &Evaluator::read(int sheet, int row, int column) const
{
    const Value &v = m_cells.cell(sheet, row, column);
    if (v.kind == Value::Kind::Unknown)
        throw Uncomputable{};
    return v;
}

// Only whole columns or rows are cut. With lastRow 120, A:A becomes A1:A120; on an empty sheet
// lastRow is 0, and the max keeps row2 at row1, so one row remains.
Area Evaluator::clipped(const Area &area) const
{
    if (!area.whole)
        return area;
    Area out = area;
    out.row2 = std::min(out.row2, std::max(out.row1, m_cells.lastRow(area.sheet)));
    out.column2 = std::min(out.column2, std::max(out.column1, m_cells.lastColumn(area.sheet)));
    return out;
}

int Evaluator::rowsOf(const Operand &o) const
{
    return o.tag == Operand::Tag::Area ? clipped(o.area).rows() : o.tag == Operand::Tag::Array ? o.rows : 1;
}

int Evaluator::columnsOf(const Operand &o) const
{
    return o.tag == Operand::Tag::Area ? clipped(o.area).columns() : o.tag == Operand::Tag::Array ? o.columns : 1;
}

// Positions beyond an area's or array's size give #N/A. A Value operand answers every position
// with itself, which is how a single value spreads over the other operand. Areas are not clipped
// here, so callers clip first.
Value Evaluator::element(const Operand &o, int row, int column) const
{
    switch (o.tag) {
    case Operand::Tag::Value:
        if (o.value.kind == Value::Kind::Unknown)
            throw Uncomputable{};
        return o.value;
    case Operand::Tag::Area:
        if (row >= o.area.rows() || column >= o.area.columns())
            return Value::ofError(ErrorCode::NA);
        return read(o.area.sheet, o.area.row1 + row, o.area.column1 + column);
    case Operand::Tag::Array:
        if (row >= o.rows || column >= o.columns)
            return Value::ofError(ErrorCode::NA);
        // Items are stored row by row: in a 2x3 array, position (1,2) is item 5.
        return o.items[static_cast<std::size_t>(row * o.columns + column)];
    }
    return kEmpty;
}

Value Evaluator::scalarOf(const Operand &o)
{
    switch (o.tag) {
    case Operand::Tag::Value:
        if (o.value.kind == Value::Kind::Unknown)
            throw Uncomputable{};
        return o.value;
    case Operand::Tag::Array:
        // A function that takes one value met an array: element by element is not
        // done here, and its first element would be a wrong answer.
        if (m_arrays && o.items.size() > 1)
            throw Uncomputable{};
        // Outside array mode, only the first item stands for the array; an empty array gives
        // #VALUE!.
        return o.items.empty() ? Value::ofError(ErrorCode::Value) : o.items.front();
    case Operand::Tag::Area: {
        const Area &a = o.area;
        if (a.single())
            return read(a.sheet, a.row1, a.column1);
        if (m_arrays)
            throw Uncomputable{};
        // A range where one value is wanted: the cell in the formula's own row or
        // column, as the programs intersect it.
        if (a.column1 == a.column2 && m_row >= a.row1 && m_row <= a.row2)
            return read(a.sheet, m_row, a.column1);
        // Across a single row, the formula's column picks the cell: from column D, A1:F1 reads D1.
        if (a.row1 == a.row2 && m_column >= a.column1 && m_column <= a.column2)
            return read(a.sheet, a.row1, m_column);
        // No row or column of the range crosses the formula's own, as with B2:B10 read from row 12
        // or with any block wider than one line.
        return Value::ofError(ErrorCode::Value);
    }
    }
    return kEmpty;
}

// Literals, single cells and plain binaries skip building Operands. A multi-cell reference falls
// through to scalarOf(eval), that is, to the intersection with the formula's row or column.
Value Evaluator::scalar(uint32_t node)
{
    const Node &n = m_program.nodes[node];
    switch (n.kind) {
    case Node::Kind::Number:
        return Value::of(n.number);
    case Node::Kind::Boolean:
        return Value::ofBool(n.number != 0);
    case Node::Kind::Missing:
        return kEmpty;
    case Node::Kind::Reference: {
        const Area &a = m_program.areas[n.a];
        if (a.single())
            return read(a.sheet, a.row1, a.column1);
        break;
    }
    case Node::Kind::Binary:
        // This shortcut is not taken in array mode or when the program holds an array constant,
        // because either operand could then be an array that must spread.
        if (n.op != Op::Join && !m_arrays && !m_program.hasArrayConstant)
            return applyBinary(n.op, scalar(n.a), scalar(n.b), m_settings.dates1904);
        break;
    default:
        break;
    }
    return scalarOf(eval(node, false));
}

Operand Evaluator::eval(uint32_t node, bool arrays)
{
    // The outermost call that asks for arrays sets m_arrays. The Restore guard clears it when that
    // call returns or throws, so nested calls see the flag and only the outermost one resets it.
    if (arrays && !m_arrays) {
        m_arrays = true;
        struct Restore
        {
            bool &flag;
            ~Restore() { flag = false; }
        } restore{m_arrays};
        return eval(node, true);
    }
    // Once inside array mode, every nested eval keeps it, even when its caller passed false.
    arrays = arrays || m_arrays;
    const Node &n = m_program.nodes[node];
    switch (n.kind) {
    case Node::Kind::Number:
        return Operand::of(Value::of(n.number));
    case Node::Kind::Text:
        return Operand::of(Value::ofText(m_program.texts[n.a]));
    case Node::Kind::Boolean:
        return Operand::of(Value::ofBool(n.number != 0));
    case Node::Kind::Error:
        return Operand::of(Value::ofError(static_cast<ErrorCode>(n.a)));
    case Node::Kind::Missing:
        return Operand::of(Value());
    case Node::Kind::Unknown:
        throw Uncomputable{};
    case Node::Kind::Reference: {
        Operand o;
        o.tag = Operand::Tag::Area;
        o.area = m_program.areas[n.a];
        return o;
    }
    case Node::Kind::Array: {
        Operand o;
        o.tag = Operand::Tag::Array;
        // The width comes from n.b and the height from count / width: 6 items with b = 3 give 2x3.
        // A b of 0 counts as 1 column, so 4 items become a 4x1 array.
        o.columns = std::max<int>(1, static_cast<int>(n.b));
        o.rows = std::max(1, n.count / o.columns);
        for (uint16_t i = 0; i < n.count; ++i)
            o.items.push_back(scalar(m_program.args[n.a + i]));
        return o;
    }
    case Node::Kind::Unary:
        return unary(n, arrays);
    case Node::Kind::Binary:
        return binary(n, arrays);
    case Node::Kind::Call:
        return callFunction(*this, n, arrays);
    }
    return Operand::of(Value::ofError(ErrorCode::Value));
}

Operand Evaluator::unary(const Node &n, bool arrays)
{
    // With no array mode and no array constant, the operand reduces to one value at once.
    if (!arrays && !m_program.hasArrayConstant)
        return Operand::of(applyUnary(n.op, scalar(n.a), m_settings.dates1904));
    Operand in = eval(n.a, arrays);
    // Outside array mode only an array constant spreads; a range or value collapses to one value.
    if (!arrays && in.tag != Operand::Tag::Array)
        return Operand::of(applyUnary(n.op, scalarOf(in), m_settings.dates1904));
    if (in.tag == Operand::Tag::Value)
        return Operand::of(applyUnary(n.op, in.value, m_settings.dates1904));
    Operand out;
    out.tag = Operand::Tag::Array;
    out.rows = rowsOf(in);
    out.columns = columnsOf(in);
    // The product is taken in size_t, so it cannot wrap before it is checked against the bound.
    if (static_cast<std::size_t>(out.rows) * static_cast<std::size_t>(out.columns) > kMaxArrayItems)
        throw Uncomputable{};
    // The area is clipped so that element walks the same cells that rowsOf and columnsOf counted.
    if (in.tag == Operand::Tag::Area)
        in.area = clipped(in.area);
    out.items.reserve(static_cast<std::size_t>(out.rows * out.columns));
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.columns; ++c)
            out.items.push_back(applyUnary(n.op, element(in, r, c), m_settings.dates1904));
    }
    return out;
}

Operand Evaluator::binary(const Node &n, bool arrays)
{
    if (!arrays && !m_program.hasArrayConstant)
        return Operand::of(applyBinary(n.op, scalar(n.a), scalar(n.b), m_settings.dates1904));
    Operand lhs = eval(n.a, arrays);
    Operand rhs = eval(n.b, arrays);
    if (!arrays) {
        // Outside array formulas only an array constant spreads; a range next to it is
        // one value, as anywhere else.
        if (lhs.tag != Operand::Tag::Array && rhs.tag != Operand::Tag::Array)
            return Operand::of(applyBinary(n.op, scalarOf(lhs), scalarOf(rhs), m_settings.dates1904));
        if (lhs.tag == Operand::Tag::Area)
            lhs = Operand::of(scalarOf(lhs));
        if (rhs.tag == Operand::Tag::Area)
            rhs = Operand::of(scalarOf(rhs));
    }
    // Two single values give a plain value, not a 1x1 array.
    if (lhs.tag == Operand::Tag::Value && rhs.tag == Operand::Tag::Value)
        return Operand::of(applyBinary(n.op, lhs.value, rhs.value, m_settings.dates1904));
    // Clipping here makes element agree with the sizes read on the next lines.
    if (lhs.tag == Operand::Tag::Area)
        lhs.area = clipped(lhs.area);
    if (rhs.tag == Operand::Tag::Area)
        rhs.area = clipped(rhs.area);
    // A single row or column stretches along the other operand, as the programs
    // broadcast; past the end of a shorter operand the element is #N/A.
    const int lr = rowsOf(lhs), lc = columnsOf(lhs), rr = rowsOf(rhs), rc = columnsOf(rhs);
    Operand out;
    out.tag = Operand::Tag::Array;
    // A 3x1 with a 1x4 gives 3x4: the left side is read at (r,0) and the right at (0,c). A 2x1
    // with a 3x1 gives 3x1, whose third row is #N/A from the shorter left side.
    out.rows = std::max(lr, rr);
    out.columns = std::max(lc, rc);
    // The check comes before reserve, so an oversized broadcast throws without allocating.
    if (static_cast<std::size_t>(out.rows) * static_cast<std::size_t>(out.columns) > kMaxArrayItems)
        throw Uncomputable{};
    out.items.reserve(static_cast<std::size_t>(out.rows * out.columns));
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.columns; ++c) {
            const Value a = element(lhs, lr == 1 ? 0 : r, lc == 1 ? 0 : c);
            const Value b = element(rhs, rr == 1 ? 0 : r, rc == 1 ? 0 : c);
            out.items.push_back(applyBinary(n.op, a, b, m_settings.dates1904));
        }
    }
    return out;
}

} // namespace quvela::spreadsheet::formula
