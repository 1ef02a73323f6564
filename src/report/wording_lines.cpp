#include "report/wording_lines.h"

#include "common/pub_func.h"

#include <vector>

namespace quvela::report {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// For every byte of text, whether it belongs to a number: a run of digits with the sign
// before it and a point or "-" between its digits (10.5, -130, the grade 14-5). Digits
// are single-byte characters, so only those are looked at, walking by characters: the
// second and fourth bytes of a four-byte character may look like digits too.
std::vector<bool> numberBytes(std::string_view text)
{
    std::vector<std::size_t> ascii; // positions of the single-byte characters
    std::vector<bool> inNumber(text.size(), false);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = gbk::charLength(text, pos);
        if (length == 1)
            ascii.push_back(pos);
        pos += length;
    }
    for (std::size_t k = 0; k < ascii.size(); ++k) {
        const std::size_t pos = ascii[k];
        const char c = text[pos];
        // Neighbours count only when they are single-byte characters right beside it.
        const bool digitBefore = k > 0 && ascii[k - 1] + 1 == pos && isDigit(text[pos - 1]);
        const bool digitAfter = k + 1 < ascii.size() && ascii[k + 1] == pos + 1 && isDigit(text[pos + 1]);
        if (isDigit(c))
            inNumber[pos] = true;
        else if ((c == '.' || c == '-') && digitBefore && digitAfter)
            inNumber[pos] = true;
        else if ((c == '-' || c == '+') && digitAfter && !digitBefore)
            inNumber[pos] = true;
    }
    return inNumber;
}

// A line of at most count bytes of text from `from` on; a count of 0 or less takes
// nothing. The cut never falls inside a character, nor inside a number that the line
// does not start with: such a number moves whole to the next line, where a reader
// cannot take its first digits for the figure.
GbkString takeLine(std::string_view text, const std::vector<bool> &inNumber, std::size_t &from, int count)
{
    const std::string_view rest = text.substr(from);
    GbkString line = CopyWholeChars(rest, count);
    std::size_t cut = from + line.size();
    if (!line.empty() && cut < text.size() && inNumber[cut - 1] && inNumber[cut]) {
        std::size_t numberStart = cut - 1;
        while (numberStart > from && inNumber[numberStart - 1])
            --numberStart;
        if (numberStart > from) {
            cut = numberStart;
            line.resize(cut - from);
        }
    }
    from = cut;
    return line;
}

} // namespace

std::array<GbkString, 4> breakWordingLines(std::string_view text, int width)
{
    const std::vector<bool> inNumber = numberBytes(text);
    std::array<GbkString, 4> lines;
    std::size_t from = 0;
    lines[0] = takeLine(text, inNumber, from, width - 4);
    lines[1] = takeLine(text, inNumber, from, width);
    if (width < 0 || static_cast<std::size_t>(width) < text.size() - from) {
        lines[2] = takeLine(text, inNumber, from, width);
        lines[3] = GbkString(text.substr(from));
    } else {
        lines[2] = GbkString(text.substr(from));
    }
    return lines;
}

void fillWordingLines(ReportBand &band, std::string_view text, int width)
{
    const std::array<GbkString, 4> lines = breakWordingLines(text, width);
    const char *names[] = {"y1", "y2", "y3", "y4"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        band.label(names[i]).text = lines[i];
}

} // namespace quvela::report
