// Computes a formula's syntax tree against the cells of the engine's sheets.
#pragma once

#include "spreadsheet/formula/syntax.h"
#include "spreadsheet/formula/value.h"

#include <vector>

namespace quvela::spreadsheet::formula {

// The cells a formula reads. A cell holding Value::Kind::Unknown makes whatever reads
// it uncomputable.
class CellSource
{
public:
    virtual ~CellSource() = default;
    virtual const Value &cell(int sheet, int row, int column) const = 0;
    // The cells of the area that hold something, column by column and row by row
    // within a column; visit returns false to stop.
    class Visitor
    {
    public:
        virtual bool visit(int row, int column, const Value &value) = 0;

    protected:
        ~Visitor() = default;
    };
    virtual void forEach(const Area &area, Visitor &visit) const = 0;
    // The last row and column holding anything on the sheet (0 when empty): whole
    // columns and rows end there when they become arrays.
    virtual int lastRow(int sheet) const = 0;
    virtual int lastColumn(int sheet) const = 0;
    // Whether the cell holds a formula calling SUBTOTAL, which other SUBTOTALs skip.
    virtual bool holdsSubtotal(int sheet, int row, int column) const = 0;
};

struct EvaluationSettings
{
    bool dates1904 = false;
    double now = 0; // the serial of this moment, for TODAY and NOW
};

// An operand on the way through the tree: a plain value, a reference to cells (which
// functions over ranges take as such), or an array (a constant, or an operator applied
// to ranges inside SUMPRODUCT and array formulas).
struct Operand
{
    enum class Tag : uint8_t { Value, Area, Array };
    Tag tag = Tag::Value;
    Value value;
    Area area;
    std::vector<Value> items; // Array: row by row
    int rows = 1;
    int columns = 1;

    static Operand of(Value v)
    {
        Operand o;
        o.value = std::move(v);
        return o;
    }
};

class Evaluator
{
public:
    Evaluator(const Program &program, const CellSource &cells, int sheet, int row, int column,
              const EvaluationSettings &settings);
    // The formula's value; an empty result reads as 0. Throws Uncomputable.
    Value run();

    // For the functions.
    Operand eval(uint32_t node, bool arrays = false);
    Value scalar(uint32_t node);
    Value scalarOf(const Operand &operand);
    const Value &read(int sheet, int row, int column) const;
    // The elements of an operand as a matrix: an area's cells, an array's items, a value.
    Value element(const Operand &operand, int row, int column) const;
    int rowsOf(const Operand &operand) const;
    int columnsOf(const Operand &operand) const;
    const Program &program() const { return m_program; }
    const CellSource &cells() const { return m_cells; }
    const EvaluationSettings &settings() const { return m_settings; }
    uint32_t arg(const Node &call, int i) const { return m_program.args[call.a + static_cast<uint32_t>(i)]; }
    bool missing(const Node &call, int i) const
    {
        return i >= call.count || m_program.nodes[arg(call, i)].kind == Node::Kind::Missing;
    }
    // Areas with whole columns or rows cut to the cells the sheet holds.
    Area clipped(const Area &area) const;
    // Inside SUMPRODUCT or an array formula: ranges and arrays are taken element by
    // element there, never cut down to one cell of the formula's row.
    bool inArrays() const { return m_arrays; }

private:
    Operand call(const Node &node, bool arrays);
    Operand binary(const Node &node, bool arrays);
    Operand unary(const Node &node, bool arrays);

    const Program &m_program;
    const CellSource &m_cells;
    int m_sheet;
    int m_row;
    int m_column;
    EvaluationSettings m_settings;
    bool m_arrays = false;
};

// The operators on single values, as the spreadsheet programs apply them.
Value applyBinary(Op op, const Value &lhs, const Value &rhs, bool dates1904);
Value applyUnary(Op op, const Value &operand, bool dates1904);
// A value as a number where one is needed: empty as 0, TRUE as 1, a text spelling a
// number as that number; an error value (#VALUE! for other texts) otherwise.
Value toNumber(const Value &v, bool dates1904);
// A value as text: numbers as the General format spells them.
Value toText(const Value &v);
// <0, 0, >0 as the comparison operators order values (numbers before texts before
// logical values; an empty cell as 0, "" or FALSE, whichever it meets).
int compareValues(const Value &a, const Value &b);

// Calls one of the engine's functions (defined across the functions_*.cpp files).
Operand callFunction(Evaluator &ev, const Node &node, bool arrays);

} // namespace quvela::spreadsheet::formula
