// VLOOKUP, HLOOKUP, LOOKUP, INDEX, MATCH, CHOOSE.
#include "spreadsheet/formula/criteria.h"
#include "spreadsheet/formula/function_support.h"

#include <cmath>

namespace quvela::spreadsheet::formula {

namespace {

// One row or column of a table, as a lookup walks it.
struct Line
{
    // Implements the lookup functions over a table operand that is either a sheet area or an
    // array. Line names one row or column of that table, and two searches walk it. findExact
    // returns the first equal element, using exactMatch with wildcards for text. findSorted
    // binary-searches sorted data, stepping over elements of another kind. lookup (VLOOKUP,
    // HLOOKUP), lookupVector and match clip the table, search its first or only line and turn the
    // index found into an element or position. index narrows an area to a row, column or cell.
    const Operand &table;
    bool alongRows; // true: down a column
    int fixed;      // the column (or row) walked
    // The number of elements along the walk; at reads indexes 0 to length-1.
    int length;
};

Value at(const Evaluator &ev, const Line &line, int i)
{
    return line.alongRows ? ev.element(line.table, i, line.fixed) : ev.element(line.table, line.fixed, i);
}

bool sameKind(const Value &a, const Value &b)
{
    // For sorted search, numbers and empty cells count as one kind; otherwise the kinds must
    // match, so a text wanted skips over numbers.
    const bool an = a.isNumber() || a.isEmpty(), bn = b.isNumber() || b.isEmpty();
    return (an && bn) || a.kind == b.kind;
}

bool exactMatch(const Value &wanted, const Value &v)
{
    if (v.kind == Value::Kind::Unknown)
        throw Uncomputable{};
    if (wanted.isText() && v.isText()) {
        // Text containing *, ? or ~ is handed to wildcardMatch as a pattern; other text compares
        // through compareText.
        if (wanted.text.find_first_of("*?~") != std::string::npos)
            return wildcardMatch(wanted.text, v.text);
        return compareText(wanted.text, v.text) == 0;
    }
    // Apart from text against text, kinds must agree: the number 1 never matches the text "1".
    if (wanted.kind != v.kind)
        return false;
    // Numbers compare through approxEqual; other kinds, such as booleans, compare by their number
    // field.
    if (wanted.isNumber())
        return approxEqual(wanted.number, v.number);
    return wanted.number == v.number;
}

// The index of the first element equal to wanted, or -1.
int findExact(const Evaluator &ev, const Line &line, const Value &wanted)
{
    // An empty wanted skips this path, since empty cells must be visited to match it.
    if (line.table.tag == Operand::Tag::Area && !wanted.isEmpty()) {
        // Only the cells holding something can match: a whole column costs no more
        // than its filled cells.
        Area area = line.table.area;
        if (line.alongRows) {
            area.column1 = area.column2 = area.column1 + line.fixed;
        } else {
            area.row1 = area.row2 = area.row1 + line.fixed;
        }
        // Cells come column by column: along a row the first match is the leftmost
        // anyway, since there is one row.
        int found = -1;
        forEachCell(ev, area, [&](int row, int column, const Value &v) {
            if (exactMatch(wanted, v)) {
                found = line.alongRows ? row - area.row1 : column - area.column1;
                return false;
            }
            return true;
        });
        return found;
    }
    // Arrays, and an empty wanted, are walked element by element from the start.
    for (int i = 0; i < line.length; ++i) {
        if (exactMatch(wanted, at(ev, line, i)))
            return i;
    }
    return -1;
}

// The last element not past wanted in a line sorted ascending (descending: the last
// not below it), found by halving as the programs do; -1 when there is none.
int findSorted(const Evaluator &ev, const Line &line, const Value &wanted, bool descending)
{
    // Example: ascending {1,3,5,7} with wanted 4. mid 1 (3) qualifies, so found is 1 and lo
    // becomes 2. mid 2 (5) is past wanted, so hi becomes 1. The answer is 1, the element 3.
    int lo = 0, hi = line.length - 1, found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        Value v = at(ev, line, mid);
        // An empty or differently kinded element is stepped over towards the start.
        int probe = mid;
        // Steps left from mid to the nearest element of wanted's kind, stopping below lo if there
        // is none.
        while (probe >= lo && !sameKind(v, wanted)) {
            if (--probe >= lo)
                v = at(ev, line, probe);
        }
        // No comparable element between lo and mid, so the search continues to the right of mid.
        if (probe < lo) {
            lo = mid + 1;
            continue;
        }
        const int c = compareValues(v, wanted);
        // A descending search keeps elements at or above wanted. Example: {9,6,3} with 5 ends at
        // 1, the element 6.
        if (descending ? c >= 0 : c <= 0) {
            found = probe;
            if (c == 0 && !descending) {
                lo = mid + 1;
                continue;
            }
            lo = mid + 1;
        } else {
            // The upper bound drops below the probe, not mid, because the elements between probe
            // and mid were not comparable.
            hi = probe - 1;
        }
    }
    return found;
}

Operand clippedTable(Evaluator &ev, Operand table)
{
    // Clipping bounds a whole-column or whole-row reference to what the sheet holds, so searches
    // and sizes do not span the full sheet.
    if (table.tag == Operand::Tag::Area)
        table.area = ev.clipped(table.area);
    return table;
}

Value lookup(Evaluator &ev, const Node &call, bool vertical)
{
    const Value wanted = ev.scalar(ev.arg(call, 0));
    if (wanted.isError())
        return wanted;
    const Operand table = clippedTable(ev, ev.eval(ev.arg(call, 1)));
    // A single value as the table cannot be searched and gives #N/A.
    if (table.tag == Operand::Tag::Value)
        return errorValue(ErrorCode::NA);
    const Value index = numberArg(ev, call, 2);
    if (index.isError())
        return index;
    // The column (or row) number is truncated, so 2.9 reads as 2. Below 1 is #VALUE!; past the
    // table's width is #REF!.
    const double k = std::trunc(index.number);
    const int extent = vertical ? ev.columnsOf(table) : ev.rowsOf(table);
    if (k < 1)
        return errorValue(ErrorCode::Value);
    if (k > extent)
        return errorValue(ErrorCode::Ref);
    bool sorted = true;
    // The fourth argument, when present, chooses exact search when it is false; without it the
    // first column or row is taken as sorted.
    if (call.count > 3) {
        const Value b = boolArg(ev, call, 3);
        if (b.isError())
            return b;
        sorted = b.number != 0;
    }
    // The search runs down the first column for VLOOKUP and along the first row for HLOOKUP.
    const Line line{table, vertical, 0, vertical ? ev.rowsOf(table) : ev.columnsOf(table)};
    const int found = sorted ? findSorted(ev, line, wanted, false) : findExact(ev, line, wanted);
    if (found < 0)
        return errorValue(ErrorCode::NA);
    const int other = static_cast<int>(k) - 1;
    // Example: VLOOKUP(5,A1:C9,3,FALSE) finding 5 at index 4 answers element (4,2), cell C5.
    return vertical ? ev.element(table, found, other) : ev.element(table, other, found);
}

// LOOKUP's vector form, as tax tables use it: LOOKUP(A1,{0,3000,12000},{0.03,0.1,0.2});
// without a result vector, the last row or column of the table answers.
Value lookupVector(Evaluator &ev, const Node &call)
{
    const Value wanted = ev.scalar(ev.arg(call, 0));
    if (wanted.isError())
        return wanted;
    const Operand table = clippedTable(ev, ev.eval(ev.arg(call, 1)));
    const int rows = ev.rowsOf(table), columns = ev.columnsOf(table);
    // A table at least as tall as it is wide, square included, is searched down its first column.
    const bool vertical = !(columns > rows);
    const Line line{table, vertical, 0, vertical ? rows : columns};
    const int found = findSorted(ev, line, wanted, false);
    if (found < 0)
        return errorValue(ErrorCode::NA);
    // Without a result vector, the last column (vertical) or the last row answers at the found
    // index.
    if (call.count < 3)
        return vertical ? ev.element(table, found, columns - 1) : ev.element(table, rows - 1, found);
    const Operand answers = clippedTable(ev, ev.eval(ev.arg(call, 2)));
    const int answerRows = ev.rowsOf(answers), answerColumns = ev.columnsOf(answers);
    // The result vector must be one row or one column and may run in another direction than the
    // table; an index past its end is #N/A.
    if (answerRows != 1 && answerColumns != 1)
        return errorValue(ErrorCode::NA);
    if (answerRows == 1)
        return found < answerColumns ? ev.element(answers, 0, found) : errorValue(ErrorCode::NA);
    return found < answerRows ? ev.element(answers, found, 0) : errorValue(ErrorCode::NA);
}

Value match(Evaluator &ev, const Node &call)
{
    const Value wanted = ev.scalar(ev.arg(call, 0));
    if (wanted.isError())
        return wanted;
    const Operand table = clippedTable(ev, ev.eval(ev.arg(call, 1)));
    const int rows = ev.rowsOf(table), columns = ev.columnsOf(table);
    // MATCH searches only a single row or column; a two-dimensional table is #N/A.
    if (rows != 1 && columns != 1)
        return errorValue(ErrorCode::NA);
    double type = 1;
    if (call.count > 2) {
        const Value t = numberArg(ev, call, 2);
        if (t.isError())
            return t;
        type = t.number;
    }
    const bool vertical = columns == 1;
    const Line line{table, vertical, 0, vertical ? rows : columns};
    int found;
    // Type 0 is exact search. Any negative type searches descending, and any other non-zero type
    // ascending.
    if (type == 0)
        found = findExact(ev, line, wanted);
    else
        found = findSorted(ev, line, wanted, type < 0);
    if (found < 0)
        return errorValue(ErrorCode::NA);
    // Positions are 1-based: the first element gives 1.
    return Value::of(found + 1);
}

Operand index(Evaluator &ev, const Node &call)
{
    Operand table = ev.eval(ev.arg(call, 0));
    const Value r = numberArg(ev, call, 1);
    if (r.isError())
        return result(r);
    Value c = Value::of(0);
    if (call.count > 2) {
        c = numberArg(ev, call, 2);
        if (c.isError())
            return result(c);
    }
    // Both numbers are truncated; a left-out column is 0.
    long long row = static_cast<long long>(std::trunc(r.number));
    long long column = static_cast<long long>(std::trunc(c.number));
    const int rows = table.tag == Operand::Tag::Area ? table.area.rows() : table.rows;
    const int columns = table.tag == Operand::Tag::Area ? table.area.columns() : table.columns;
    // One index into a single row picks its column.
    if (call.count == 2 && rows == 1 && columns > 1) {
        // INDEX(A1:E1,3) becomes row 0, column 3. INDEX(A1:E1,0) becomes row 1, column 0, which is
        // the whole row.
        column = row;
        row = 0;
        if (column == 0)
            row = 1;
    }
    // Negative numbers or numbers past the table's size are #REF!; 0 is allowed and keeps all rows
    // or columns.
    if (row < 0 || column < 0 || row > rows || column > columns)
        return result(errorValue(ErrorCode::Ref));
    if (table.tag != Operand::Tag::Area) {
        // An array has no reference to narrow. With a 0 index, only a one-element array gives its
        // element, both 0 give the whole array, and anything else is #VALUE!.
        if (row == 0 || column == 0) {
            if (rows == 1 && columns == 1)
                return result(ev.element(table, 0, 0));
            if (row == 0 && column == 0)
                return table;
            return result(errorValue(ErrorCode::Value));
        }
        return result(ev.element(table, static_cast<int>(row - 1), static_cast<int>(column - 1)));
    }
    // For an area the answer stays a reference. An index of 0 keeps that whole extent, so
    // INDEX(A1:C9,0,2) is B1:B9.
    Operand out = table;
    if (row > 0)
        out.area.row1 = out.area.row2 = table.area.row1 + static_cast<int>(row) - 1;
    if (column > 0)
        out.area.column1 = out.area.column2 = table.area.column1 + static_cast<int>(column) - 1;
    else if (columns == 1)
        column = 1;
    if (row > 0 || columns == 1)
        out.area.whole = false;
    return out;
}

} // namespace

