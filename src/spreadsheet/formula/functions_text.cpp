// TEXT, VALUE, LEN, LEFT, RIGHT, MID, TRIM, UPPER, LOWER, CONCATENATE, CONCAT,
// SUBSTITUTE, FIND, SEARCH, EXACT, REPT. Characters are counted as the programs count
// them, never as bytes: LEFT("张三丰",2) is "张三".
#include "spreadsheet/formula/criteria.h"
#include "spreadsheet/formula/function_support.h"
#include "spreadsheet/formula/text_format.h"

#include <cmath>

namespace quvela::spreadsheet::formula {

namespace {

// The longest text a cell holds.
constexpr std::size_t kMaxTextChars = 32767;

// Length is checked in characters, as textLength counts them; past 32767 the result is #VALUE!.
Value tooLong(std::string text)
{
    if (textLength(text) > kMaxTextChars)
        return errorValue(ErrorCode::Value);
    return Value::ofText(std::move(text));
}

// A count of characters from argument i: missing means `fallback`, a negative count is
// an error.
std::optional<Value> countArg(Evaluator &ev, const Node &call, int i, double fallback, double &out)
{
    // The returned optional holds only an error; the count itself goes out through out, truncated
    // toward zero, so callers test it with if (auto e = ...).
    if (i >= call.count) {
        out = fallback;
        return std::nullopt;
    }
    const Value n = numberArg(ev, call, i);
    if (n.isError())
        return n;
    out = std::trunc(n.number);
    if (out < 0)
        return errorValue(ErrorCode::Value);
    return std::nullopt;
}

// start and count are 0-based character positions turned into byte offsets, so a multi-byte
// character is never split: "abcde" from 3 for 5 clamps the end to 5 and gives "de".
std::string substring(const std::string &text, double start, double count)
{
    const std::size_t total = textLength(text);
    // A start at or past the end, or a count of zero or less, gives empty text.
    if (start >= static_cast<double>(total) || count <= 0)
        return {};
    const std::size_t from = byteOffsetOfChar(text, static_cast<std::size_t>(start));
    const double end = std::min(static_cast<double>(total), start + count);
    const std::size_t to = byteOffsetOfChar(text, static_cast<std::size_t>(end));
    return text.substr(from, to - from);
}

// With ranges false (CONCATENATE) each argument becomes one scalar; with ranges true (CONCAT) an
// area or array is walked row by row, every element turned to text, and the first error ends the
// join.
Value joined(Evaluator &ev, const Node &call, bool ranges)
{
    std::string out;
    for (int i = 0; i < call.count; ++i) {
        // Skipped argument slots add nothing.
        if (ev.missing(call, i))
            continue;
        const Operand o = ev.eval(ev.arg(call, i));
        if (ranges && o.tag != Operand::Tag::Value) {
            const int rows = ev.rowsOf(o), columns = ev.columnsOf(o);
            const Operand all = o.tag == Operand::Tag::Area ? [&] {
                Operand c = o;
                c.area = ev.clipped(o.area);
                return c;
            }() : o;
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const Value t = toText(ev.element(all, r, c));
                    if (t.isError())
                        return t;
                    out += t.text;
                }
            }
        } else {
            const Value t = toText(ev.scalarOf(o));
            if (t.isError())
                return t;
            out += t.text;
        }
        // A UTF-8 character takes at most four bytes, so more than four times the limit in bytes
        // is surely too many characters; this stops a long join early, and tooLong makes the exact
        // count at the end.
        if (out.size() > kMaxTextChars * 4)
            return errorValue(ErrorCode::Value);
    }
    return tooLong(std::move(out));
}

