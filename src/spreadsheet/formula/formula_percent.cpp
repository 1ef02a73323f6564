#include "spreadsheet/formula/formula_percent.h"

#include <vector>

namespace quvela::spreadsheet {

namespace {

// Letters, digits and what else a number, a cell reference or a function name holds.
bool operandByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '$'
        || c == '_' || c >= 0x80;
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the operand that ends at the end of out begins; npos when there is none.
std::size_t operandStart(const std::string &out, std::size_t lastOpen)
{
    if (out.empty())
        return std::string::npos;
    std::size_t start = out.size();
    if (out.back() == ')') {
        if (lastOpen == std::string::npos)
            return std::string::npos;
        start = lastOpen; // a bracketed expression, or a call of the function before it
    }
    while (start > 0 && operandByte(static_cast<unsigned char>(out[start - 1])))
        --start;
    if (start == out.size())
        return std::string::npos;
    // "1E+3%": the exponent's sign split the number.
    if (start >= 2 && (out[start - 1] == '+' || out[start - 1] == '-')
        && (out[start - 2] == 'E' || out[start - 2] == 'e') && start >= 3 && digit(out[start - 3])) {
        std::size_t mantissa = start - 2;
        while (mantissa > 0 && (digit(out[mantissa - 1]) || out[mantissa - 1] == '.'))
            --mantissa;
        if (mantissa == 0 || !operandByte(static_cast<unsigned char>(out[mantissa - 1])))
            start = mantissa;
    }
    // A reference to another sheet: its prefix goes with it.
    if (start > 0 && out[start - 1] == '!') {
        std::size_t prefix = start - 1;
        if (prefix > 0 && out[prefix - 1] == '\'') {
            // A quoted name; a doubled quote inside it is part of the name.
            std::size_t i = prefix - 1;
            while (true) {
                if (i == 0)
                    return std::string::npos;
                --i;
                if (out[i] == '\'') {
                    if (i > 0 && out[i - 1] == '\'') {
                        --i;
                        continue;
                    }
                    break;
                }
            }
            prefix = i;
        } else {
            while (prefix > 0 && operandByte(static_cast<unsigned char>(out[prefix - 1])))
                --prefix;
            if (prefix == start - 1)
                return std::string::npos;
        }
        start = prefix;
    }
    return start;
}

} // namespace

std::optional<std::string> percentSpelledOut(std::string_view formula)
{
    if (formula.find('%') == std::string_view::npos)
        return std::string(formula);
    std::string out;
    out.reserve(formula.size() + 16);
    std::vector<std::size_t> open;        // positions in out of the brackets still open
    std::size_t lastOpen = std::string::npos; // of the bracket the last ")" closed
    char quote = 0;
    for (const char c : formula) {
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0; // a doubled quote closes and reopens: the same for this scan
            continue;
        }
        switch (c) {
        case '"':
        case '\'':
            quote = c;
            out += c;
            break;
        case '(':
            open.push_back(out.size());
            out += c;
            break;
        case ')':
            lastOpen = open.empty() ? std::string::npos : open.back();
            if (!open.empty())
                open.pop_back();
            out += c;
            continue; // lastOpen stays valid for a "%" right after
        case '%': {
            const std::size_t start = operandStart(out, lastOpen);
            if (start == std::string::npos)
                return std::nullopt;
            // Brackets still open all begin before the operand, so their places hold.
            out.insert(start, 1, '(');
            out += "/100)";
            lastOpen = start;
            continue; // "10%%" is a hundredth of a hundredth
        }
        default:
            out += c;
            break;
        }
        lastOpen = std::string::npos;
    }
    return out;
}

} // namespace quvela::spreadsheet
