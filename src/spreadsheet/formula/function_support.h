// What the functions share: visiting the cells of an operand, reading arguments as
// numbers or texts, and the entry points of each group of functions.
#pragma once

#include "spreadsheet/formula/evaluator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quvela::spreadsheet::formula {

template <typename F>
class LambdaVisitor final : public CellSource::Visitor
{
public:
    explicit LambdaVisitor(F &f)
        : m_f(f)
    {
    }
    bool visit(int row, int column, const Value &value) override { return m_f(row, column, value); }

private:
    F &m_f;
};

// The cells of an area that hold something; f(row, column, value) returns false to stop.
template <typename F>
void forEachCell(const Evaluator &ev, const Area &area, F &&f)
{
    LambdaVisitor<std::remove_reference_t<F>> visitor(f);
    ev.cells().forEach(area, visitor);
}

// A sum that keeps the low-order bits a plain sum of many amounts loses (Neumaier's
// variant of Kahan's summation); amounts that cancel leave 0, not the noise of their
// binary forms (0.1+0.2-0.3), as the programs sum.
class PreciseSum
{
public:
    void add(double x)
    {
        m_largest = std::max(m_largest, std::fabs(x));
        const double t = m_sum + x;
        if (std::fabs(m_sum) >= std::fabs(x))
            m_carry += (m_sum - t) + x;
        else
            m_carry += (x - t) + m_sum;
        m_sum = t;
    }
    double value() const
    {
        const double v = m_sum + m_carry;
        return std::fabs(v) < m_largest * 3.552713678800501e-15 ? 0 : v;
    }

private:
    double m_sum = 0;
    double m_carry = 0;
    double m_largest = 0;
};

inline Value errorValue(ErrorCode e)
{
    return Value::ofError(e);
}

inline Operand result(Value v)
{
    return Operand::of(std::move(v));
}

// Argument i as a number (a missing one as 0); the error when it is none.
Value numberArg(Evaluator &ev, const Node &call, int i);
// Argument i as text.
Value textArg(Evaluator &ev, const Node &call, int i);
// Argument i as a logical value, as IF and AND take conditions.
Value boolArg(Evaluator &ev, const Node &call, int i);
// A value taken as a condition, as IF and AND take it: a number is true unless 0, the
// texts TRUE and FALSE in any case are themselves, other text is #VALUE!.
Value asCondition(const Value &v);
// A number rounded half away from zero to `digits` decimals of its 15-digit decimal form.
double roundDecimal(double x, int digits, int mode); // mode: 0 nearest, 1 away from zero, -1 toward zero

Operand aggregateFunction(Evaluator &ev, const Node &call);
Operand criteriaFunction(Evaluator &ev, const Node &call);
Operand mathFunction(Evaluator &ev, const Node &call);
Operand logicFunction(Evaluator &ev, const Node &call, bool arrays);
Operand lookupFunction(Evaluator &ev, const Node &call, bool arrays);
Operand textFunction(Evaluator &ev, const Node &call);
Operand dateFunction(Evaluator &ev, const Node &call);

} // namespace quvela::spreadsheet::formula
