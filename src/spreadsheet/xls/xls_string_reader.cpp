/*
 * Reads BIFF8 strings and little-endian integers from a record's data split over CONTINUE
 * segments. A cursor (segment index, position in it) walks the segments in order, and atEnd steps
 * over spent or empty ones. unicodeString reads the character count and option byte, then the
 * characters, taking a fresh option byte at each segment boundary. It then skips the formatting
 * runs and phonetic bytes and converts the UTF-16 result to UTF-8. Running past the data throws
 * damagedWorkbook.
 */
#include "spreadsheet/xls/xls_string_reader.h"
#include "spreadsheet/utf8_append.h"

#include "spreadsheet/xls/xls_error.h"

namespace quvela::spreadsheet {
namespace {

// Bits of the string's option byte: two-byte characters, phonetic block present, formatting runs
// present.
constexpr uint8_t kHighByte = 0x01;
constexpr uint8_t kPhonetic = 0x04;
constexpr uint8_t kRichText = 0x08;

} // namespace

std::string utf16ToUtf8(const std::u16string &units)
{
    std::string out;
    // A unit outside a surrogate pair takes at most three UTF-8 bytes; a pair of two units takes
    // four.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()
            && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // For example D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

XlsStringReader::XlsStringReader(std::vector<std::string_view> segments)
    : m_segments(std::move(segments))
{
}

std::size_t XlsStringReader::leftInSegment() const
{
    // Zero once the cursor is past the last segment.
    return m_segment < m_segments.size() ? m_segments[m_segment].size() - m_pos : 0;
}

void XlsStringReader::advanceSegment()
{
    if (m_segment >= m_segments.size())
        throw damagedWorkbook("字符串超出记录末尾");
    ++m_segment;
    m_pos = 0;
}

bool XlsStringReader::atEnd()
{
    // Empty segments are stepped over, so the cursor never rests on one when data remains.
    while (m_segment < m_segments.size() && leftInSegment() == 0)
        advanceSegment();
    return m_segment >= m_segments.size();
}

void XlsStringReader::skip(std::size_t count)
{
    while (count > 0) {
        if (atEnd())
            throw damagedWorkbook("字符串超出记录末尾");
        const std::size_t step = std::min(count, leftInSegment());
        m_pos += step;
        count -= step;
    }
}

uint8_t XlsStringReader::u8()
{
    if (atEnd())
        throw damagedWorkbook("字符串超出记录末尾");
    return static_cast<uint8_t>(m_segments[m_segment][m_pos++]);
}

uint16_t XlsStringReader::u16()
{
    const uint16_t low = u8();
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(low | u8() << 8);
}

uint32_t XlsStringReader::u32()
{
    const uint32_t low = u16();
    return low | static_cast<uint32_t>(u16()) << 16;
}

std::string XlsStringReader::unicodeString(int lengthBytes)
{
    // A count of characters, not bytes; their width comes from the option byte.
    const std::size_t count = lengthBytes == 1 ? u8() : u16();
    uint8_t options = u8();
    const std::size_t runs = (options & kRichText) ? u16() : 0;
    const std::size_t phonetic = (options & kPhonetic) ? u32() : 0;

    std::u16string units;
    units.reserve(count);
    while (units.size() < count) {
        if (leftInSegment() == 0) {
            // The characters go on in the next record, which repeats the option byte.
            advanceSegment();
            if (m_segment >= m_segments.size() || m_segments[m_segment].empty())
                throw damagedWorkbook("字符串超出记录末尾");
            options = u8();
            continue;
        }
        const std::string_view data = m_segments[m_segment];
        if (options & kHighByte) {
            // A two-byte character may not be split across segments.
            if (leftInSegment() < 2)
                throw damagedWorkbook("字符串被截断");
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(data[m_pos])
                                                  | static_cast<unsigned char>(data[m_pos + 1]) << 8));
            m_pos += 2;
        } else {
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(data[m_pos])));
            ++m_pos;
        }
    }
    // Each formatting run takes four bytes.
    skip(runs * 4);
    skip(phonetic);
    return utf16ToUtf8(units);
}

} // namespace quvela::spreadsheet