Value substitute(Evaluator &ev, const Node &call)
{
    const Value text = textArg(ev, call, 0), from = textArg(ev, call, 1), to = textArg(ev, call, 2);
    // All three texts are read before any check, and the first error in the order text, from, to
    // is returned.
    for (const Value *v : {&text, &from, &to}) {
        if (v->isError())
            return *v;
    }
    double instance = 0;
    if (call.count > 3) {
        const Value n = numberArg(ev, call, 3);
        if (n.isError())
            return n;
        // instance 0 means every occurrence is replaced; a written instance below 1 is #VALUE!.
        instance = std::trunc(n.number);
        if (instance < 1)
            return errorValue(ErrorCode::Value);
    }
    // An empty search text would match everywhere, so the text comes back unchanged.
    if (from.text.empty())
        return text;
    std::string out;
    std::size_t at = 0;
    double seen = 0;
    for (;;) {
        const std::size_t hit = text.text.find(from.text, at);
        if (hit == std::string::npos)
            break;
        ++seen;
        if (instance == 0 || seen == instance) {
            out.append(text.text, at, hit - at);
            out += to.text;
        } else {
            // An occurrence that is not the chosen one is copied along with the text before it.
            out.append(text.text, at, hit - at + from.text.size());
        }
        // The search resumes after the match, so occurrences never overlap and inserted text is
        // never rescanned: SUBSTITUTE("aaa","aa","b") gives "ba".
        at = hit + from.text.size();
        if (out.size() > kMaxTextChars * 4)
            return errorValue(ErrorCode::Value);
    }
    out.append(text.text, at, std::string::npos);
    return tooLong(std::move(out));
}

Value find(Evaluator &ev, const Node &call, bool caseless)
{
    const Value wanted = textArg(ev, call, 0), within = textArg(ev, call, 1);
    if (wanted.isError())
        return wanted;
    if (within.isError())
        return within;
    double start = 1;
    if (call.count > 2) {
        const Value n = numberArg(ev, call, 2);
        if (n.isError())
            return n;
        start = std::trunc(n.number);
    }
    const std::size_t length = textLength(within.text);
    // start is a 1-based character position and may be one past the last character, where only
    // empty text is found: FIND("","abc",4) gives 4.
    if (start < 1 || start > static_cast<double>(length) + 1)
        return errorValue(ErrorCode::Value);
    const std::size_t from = byteOffsetOfChar(within.text, static_cast<std::size_t>(start) - 1);
    if (!caseless) {
        // A byte search of UTF-8 within UTF-8 can only hit at a character boundary, and the hit's
        // byte offset is turned back into a character position.
        const std::size_t hit = within.text.find(wanted.text, from);
        if (hit == std::string::npos)
            return errorValue(ErrorCode::Value);
        return Value::of(static_cast<double>(textLength(std::string_view(within.text).substr(0, hit)) + 1));
    }
    // SEARCH: any case, with wildcards: the first place from which the pattern matches
    // a prefix of the rest.
    const std::string pattern = wanted.text + "*";
    // The trailing '*' lets wildcardMatch, which matches the whole view, accept any rest after the
    // pattern; i may equal the size so a pattern that matches empty text is found at the end.
    for (std::size_t i = from; i <= within.text.size(); ++i) {
        // Continuation bytes (10xxxxxx) are skipped so each try starts at a character boundary.
        if (i < within.text.size() && (static_cast<unsigned char>(within.text[i]) & 0xC0) == 0x80)
            continue;
        if (wildcardMatch(pattern, std::string_view(within.text).substr(i)))
            return Value::of(static_cast<double>(textLength(std::string_view(within.text).substr(0, i)) + 1));
    }
    return errorValue(ErrorCode::Value);
}

} // namespace

