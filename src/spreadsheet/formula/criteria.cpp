/*
 * Turns a SUMIF-style condition into an operator and a typed operand once, then tests cells
 * against it. The constructor strips a leading comparison sign from text and reads the rest as
 * empty, number, TRUE/FALSE, error or plain text, tried in that order. matches compares only
 * values of the same kind and applies the operator to the outcome. Text equality may use
 * wildcardMatch, which splits both strings into UTF-8 characters first. An Unknown value, as
 * criterion or as cell, throws Uncomputable.
 */
#include "spreadsheet/formula/criteria.h"

#include <vector>

namespace quvela::spreadsheet::formula {

namespace {

// Extends each slice over the continuation bytes that follow (those of the form 10xxxxxx), giving
// one slice per character, so ? consumes a whole Chinese character rather than one byte.
std::vector<std::string_view> characters(std::string_view s)
{
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
            ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Characters are compared through compareText, so whatever case folding it applies holds for
// single letters too.
bool sameCharacter(std::string_view a, std::string_view b)
{
    return compareText(a, b) == 0;
}

} // namespace

bool wildcardMatch(std::string_view pattern, std::string_view text)
{
    const std::vector<std::string_view> p = characters(pattern);
    const std::vector<std::string_view> t = characters(text);
    // Iterative matching with one backtrack point for the last "*": linear space, no
    // recursion whatever the pattern.
    std::size_t i = 0, j = 0;
    // starAt is the pattern index of the last * and starText the text index where its match
    // currently ends; on a mismatch the star takes one more character. For 张*三 over 张小三: 张
    // matches, * is noted, 三 fails on 小, the star takes 小, then 三 matches.
    std::size_t starAt = std::string_view::npos, starText = 0;
    while (j < t.size()) {
        if (i < p.size() && p[i] == "*") {
            starAt = i++;
            starText = j;
            continue;
        }
        if (i < p.size()) {
            bool literal = false;
            std::size_t k = i;
            // ~ makes a following *, ? or ~ literal; before any other character or at the end it
            // is compared as itself.
            if (p[k] == "~" && k + 1 < p.size() && (p[k + 1] == "*" || p[k + 1] == "?" || p[k + 1] == "~")) {
                literal = true;
                ++k;
            }
            if ((!literal && p[k] == "?") || sameCharacter(p[k], t[j])) {
                i = k + 1;
                ++j;
                continue;
            }
        }
        if (starAt == std::string_view::npos)
            return false;
        i = starAt + 1;
        j = ++starText;
    }
    // Trailing stars match an empty remainder, so 张* accepts 张 alone.
    while (i < p.size() && p[i] == "*")
        ++i;
    return i == p.size();
}

Criterion::Criterion(const Value &criterion, bool dates1904)
{
    switch (criterion.kind) {
    case Value::Kind::Number:
        m_kind = Kind::Number;
        m_number = criterion.number;
        return;
    case Value::Kind::Boolean:
        m_kind = Kind::Boolean;
        m_number = criterion.number;
        return;
    case Value::Kind::Error:
        m_kind = Kind::Error;
        m_error = criterion.error;
        return;
    case Value::Kind::Empty:
        // A condition in an empty cell asks for zero, as the programs take it.
        m_kind = Kind::Number;
        m_number = 0;
        return;
    case Value::Kind::Unknown:
        throw Uncomputable{};
    case Value::Kind::Text:
        break;
    }
    std::string_view t = criterion.text;
    // Two-character operators are tried first so that <=5 is not read as < followed by =5.
    if (t.substr(0, 2) == "<>") {
        m_compare = Compare::NotEqual;
        t.remove_prefix(2);
    } else if (t.substr(0, 2) == "<=") {
        m_compare = Compare::LessEqual;
        t.remove_prefix(2);
    } else if (t.substr(0, 2) == ">=") {
        m_compare = Compare::GreaterEqual;
        t.remove_prefix(2);
    } else if (!t.empty() && t[0] == '<') {
        m_compare = Compare::Less;
        t.remove_prefix(1);
    } else if (!t.empty() && t[0] == '>') {
        m_compare = Compare::Greater;
        t.remove_prefix(1);
    } else if (!t.empty() && t[0] == '=') {
        m_compare = Compare::Equal;
        t.remove_prefix(1);
    }
    // Nothing after the operator, as in "=", "<>" or an empty string, makes an emptiness test.
    if (t.empty()) {
        m_kind = Kind::Empty;
        return;
    }
    // Numbers are tried before TRUE/FALSE and error texts, with the date system passed on for the
    // conversion.
    if (const auto n = numberFromText(t, dates1904)) {
        m_kind = Kind::Number;
        m_number = *n;
        return;
    }
    const std::string upper = upperAscii(t);
    if (upper == "TRUE" || upper == "FALSE") {
        m_kind = Kind::Boolean;
        m_number = upper == "TRUE" ? 1 : 0;
        return;
    }
    if (const auto e = errorFromText(t)) {
        m_kind = Kind::Error;
        m_error = *e;
        return;
    }
    m_kind = Kind::Text;
    m_text = std::string(t);
    // Any of *, ? or ~ marks the text as a pattern; the flag is used only by = and <>.
    m_pattern = m_text.find_first_of("*?~") != std::string::npos;
}

bool Criterion::matches(const Value &cell) const
{
    if (cell.kind == Value::Kind::Unknown)
        throw Uncomputable{};
    if (m_kind == Kind::Empty) {
        // For = empty text counts as empty, but <> excludes only truly empty cells, so a cell
        // holding empty text meets <>; any other operator fails.
        const bool empty = cell.isEmpty() || (cell.isText() && cell.text.empty());
        // "=" and "" ask for empty cells, "<>" for cells holding anything.
        if (m_compare == Compare::Equal)
            return empty;
        if (m_compare == Compare::NotEqual)
            return !cell.isEmpty();
        return false;
    }
    int order = 0;
    bool comparable = false;
    // comparable stays false when the cell's kind differs from the criterion's; then <> matches
    // and every other operator fails, so <>5 accepts a text cell while >0 rejects it.
    switch (m_kind) {
    case Kind::Number:
        if (cell.isNumber()) {
            comparable = true;
            // Numbers within approxEqual's tolerance count as equal.
            order = approxEqual(cell.number, m_number) ? 0 : cell.number < m_number ? -1 : 1;
        }
        break;
    case Kind::Boolean:
        if (cell.isBool()) {
            comparable = true;
            order = cell.number == m_number ? 0 : cell.number < m_number ? -1 : 1;
        }
        break;
    case Kind::Error:
        if (cell.isError()) {
            comparable = true;
            order = cell.error == m_error ? 0 : 1;
        }
        break;
    case Kind::Text:
        if (cell.isText()) {
            comparable = true;
            // Wildcards act only under = and <>; under <, > and their kin the pattern characters
            // are compared as plain text.
            if (m_pattern && (m_compare == Compare::Equal || m_compare == Compare::NotEqual))
                order = wildcardMatch(m_text, cell.text) ? 0 : 1;
            else
                order = compareText(cell.text, m_text);
        }
        break;
    case Kind::Empty:
        break;
    }
    switch (m_compare) {
    case Compare::Equal:
        return comparable && order == 0;
    case Compare::NotEqual:
        return !comparable || order != 0;
    case Compare::Less:
        return comparable && order < 0;
    case Compare::Greater:
        return comparable && order > 0;
    case Compare::LessEqual:
        return comparable && order <= 0;
    case Compare::GreaterEqual:
        return comparable && order >= 0;
    }
    return false;
}

} // namespace quvela::spreadsheet::formula
