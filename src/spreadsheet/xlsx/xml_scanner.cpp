/*
 * A pull-style XML tokenizer that reads either a whole document held in memory or a stream fed in
 * 1 MiB chunks by a source callback. next() returns one token at a time as views into the current
 * data. With a stream, a later fill() erases and reallocates that data, so a token is good only
 * until the next call. Tag nesting is checked with a stack of open names, and a single root, UTF-8
 * encoding and no DOCTYPE are enforced. Static helpers split prefixed names, decode entities and
 * walk attribute lists.
 */
#include "spreadsheet/xlsx/xml_scanner.h"
#include "spreadsheet/utf8_append.h"

#include <cstring>

namespace quvela::spreadsheet {

namespace {

constexpr std::size_t kChunk = 1u << 20;

// These four characters are exactly XML's whitespace set.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII-only case folding, which is enough to compare encoding names.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

XmlScanner::XmlScanner(Source source)
    : m_source(std::move(source))
{
}

// m_eof is set at once so that fill() never calls the empty source. m_data views the caller's
// text, which has to outlive the scanner and its tokens.
XmlScanner::XmlScanner(std::string_view document)
    : m_data(document)
{
    m_eof = true;
}

void XmlScanner::fail(const char *what) const
{
    throw XmlError(what);
}

// Drops the consumed bytes first, so the buffer keeps only the unfinished token plus the new
// chunk. If that remainder alone has reached kMaxTokenBytes, the token is refused. Example: with
// m_pos 900000 in a 1048576-byte buffer, 148576 bytes are kept and a chunk is appended after them.
// m_data is reset because the resize may reallocate. Returning false at end of input leaves
// callers to decide whether the document ended early.
bool XmlScanner::fill()
{
    if (m_eof)
        return false;
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    if (m_buffer.size() >= kMaxTokenBytes)
        fail("XML token too long");
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + kChunk);
    const std::size_t got = m_source(m_buffer.data() + old, kChunk);
    m_buffer.resize(old + got);
    m_data = m_buffer;
    if (got == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

void XmlScanner::checkProlog()
{
    // Reads until at least four bytes are available or the input ends. A shorter document is
    // checked with what it has.
    while (m_data.size() - m_pos < 4 && fill()) {
    }
    const std::string_view head = m_data.substr(m_pos, 4);
    // A leading three-byte mark is skipped. A two-byte mark, or a zero byte in either of the first
    // two bytes, means the text is not UTF-8.
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        m_pos += 3;
    else if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF"
             || (head.size() >= 2 && (head[0] == '\0' || head[1] == '\0')))
        fail("XML not in UTF-8");
}

const XmlScanner::Token &XmlScanner::next()
{
    if (!m_started) {
        checkProlog();
        m_started = true;
    }
    for (;;) {
        // Eof is returned only when every element is closed and a root was seen, so an empty
        // document fails.
        if (m_pos >= m_data.size()) {
            if (fill())
                continue;
            if (!m_open.empty() || !m_rootSeen)
                fail("XML document ends early");
            m_token = Token{};
            return m_token;
        }
        const char *data = m_data.data();
        const std::size_t size = m_data.size();
        if (data[m_pos] != '<') {
            const void *lt = std::memchr(data + m_pos, '<', size - m_pos);
            // With no '<' in view, the text is kept from m_pos and refilled, so a text run comes
            // back as one token however many chunks it spans.
            if (!lt && fill())
                continue;
            const std::size_t end = lt ? static_cast<std::size_t>(static_cast<const char *>(lt) - data) : size;
            m_token = Token{Kind::Text, m_data.substr(m_pos, end - m_pos), {}, {}, m_open.size()};
            m_pos = end;
            // Only whitespace may stand outside the root element, that is, before it or after it
            // closes.
            if (m_open.empty()) {
                for (char c : m_token.raw) {
                    if (!isSpace(c))
                        fail("text outside the root element");
                }
            }
            return m_token;
        }

        const std::string_view rest = m_data.substr(m_pos);
        if (rest.size() < 2 && fill())
            continue;
        if (rest.size() < 2)
            fail("XML document ends early");

        if (rest[1] == '!' || rest[1] == '?') {
            std::string_view open;
            std::string_view close;
            Kind kind = Kind::Other;
            // Nine bytes are needed to compare the CDATA opener. At end of input a shorter rest is
            // compared as it is, and substr keeps that in range.
            if (rest.size() < 9 && fill())
                continue;
            if (rest.substr(0, 4) == "<!--") {
                open = "<!--";
                close = "-->";
            } else if (rest.substr(0, 9) == "<![CDATA[") {
                open = "<![CDATA[";
                close = "]]>";
                kind = Kind::CData;
            } else if (rest[1] == '?') {
                open = "<?";
                close = "?>";
            } else {
                fail("DOCTYPE or unknown markup declaration");
            }
            // The search starts after the opener, so "<!-->" does not count as a closed comment.
            const std::size_t end = rest.find(close, open.size());
            if (end == std::string_view::npos) {
                if (fill())
                    continue;
                fail("XML document ends early");
            }
            const std::size_t length = end + close.size();
            m_token = Token{kind, rest.substr(0, length), {}, {}, m_open.size()};
            // CDATA outside the root fails, while comments and processing instructions are allowed
            // there.
            if (kind == Kind::CData && m_open.empty())
                fail("text outside the root element");
            if (open == "<?") {
                // The declaration must not name another encoding.
                std::string_view body = rest.substr(2, end - 2);
                // Only the declaration is checked. A name such as xml-stylesheet fails the
                // whitespace test at body[3].
                if (body.substr(0, 3) == "xml" && (body.size() == 3 || isSpace(body[3]))) {
                    std::string_view encoding;
                    if (findAttribute(body.substr(3), "encoding", encoding)
                        && !equalsNoCase(encoding, "utf-8") && !equalsNoCase(encoding, "utf8"))
                        fail("XML not in UTF-8");
                }
            }
            m_pos += length;
            return m_token;
        }

        // A tag: find its '>' outside quoted attribute values.
        std::size_t i = 1;
        // Quotes are tracked so that a '>' inside an attribute value does not end the tag.
        char quote = 0;
        for (; i < rest.size(); ++i) {
            const char c = rest[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '<') {
                fail("malformed tag");
            }
        }
        if (i == rest.size()) {
            if (fill())
                continue;
            fail("XML document ends early");
        }
        const std::string_view raw = rest.substr(0, i + 1);
        const bool isEnd = raw[1] == '/';
        const std::size_t nameStart = isEnd ? 2 : 1;
        std::size_t nameEnd = nameStart;
        // The name ends at whitespace, at '/', or before the final '>', which size() - 1 excludes.
        while (nameEnd < raw.size() - 1 && !isSpace(raw[nameEnd]) && raw[nameEnd] != '/')
            ++nameEnd;
        const std::string_view name = raw.substr(nameStart, nameEnd - nameStart);
        if (name.empty())
            fail("malformed tag");
        m_pos += raw.size();
        if (isEnd) {
            // The end tag has to match the innermost open name exactly, prefix included.
            if (m_open.empty() || m_open.back() != name)
                fail("mismatched end tag");
            m_open.pop_back();
            m_token = Token{Kind::End, raw, name, {}, m_open.size()};
            return m_token;
        }
        if (m_open.empty()) {
            if (m_rootSeen)
                fail("more than one root element");
            m_rootSeen = true;
        }
        // Example: `<c r="A1"/>` is empty because its second-to-last character is '/'. Its
        // attributes run from nameEnd 2 for 11 - 1 - 2 - 1 = 7 bytes, giving ` r="A1"`.
        const bool empty = raw[raw.size() - 2] == '/';
        std::string_view attributes = raw.substr(nameEnd, raw.size() - 1 - nameEnd - (empty ? 1 : 0));
        if (empty) {
            m_token = Token{Kind::Empty, raw, name, attributes, m_open.size()};
            return m_token;
        }
        // Only start tags count toward kMaxDepth; empty elements never push.
        if (m_open.size() >= kMaxDepth)
            fail("XML nested too deeply");
        // depth is the number of open ancestors: 0 for the root, 1 for its children.
        m_token = Token{Kind::Start, raw, name, attributes, m_open.size()};
        m_open.emplace_back(name);
        return m_token;
    }
}

// Returns the part after the last colon, or the whole name when there is none.
std::string_view XmlScanner::localName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string XmlScanner::decode(std::string_view raw)
{
    std::string out;
    decodeAppend(raw, out);
    return out;
}

// Carriage returns, alone or followed by a line feed, become one '\n'. Entities are replaced by
// their characters, for example "a&amp;b" becomes "a&b". Text without '&' or '\r' is copied byte
// for byte.
void XmlScanner::decodeAppend(std::string_view raw, std::string &out)
{
    out.reserve(out.size() + raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out += c;
            continue;
        }
        const std::size_t semi = raw.find(';', i + 1);
        // At most eleven characters may stand between '&' and ';', enough for the longest allowed
        // form "#x" plus eight digits.
        if (semi == std::string_view::npos || semi - i > 12)
            throw XmlError("malformed entity");
        const std::string_view entity = raw.substr(i + 1, semi - i - 1);
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() >= 2 && entity[0] == '#') {
            unsigned long code = 0;
            // Only a lowercase x marks a hexadecimal reference.
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            // Eight digits at most keeps the running code within 32 bits before the range test.
            if (digits.empty() || digits.size() > 8)
                throw XmlError("malformed character reference");
            for (char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    throw XmlError("malformed character reference");
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(v);
            }
            // Zero, values above the Unicode range and surrogate values are all refused.
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                throw XmlError("invalid character reference");
            appendUtf8(out, static_cast<char32_t>(code));
        } else {
            throw XmlError("unknown entity");
        }
        i = semi;
    }
}

