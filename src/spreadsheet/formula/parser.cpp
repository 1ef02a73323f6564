/*
 * Turns formula text into a flat Program by recursive descent over one string_view and one cursor:
 * each rule appends Nodes to program.nodes and refers to children by index, while call arguments
 * and array elements go to program.args, texts to program.texts and cell areas to program.areas.
 * Precedence climbs from comparisons through &, + and -, * and /, ^, leading signs and trailing %
 * down to primaries, every binary level grouping to the left. A side vector holds each node's
 * subtree height, and heights, parenthesis and call nesting and name expansion are all capped.
 * Text the engine cannot compute (another workbook, a table column, an unknown function or name,
 * columns beyond the context) becomes an Unknown node whose first text is kept as the program's
 * obstacle, while malformed text sets a failure flag and the parse gives nullopt.
 */
#include "spreadsheet/formula/parser.h"

#include "spreadsheet/formula/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quvela::spreadsheet::formula {

namespace {

constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
constexpr int kMaxNameDepth = 8;

// Words take ASCII letters and digits, '_', '.', '\', '$', '?' and any byte of 0x80 or above, so a
// UTF-8 name reads as one word; ':' and '!' end a word.
bool isWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
        || c == '.' || c == '\\' || c == '$' || c == '?' || u >= 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "$AB" -> 28; 0 when the text is not column letters of the sheet.
int columnOf(std::string_view letters)
{
    if (!letters.empty() && letters.front() == '$')
        letters.remove_prefix(1);
    if (letters.empty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const char c : letters) {
        if (!isLetter(c))
            return 0;
        // c & ~0x20 upper-cases an ASCII letter, and each letter is a base-26 digit from 1: "AB"
        // is 1 × 26 + 2 = 28, and the cap 16384 is "XFD".
        column = column * 26 + ((c & ~0x20) - 'A' + 1);
    }
    return column <= kSheetColumns ? column : 0;
}

int rowOf(std::string_view digits)
{
    if (!digits.empty() && digits.front() == '$')
        digits.remove_prefix(1);
    // At most 7 digits keeps the value within int, and a leading digit is required because
    // from_chars would take a '-'.
    if (digits.empty() || digits.size() > 7 || !isDigit(digits.front()))
        return 0;
    int row = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), row);
    // Trailing non-digits or an out-of-range row give 0, which callers read as not a row.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        return 0;
    return row >= 1 && row <= kSheetRows ? row : 0;
}

// "$A$1" -> row and column; nullopt for anything else.
std::optional<std::pair<int, int>> cellOf(std::string_view word)
{
    // After an optional '$' the letter run is the column and the rest the row, so "A$1" splits
    // into "A" and "$1"; columnOf strips the leading '$' itself.
    std::size_t i = word.empty() || word[0] != '$' ? 0 : 1;
    while (i < word.size() && isLetter(word[i]))
        ++i;
    const int column = columnOf(word.substr(0, i));
    if (!column)
        return std::nullopt;
    const int row = rowOf(word.substr(i));
    if (!row)
        return std::nullopt;
    return std::pair{row, column};
}

class Reader
{
public:
    Reader(std::string_view text, const ParseContext &context)
        : m_text(text)
        , m_context(context)
    {
    }

