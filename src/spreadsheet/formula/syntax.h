// A formula read once into a compact tree: one small node per operand, operator and
// function call, the references already turned into places on the sheets, so that
// computing it again after each write costs no parsing and no allocation for numbers.
#pragma once

#include "spreadsheet/formula/functions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quvela::spreadsheet::formula {

// A rectangle of cells of one of the engine's sheets; rows and columns count from 1.
struct Area
{
    int sheet = 0;
    int row1 = 1;
    int column1 = 1;
    int row2 = 1;
    int column2 = 1;
    bool whole = false; // whole columns or rows: its extent is that of the sheet's cells
    int rows() const { return row2 - row1 + 1; }
    int columns() const { return column2 - column1 + 1; }
    bool single() const { return row1 == row2 && column1 == column2; }
};

enum class Op : uint8_t {
    Add, Subtract, Multiply, Divide, Power, Join,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    Negate, Percent,
};

struct Node
{
    enum class Kind : uint8_t {
        Number,    // number
        Text,      // texts[a]
        Boolean,   // number 0 or 1
        Error,     // a: ErrorCode
        Reference, // areas[a]
        Unary,     // op on node a
        Binary,    // op on nodes a and b
        Call,      // function fn on args[a .. a+count)
        Missing,   // an argument left out: IF(A1,,1)
        Array,     // constant {1,2;3,4}: args[a .. a+count) row by row, b columns
        Unknown,   // something that cannot be computed here (another workbook, a name not known)
    };
    Kind kind = Kind::Number;
    Op op = Op::Add;
    Function fn = Function::Sum;
    uint16_t count = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    double number = 0;
};

struct Program
{
    std::vector<Node> nodes;
    std::vector<uint32_t> args;
    std::vector<Area> areas;
    std::vector<std::string> texts;
    uint32_t root = 0;
    bool callsSubtotal = false; // the cell is left out of the totals of other SUBTOTALs
    // Holds an array constant ({0.03,0.1}): operators on it work element by element
    // even outside array formulas, as in MAX((A1-5000)*{0.03,0.1}-{0,210},0).
    bool hasArrayConstant = false;
    // The first function or reference that cannot be computed here, as written.
    std::string obstacle;
};

} // namespace quvela::spreadsheet::formula