// Reads one name="value" pair per call, allowing whitespace around '=' and either quote character.
// The raw value is returned undecoded and may contain the other quote character. Returns false at
// the end of the text and throws on anything else that does not fit this form.
bool XmlScanner::Attributes::next(std::string_view &name, std::string_view &rawValue)
{
    const std::string_view t = m_text;
    std::size_t &p = m_pos;
    while (p < t.size() && isSpace(t[p]))
        ++p;
    if (p >= t.size())
        return false;
    const std::size_t nameStart = p;
    while (p < t.size() && t[p] != '=' && !isSpace(t[p]))
        ++p;
    name = t.substr(nameStart, p - nameStart);
    while (p < t.size() && isSpace(t[p]))
        ++p;
    if (name.empty() || p >= t.size() || t[p] != '=')
        throw XmlError("malformed attribute");
    ++p;
    while (p < t.size() && isSpace(t[p]))
        ++p;
    if (p >= t.size() || (t[p] != '"' && t[p] != '\''))
        throw XmlError("malformed attribute");
    const char quote = t[p++];
    const std::size_t close = t.find(quote, p);
    if (close == std::string_view::npos)
        throw XmlError("malformed attribute");
    rawValue = t.substr(p, close - p);
    p = close + 1;
    return true;
}

// The first match wins. The name is compared by local part, so "r" also matches a prefixed "x:r",
// and "xmlns:" declarations are skipped so that a prefix named like the wanted attribute cannot
// match. rawValue is left untouched when nothing matches.
bool XmlScanner::findAttribute(std::string_view attributes, std::string_view wanted,
                               std::string_view &rawValue)
{
    Attributes it(attributes);
    std::string_view name;
    std::string_view value;
    while (it.next(name, value)) {
        if (localName(name) == wanted && name.substr(0, 6) != "xmlns:") {
            rawValue = value;
            return true;
        }
    }
    return false;
}

} // namespace quvela::spreadsheet