Operand textFunction(Evaluator &ev, const Node &call)
{
    switch (call.fn) {
    case Function::Concatenate:
        return result(joined(ev, call, false));
    case Function::Concat:
        return result(joined(ev, call, true));
    case Function::Substitute:
        return result(substitute(ev, call));
    case Function::Find:
        return result(find(ev, call, false));
    case Function::Search:
        return result(find(ev, call, true));
    case Function::Text: {
        const Value v = ev.scalar(ev.arg(call, 0));
        const Value format = textArg(ev, call, 1);
        // Both arguments are read before either error is returned, so an error in the value wins
        // over one in the format.
        if (v.isError())
            return result(v);
        if (format.isError())
            return result(format);
        Value n = toNumber(v, ev.settings().dates1904);
        // Booleans, and text that converts to no number, come back as text without formatting.
        if (n.isError() || v.isBool())
            return result(toText(v)); // a text that is no number is given back as it is
        const auto formatted = formatNumber(n.number, format.text, ev.settings().dates1904);
        if (!formatted)
            throw Uncomputable{}; // a format this engine does not know
        return result(tooLong(*formatted));
    }
    case Function::Value: {
        const Value v = ev.scalar(ev.arg(call, 0));
        if (v.isError() || v.isNumber())
            return result(v);
        // An empty argument is 0 and a boolean is #VALUE!; other text goes through toNumber, which
        // may itself give an error.
        if (v.isEmpty())
            return result(Value::of(0));
        if (v.isBool())
            return result(errorValue(ErrorCode::Value));
        return result(toNumber(v, ev.settings().dates1904));
    }
    case Function::Exact: {
        const Value a = textArg(ev, call, 0), b = textArg(ev, call, 1);
        if (a.isError())
            return result(a);
        if (b.isError())
            return result(b);
        // A byte comparison, so case and every character count.
        return result(Value::ofBool(a.text == b.text));
    }
    default:
        break;
    }
    // Every remaining function reads argument 0 as text first, and its error wins over any in
    // later arguments.
    const Value text = textArg(ev, call, 0);
    if (text.isError())
        return result(text);
    double n = 0;
    switch (call.fn) {
    case Function::Len:
        return result(Value::of(static_cast<double>(textLength(text.text))));
    case Function::Left:
        if (auto e = countArg(ev, call, 1, 1, n))
            return result(*e);
        // LEFT's count defaults to 1.
        return result(Value::ofText(substring(text.text, 0, n)));
    case Function::Right: {
        if (auto e = countArg(ev, call, 1, 1, n))
            return result(*e);
        const double total = static_cast<double>(textLength(text.text));
        // The start is clamped at 0, so RIGHT("abc",5) starts at 0 and gives "abc".
        return result(Value::ofText(substring(text.text, std::max(0.0, total - n), n)));
    }
    case Function::Mid: {
        const Value start = numberArg(ev, call, 1);
        if (start.isError())
            return result(start);
        if (std::trunc(start.number) < 1)
            return result(errorValue(ErrorCode::Value));
        if (auto e = countArg(ev, call, 2, 0, n))
            return result(*e);
        // MID's start is 1-based and its count defaults to 0; a start past the end gives empty
        // text, as MID("abc",5,2) does.
        return result(Value::ofText(substring(text.text, std::trunc(start.number) - 1, n)));
    }
    case Function::Trim: {
        // Blanks at either end go, runs of blanks inside become one.
        std::string out;
        bool pending = false;
        for (const char c : text.text) {
            // Only the ASCII space is a blank here; tabs and other spaces stay.
            if (c == ' ') {
                // pending is set only after some output, so leading blanks vanish, and it is spent
                // only before a later character, so trailing blanks vanish: "  a   b  " gives "a
                // b".
                pending = !out.empty();
                continue;
            }
            if (pending)
                out += ' ';
            pending = false;
            out += c;
        }
        return result(Value::ofText(std::move(out)));
    }
    case Function::Upper:
    case Function::Lower: {
        std::string out = text.text;
        for (char &c : out) {
            // Only ASCII letters change case; bytes of 0x80 and above are left alone, so UTF-8
            // text stays whole and other letters keep their case.
            if (call.fn == Function::Upper && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            else if (call.fn == Function::Lower && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        }
        return result(Value::ofText(std::move(out)));
    }
    case Function::Rept: {
        const Value times = numberArg(ev, call, 1);
        if (times.isError())
            return result(times);
        const double k = std::trunc(times.number);
        // The size is checked as a product of doubles before anything is built, so a huge count
        // fails without building; a count of 0 gives empty text.
        if (k < 0 || static_cast<double>(textLength(text.text)) * k > static_cast<double>(kMaxTextChars))
            return result(errorValue(ErrorCode::Value));
        std::string out;
        for (double i = 0; i < k; ++i)
            out += text.text;
        return result(Value::ofText(std::move(out)));
    }
    default:
        // A function routed here without a case of its own throws Uncomputable.
        throw Uncomputable{};
    }
}

} // namespace quvela::spreadsheet::formula