Operand lookupFunction(Evaluator &ev, const Node &call, bool arrays)
{
    switch (call.fn) {
    case Function::VLookup:
        return result(lookup(ev, call, true));
    case Function::HLookup:
        return result(lookup(ev, call, false));
    case Function::Match:
        return result(match(ev, call));
    case Function::Lookup:
        return result(lookupVector(ev, call));
    case Function::Index:
        // INDEX returns its operand itself, so a reference it yields can feed functions that take
        // ranges.
        return index(ev, call);
    case Function::Choose: {
        const Value which = numberArg(ev, call, 0);
        if (which.isError())
            return result(which);
        const double k = std::trunc(which.number);
        // The index is truncated and must name an argument after the first: CHOOSE(2,"a","b")
        // gives "b", while 0 or past the last is #VALUE!.
        if (k < 1 || k >= call.count)
            return result(errorValue(ErrorCode::Value));
        // A left-out choice is 0. A chosen argument is evaluated in the caller's mode, so it can
        // stay a reference or array.
        if (ev.missing(call, static_cast<int>(k)))
            return result(Value::of(0));
        return ev.eval(ev.arg(call, static_cast<int>(k)), arrays);
    }
    default:
        throw Uncomputable{};
    }
}

} // namespace quvela::spreadsheet::formula
