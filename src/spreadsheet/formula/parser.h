// Formula text (A1 style, without the leading "=") into a syntax tree for one cell.
// Malformed text is refused, not guessed at ("A1+", two operands side by side); bounds
// on length, nesting and tree depth keep a hostile file from exhausting the stack.
#pragma once

#include "spreadsheet/formula/syntax.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quvela::spreadsheet::formula {

struct ParseContext
{
    int sheet = 0;       // the sheet of the formula's cell
    int row = 1;         // its cell, for nothing but error checks
    int column = 1;
    int columns = 16384; // how wide the sheets are: a reference past it is unknown
    // The engine's sheet a prefix names; nullopt for a sheet the engine does not hold.
    std::function<std::optional<int>(std::string_view)> sheetNamed;
    // What a defined name stands for (formula text) and on which sheet it was defined;
    // nullopt for a name not known.
    std::function<std::optional<std::string>(std::string_view name)> nameText;
};

class Parser
{
public:
    static constexpr std::size_t kMaxBytes = 8192 * 3;
    static constexpr int kMaxDepth = 1000; // of the tree: the evaluator recurses along it
    static constexpr int kMaxNesting = 64;  // of brackets and calls, as in the programs

    // nullopt when the text cannot be read.
    static std::optional<Program> parse(std::string_view text, const ParseContext &context);
};

} // namespace quvela::spreadsheet::formula