    std::optional<Program> run()
    {
        // Overlong text fails before any reading.
        if (m_text.size() > Parser::kMaxBytes)
            return std::nullopt;
        const uint32_t root = expression();
        skipBlanks();
        // The whole text must be consumed: "1 2" reads 1, stops before the 2 and fails here.
        if (m_failed || m_at != m_text.size())
            return std::nullopt;
        m_program.root = root;
        // m_program is moved out, so a Reader serves one parse.
        return std::move(m_program);
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    const ParseContext &m_context;
    Program m_program;
    // Runs parallel to m_program.nodes and holds each node's subtree height.
    std::vector<uint16_t> m_depth; // by node
    int m_nesting = 0;
    int m_nameDepth = 0;
    bool m_failed = false;
    // Where the latest primary began, so an unknown reference keeps its text as written.
    std::size_t m_primaryStart = 0;

    // 0 is a valid node index too, so callers go by m_failed, never by the returned index.
    uint32_t fail()
    {
        m_failed = true;
        return 0;
    }

    void skipBlanks()
    {
        while (m_at < m_text.size()
               && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    char peekAt(std::size_t offset) const
    {
        return m_at + offset < m_text.size() ? m_text[m_at + offset] : '\0';
    }

    // After a failure the children may not exist: nothing is added then.
    uint32_t add(Node node, std::initializer_list<uint32_t> children = {})
    {
        if (m_failed)
            return 0;
        // A node's height is one more than its tallest child; a leaf has 1.
        uint16_t depth = 1;
        for (uint32_t c : children)
            depth = std::max<uint16_t>(depth, static_cast<uint16_t>(m_depth[c] + 1));
        return push(node, depth);
    }

    uint32_t push(const Node &node, uint16_t depth)
    {
        // Heights past Parser::kMaxDepth fail the parse, so no tree taller than that is produced.
        if (m_failed || depth > Parser::kMaxDepth)
            return fail();
        m_program.nodes.push_back(node);
        m_depth.push_back(depth);
        return static_cast<uint32_t>(m_program.nodes.size() - 1);
    }

    uint32_t binary(Op op, uint32_t lhs, uint32_t rhs)
    {
        Node n;
        n.kind = Node::Kind::Binary;
        n.op = op;
        n.a = lhs;
        n.b = rhs;
        return add(n, {lhs, rhs});
    }

    uint32_t unary(Op op, uint32_t operand)
    {
        Node n;
        n.kind = Node::Kind::Unary;
        n.op = op;
        n.a = operand;
        return add(n, {operand});
    }

    uint32_t expression()
    {
        uint32_t lhs = concatenation();
        while (!m_failed) {
            skipBlanks();
            Op op;
            const char c = peek();
            // Two-character operators are tested before the single '<' and '>', or "<=" would read
            // as '<' followed by '='.
            if (c == '=') {
                op = Op::Equal;
                ++m_at;
            } else if (c == '<' && peekAt(1) == '>') {
                op = Op::NotEqual;
                m_at += 2;
            } else if (c == '<' && peekAt(1) == '=') {
                op = Op::LessEqual;
                m_at += 2;
            } else if (c == '>' && peekAt(1) == '=') {
                op = Op::GreaterEqual;
                m_at += 2;
            } else if (c == '<') {
                op = Op::Less;
                ++m_at;
            } else if (c == '>') {
                op = Op::Greater;
                ++m_at;
            } else {
                break;
            }
            // Comparisons group to the left: 1<2=TRUE compares the result of 1<2 with TRUE.
            lhs = binary(op, lhs, concatenation());
        }
        return lhs;
    }

    uint32_t concatenation()
    {
        uint32_t lhs = additive();
        while (!m_failed) {
            skipBlanks();
            if (peek() != '&')
                break;
            ++m_at;
            // & binds looser than + and -: "a"&1+2 joins "a" with 3.
            lhs = binary(Op::Join, lhs, additive());
        }
        return lhs;
    }

    uint32_t additive()
    {
        uint32_t lhs = multiplicative();
        while (!m_failed) {
            skipBlanks();
            const char c = peek();
            if (c != '+' && c != '-')
                break;
            ++m_at;
            lhs = binary(c == '+' ? Op::Add : Op::Subtract, lhs, multiplicative());
        }
        return lhs;
    }

    uint32_t multiplicative()
    {
        uint32_t lhs = power();
        while (!m_failed) {
            skipBlanks();
            const char c = peek();
            if (c != '*' && c != '/')
                break;
            ++m_at;
            lhs = binary(c == '*' ? Op::Multiply : Op::Divide, lhs, power());
        }
        return lhs;
    }

    // Exponentiation takes its operands after their signs: -2^2 is 4.
    uint32_t power()
    {
        uint32_t lhs = signed_();
        while (!m_failed) {
            skipBlanks();
            if (peek() != '^')
                break;
            ++m_at;
            // Also grouped to the left: 2^3^2 is (2^3)^2 = 64.
            lhs = binary(Op::Power, lhs, signed_());
        }
        return lhs;
    }

    // Any run of signs costs at most two nodes: "--" turns TRUE into 1 (as SUMPRODUCT
    // needs), a plain "+" changes nothing.
    uint32_t signed_()
    {
        int minus = 0;
        for (;;) {
            skipBlanks();
            if (peek() == '-')
                ++minus;
            else if (peek() != '+')
                break;
            ++m_at;
        }
        uint32_t operand = postfix();
        if (m_failed || minus == 0)
            return operand;
        operand = unary(Op::Negate, operand);
        // Example: "--TRUE" counts two minus signs and makes Negate(Negate(TRUE)); "---1" counts
        // three and makes one Negate.
        return minus % 2 == 0 ? unary(Op::Negate, operand) : operand;
    }

    uint32_t postfix()
    {
        uint32_t operand = primary();
        while (!m_failed) {
            skipBlanks();
            if (peek() != '%')
                break;
            ++m_at;
            // Percent signs stack: 50%% makes two Percent nodes.
            operand = unary(Op::Percent, operand);
        }
        return operand;
    }

    std::string_view spanOfPrimary() const { return m_text.substr(m_primaryStart, m_at - m_primaryStart); }

    uint32_t primary()
    {
        skipBlanks();
        m_primaryStart = m_at;
        if (m_failed || m_at >= m_text.size())
            return fail();
        const char c = peek();
        if (c == '(') {
            // Parentheses add no node but count toward Parser::kMaxNesting together with function
            // calls.
            if (++m_nesting > Parser::kMaxNesting)
                return fail();
            ++m_at;
            const uint32_t inner = expression();
            skipBlanks();
            if (peek() != ')')
                return fail();
            ++m_at;
            --m_nesting;
            return inner;
        }
        if (c == '"')
            return text();
        if (c == '#')
            return errorLiteral();
        if (c == '{')
            return arrayConstant();
        // A digit, '.' or '$' plus digit may open a row range such as 3:5; rowRange consumes
        // nothing when the text is not one, and number then reads it.
        if (isDigit(c) || c == '.' || (c == '$' && isDigit(peekAt(1)))) {
            if (const auto rows = rowRange())
                return reference(*rows, m_context.sheet, true);
            if (m_failed)
                return 0;
            return number();
        }
        if (c == '\'' || c == '[')
            return prefixedReference();
        if (isWordChar(c))
            return word();
        return fail();
    }

    uint32_t number()
    {
        const std::size_t start = m_at;
        while (isDigit(peek()))
            ++m_at;
        if (peek() == '.') {
            ++m_at;
            while (isDigit(peek()))
                ++m_at;
        }
        // An exponent is taken only when a digit, or a sign and a digit, follows the E.
        if ((peek() == 'E' || peek() == 'e')
            && (isDigit(peekAt(1)) || ((peekAt(1) == '+' || peekAt(1) == '-') && isDigit(peekAt(2))))) {
            m_at += 2;
            while (isDigit(peek()))
                ++m_at;
        }
        double value = 0;
        const auto r = std::from_chars(m_text.data() + start, m_text.data() + m_at, value);
        // from_chars must use every scanned character and give a finite value, so an overflowing
        // literal fails.
        if (r.ec != std::errc() || r.ptr != m_text.data() + m_at || m_at == start || !std::isfinite(value))
            return fail();
        if (isWordChar(peek()))
            return fail(); // "1E" or "12A": no operand is spelt so
        Node n;
        n.kind = Node::Kind::Number;
        n.number = value;
        return add(n);
    }

    std::optional<std::string> quoted(char quote)
    {
        std::string out;
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == quote) {
                // A doubled quote stands for one quote, so "a""b" reads as a"b; text without its
                // closing quote gives nullopt.
                if (peek() != quote)
                    return out;
                ++m_at;
            }
            out += c;
        }
        return std::nullopt;
    }

    uint32_t text()
    {
        auto t = quoted('"');
        if (!t)
            return fail();
        Node n;
        n.kind = Node::Kind::Text;
        n.a = static_cast<uint32_t>(m_program.texts.size());
        m_program.texts.push_back(std::move(*t));
        return add(n);
    }

    std::optional<ErrorCode> errorCode()
    {
        // Each ErrorCode from 0 up to NA is tried in that order, and the first whose spelling
        // matches case-insensitively at the cursor is consumed.
        for (int e = 0; e <= static_cast<int>(ErrorCode::NA); ++e) {
            const std::string_view spelt = errorText(static_cast<ErrorCode>(e));
            if (m_text.size() - m_at >= spelt.size() && upperAscii(m_text.substr(m_at, spelt.size())) == spelt) {
                m_at += spelt.size();
                return static_cast<ErrorCode>(e);
            }
        }
        return std::nullopt;
    }

    uint32_t errorLiteral()
    {
        const auto code = errorCode();
        if (!code)
            return fail();
        Node n;
        n.kind = Node::Kind::Error;
        n.a = static_cast<uint32_t>(*code);
        return add(n);
    }

    // what: the part of the text that cannot be computed here, as written.
    uint32_t unknown(std::string_view what)
    {
        // Only the first obstacle is kept, cut to 64 bytes; the Unknown node itself lets the parse
        // go on and succeed.
        if (m_program.obstacle.empty())
            m_program.obstacle = std::string(what.substr(0, 64));
        Node n;
        n.kind = Node::Kind::Unknown;
        return add(n);
    }

    uint32_t arrayConstant()
    {
        ++m_at;
        std::vector<uint32_t> elements;
        int columns = 0;
        int column = 0;
        for (;;) {
            skipBlanks();
            bool negative = false;
            // A sign is allowed only before a number and is folded into the number's value, so no
            // Negate node is made inside an array.
            if (peek() == '-' || peek() == '+') {
                negative = peek() == '-';
                ++m_at;
            }
            const char c = peek();
            uint32_t element;
            if (isDigit(c) || c == '.') {
                element = number();
                if (m_failed)
                    return 0;
                if (negative)
                    m_program.nodes[element].number = -m_program.nodes[element].number;
            } else if (negative) {
                return fail();
            } else if (c == '"') {
                element = text();
            } else if (c == '#') {
                element = errorLiteral();
            } else {
                const std::size_t start = m_at;
                while (isLetter(peek()))
                    ++m_at;
                // Any other element must be TRUE or FALSE, in any case.
                const std::string w = upperAscii(m_text.substr(start, m_at - start));
                if (w != "TRUE" && w != "FALSE")
                    return fail();
                Node n;
                n.kind = Node::Kind::Boolean;
                n.number = w == "TRUE" ? 1 : 0;
                element = add(n);
            }
            if (m_failed)
                return 0;
            elements.push_back(element);
            ++column;
            skipBlanks();
            const char next = peek();
            ++m_at;
            if (next == ',')
                continue;
            // Every row must have as many elements as the first: {1,2;3} fails when the second row
            // closes.
            if (next == ';' || next == '}') {
                if (columns && column != columns)
                    return fail();
                columns = column;
                column = 0;
                if (next == '}')
                    break;
                continue;
            }
            return fail();
        }
        m_program.hasArrayConstant = true;
        Node n;
        n.kind = Node::Kind::Array;
        n.a = static_cast<uint32_t>(m_program.args.size());
        // Elements sit in args row by row; a is their offset, count their number and b the column
        // count, and more than 65535 elements fail.
        n.count = static_cast<uint16_t>(std::min<std::size_t>(elements.size(), 65535));
        n.b = static_cast<uint32_t>(columns);
        if (elements.size() > 65535)
            return fail();
        m_program.args.insert(m_program.args.end(), elements.begin(), elements.end());
        return add(n);
    }

    // "3:5", "$3:$5"; nullopt (nothing consumed) when the text is not one.
    std::optional<Area> rowRange()
    {
        std::size_t i = m_at;
        auto part = [&]() -> int {
            const std::size_t start = i;
            if (i < m_text.size() && m_text[i] == '$')
                ++i;
            while (i < m_text.size() && isDigit(m_text[i]))
                ++i;
            return rowOf(m_text.substr(start, i - start));
        };
        const int first = part();
        if (!first || i >= m_text.size() || m_text[i] != ':')
            return std::nullopt;
        ++i;
        const int last = part();
        // A row pair followed by a word character or '(' is not taken as a row range, and the
        // cursor stays where it was.
        if (!last || (i < m_text.size() && (isWordChar(m_text[i]) || m_text[i] == '(')))
            return std::nullopt;
        m_at = i;
        Area area;
        // Ends are sorted, so 5:3 is 3:5, and the columns run from 1 to the context's column
        // count.
        area.row1 = std::min(first, last);
        area.row2 = std::max(first, last);
        area.column1 = 1;
        area.column2 = m_context.columns;
        area.whole = true;
        return area;
    }

    std::string_view readWord()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isWordChar(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    // The reference after a sheet prefix, or without one: a cell, a range of cells,
    // whole columns or whole rows. nullopt (and failed) when it is none of these.
    std::optional<Area> referenceBody()
    {
        // After a sheet prefix, text starting with a digit can only be a row range, so anything
        // else fails here.
        if (isDigit(peek()) || (peek() == '$' && isDigit(peekAt(1)))) {
            auto rows = rowRange();
            if (!rows)
                fail();
            return rows;
        }
        const std::size_t start = m_at;
        const std::string_view first = readWord();
        return referenceFrom(first, start);
    }

    // first: a word already read from start.
    std::optional<Area> referenceFrom(std::string_view first, std::size_t start)
    {
        Area area;
        if (const auto cell = cellOf(first)) {
            area.row1 = area.row2 = cell->first;
            area.column1 = area.column2 = cell->second;
            const std::size_t after = m_at;
            skipBlanks();
            // Blanks may stand around the colon; with no colon the cursor goes back to just after
            // the cell.
            if (peek() == ':') {
                ++m_at;
                skipBlanks();
                const auto second = cellOf(readWord());
                if (!second) {
                    fail();
                    return std::nullopt;
                }
                // Corners are sorted, so B3:A1 covers the same cells as A1:B3.
                area.row1 = std::min(cell->first, second->first);
                area.row2 = std::max(cell->first, second->first);
                area.column1 = std::min(cell->second, second->second);
                area.column2 = std::max(cell->second, second->second);
            } else {
                m_at = after;
            }
            return area;
        }
        // A column range needs the colon right after the first letters: "A:C" covers rows 1 to
        // 1048576 of columns 1 to 3.
        if (const int column = columnOf(first); column && peek() == ':') {
            ++m_at;
            const int last = columnOf(readWord());
            if (!last) {
                fail();
                return std::nullopt;
            }
            area.row1 = 1;
            area.row2 = kSheetRows;
            area.column1 = std::min(column, last);
            area.column2 = std::max(column, last);
            area.whole = true;
            return area;
        }
        // The word is no reference: the cursor returns to its start and nothing fails, so the
        // caller may read it another way.
        m_at = start;
        return std::nullopt;
    }

    uint32_t reference(const Area &area, int sheet, bool held)
    {
        // A reference to an unknown sheet, or past the context's last column, becomes an Unknown
        // node holding the written text.
        if (!held || area.column2 > m_context.columns)
            return unknown(spanOfPrimary());
        Node n;
        n.kind = Node::Kind::Reference;
        n.a = static_cast<uint32_t>(m_program.areas.size());
        Area placed = area;
        placed.sheet = sheet;
        m_program.areas.push_back(placed);
        return add(n);
    }

    // After "Sheet!" or "'Sheet'!": the reference, or an error literal for a reference
    // the file already lost ("Sheet1!#REF!").
    uint32_t afterPrefix(std::optional<int> sheet)
    {
        if (peek() == '#')
            return errorLiteral();
        const auto area = referenceBody();
        if (!area)
            return fail();
        return reference(*area, sheet.value_or(0), sheet.has_value());
    }

    uint32_t prefixedReference()
    {
        if (peek() == '[') {
            // Another workbook's cells: never known here.
            while (m_at < m_text.size() && m_text[m_at] != ']')
                ++m_at;
            // Everything up to the first ']' is passed over as the workbook; with no ']' the parse
            // fails.
            if (peek() != ']')
                return fail();
            ++m_at;
            if (peek() == '\'') {
                if (!quoted('\''))
                    return fail();
            } else {
                readWord();
            }
            if (peek() != '!')
                return fail();
            ++m_at;
            // The body is read only to check it and move past it; the result is an Unknown node
            // with the whole written span.
            afterPrefix(std::nullopt);
            return m_failed ? 0 : unknown(spanOfPrimary());
        }
        const auto name = quoted('\'');
        if (!name || peek() != '!')
            return fail();
        ++m_at;
        // A quoted name holding '[' or ':' is handled the same way as another workbook.
        if (name->find('[') != std::string::npos || name->find(':') != std::string::npos) {
            afterPrefix(std::nullopt); // another workbook, or a run of sheets
            return m_failed ? 0 : unknown(spanOfPrimary());
        }
        // sheetNamed may be unset; then no sheet is known and the reference becomes Unknown.
        return afterPrefix(m_context.sheetNamed ? m_context.sheetNamed(*name) : std::nullopt);
    }

    uint32_t word()
    {
        const std::size_t start = m_at;
        const std::string_view w = readWord();
        // The checks run in order: '!' makes the word a sheet name, '(' a function name, '[' a
        // table, so "TRUE()" reaches call rather than the boolean.
        if (peek() == '!') {
            ++m_at;
            if (w.find(':') != std::string_view::npos)
                return fail();
            return afterPrefix(m_context.sheetNamed ? m_context.sheetNamed(w) : std::nullopt);
        }
        if (peek() == '(')
            return call(w);
        if (peek() == '[') {
            // A table's columns ("表1[合计]"): what they cover is not known here.
            int depth = 0;
            // Brackets are counted so nested ones stay inside: "T[[a],[b]]" ends at the last ']';
            // unbalanced brackets fail.
            while (m_at < m_text.size()) {
                const char c = m_text[m_at++];
                if (c == '[')
                    ++depth;
                else if (c == ']' && --depth == 0)
                    break;
            }
            return depth == 0 ? unknown(spanOfPrimary()) : fail();
        }
        const std::string upper = upperAscii(w);
        if (upper == "TRUE" || upper == "FALSE") {
            Node n;
            n.kind = Node::Kind::Boolean;
            n.number = upper == "TRUE" ? 1 : 0;
            return add(n);
        }
        if (const auto area = referenceFrom(w, start))
            return reference(*area, m_context.sheet, true);
        if (m_failed)
            return 0;
        // referenceFrom left the cursor at the word's start, so it moves back past the word before
        // name reads it.
        m_at = start + w.size();
        return name(w);
    }

    uint32_t name(std::string_view w)
    {
        // A name may not start with a digit or hold '$'.
        if (w.empty() || isDigit(w.front()) || w.find('$') != std::string_view::npos)
            return fail();
        const std::optional<std::string> text = m_context.nameText ? m_context.nameText(w) : std::nullopt;
        // A name with no text, or one met eight levels deep, becomes Unknown: a name whose text
        // names itself is expanded eight times and then stops.
        if (!text || m_nameDepth >= kMaxNameDepth)
            return unknown(w);
        // The name's own text is read in place of the name, as though written here.
        const std::string_view saved = m_text;
        const std::size_t savedAt = m_at;
        ++m_nameDepth;
        // The text is copied into a local string that outlives m_text's view of it while it is
        // read.
        const std::string body = *text;
        m_text = body;
        m_at = 0;
        const uint32_t inner = expression();
        skipBlanks();
        const bool whole = m_at == m_text.size();
        m_text = saved;
        m_at = savedAt;
        --m_nameDepth;
        // Text and cursor are restored before the result is judged; a name whose text fails or
        // leaves text unread becomes Unknown and clears the failure.
        if (m_failed || !whole) {
            m_failed = false; // the name is not understood, the formula still is
            return unknown(w);
        }
        return inner;
    }

    uint32_t call(std::string_view spelt)
    {
        std::string_view bare = spelt;
        // Each of the four prefixes is stripped when present, so "_xlfn.X" and "_XLFN.X" both look
        // up X.
        for (const std::string_view prefix : {"_xlfn.", "_xlws.", "_XLFN.", "_XLWS."}) {
            if (bare.substr(0, prefix.size()) == prefix)
                bare.remove_prefix(prefix.size());
        }
        const std::optional<FunctionInfo> info = functionNamed(bare);
        if (++m_nesting > Parser::kMaxNesting)
            return fail();
        ++m_at; // "("
        std::vector<uint32_t> args;
        uint16_t depth = 1;
        skipBlanks();
        if (peek() == ')') {
            ++m_at;
        } else {
            for (;;) {
                skipBlanks();
                uint32_t arg;
                // An empty slot before ',' or ')' is a Missing argument: "IF(A1,,2)" has a Missing
                // second argument, while "F()" has no arguments at all.
                if (peek() == ',' || peek() == ')') {
                    Node missing;
                    missing.kind = Node::Kind::Missing;
                    arg = add(missing);
                } else {
                    arg = expression();
                }
                if (m_failed)
                    return 0;
                args.push_back(arg);
                // The call's height is worked out here because push takes it directly; add takes
                // only a fixed list of children.
                depth = std::max<uint16_t>(depth, static_cast<uint16_t>(m_depth[arg] + 1));
                skipBlanks();
                const char c = peek();
                if (c == ',') {
                    ++m_at;
                    continue;
                }
                if (c == ')') {
                    ++m_at;
                    break;
                }
                return fail();
            }
        }
        --m_nesting;
        if (args.size() > 255)
            return fail();
        // An unknown function's arguments are still read, so malformed text inside it fails; it
        // then becomes Unknown under its bare name.
        if (!info)
            return unknown(bare);
        // A known function with too few or too many arguments fails the parse.
        if (args.size() < info->minArgs || args.size() > info->maxArgs)
            return fail();
        if (info->id == Function::Subtotal)
            m_program.callsSubtotal = true;
        Node n;
        n.kind = Node::Kind::Call;
        n.fn = info->id;
        n.a = static_cast<uint32_t>(m_program.args.size());
        n.count = static_cast<uint16_t>(args.size());
        // Arguments sit together in args; a is their offset and count their number.
        m_program.args.insert(m_program.args.end(), args.begin(), args.end());
        return push(n, depth);
    }
};

} // namespace

std::optional<Program> Parser::parse(std::string_view text, const ParseContext &context)
{
    // Each call builds a fresh Reader, so no state carries from one parse to the next.
    return Reader(text, context).run();
}

} // namespace quvela::spreadsheet::formula
