/*
 * Streams a worksheet's XML back out while merging in two kinds of change: pending integer writes,
 * keyed by row then column, and formula cell edits, keyed the same way. Tokens are copied verbatim
 * except where a change applies. Writes are placed by walking the sorted writes alongside the
 * file's rows and cells, so the file's rows and cells must appear in strictly increasing order, or
 * the rewrite throws. Writes for rows or columns the file lacks get new elements in order. The
 * dimension ref and row spans are widened to cover them. Column and row styles read on the way
 * give new cells their style.
 */
#include "spreadsheet/xlsx/xlsx_sheet_rewriter.h"

#include "common/errors.h"
#include "common/gbk.h"
#include "spreadsheet/cell_reference.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace quvela::spreadsheet {

namespace {

using Kind = XmlScanner::Kind;

// Every refusal to rewrite goes through here as a QuvelaError, and no partial output is returned.
[[noreturn]] void unfollowable(const std::string &detail)
{
    throw QuvelaError(gbk::fromUtf8("无法写入工作簿：" + detail + "。工作簿未被修改。"));
}

// One <col> range with a style, taken from before sheetData, used by newCell to style cells it
// creates in min..max.
struct ColumnStyle
{
    int min;
    int max;
    std::string style;
};

// Any text that is not entirely a valid int gives the fallback, e.g. a missing min gives 0, so
// that range matches no column.
int parseInt(std::string_view text, int fallback)
{
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return (r.ec == std::errc() && r.ptr == text.data() + text.size()) ? value : fallback;
}

std::string_view rawAttribute(std::string_view attributes, std::string_view name)
{
    std::string_view raw;
    return XmlScanner::findAttribute(attributes, name, raw) ? raw : std::string_view();
}

// Holds the whole output in m_out and a cursor over the writes. The writes for each row are
// consumed exactly once, either at the row's position in the file or in a row created before the
// next existing row.
class Rewriter
{
public:
    Rewriter(const PendingWrites &writes, const FormulaCellEdits &edits)
        : m_writes(writes), m_next(writes.begin()), m_edits(edits)
    {
    }

    void reserve(std::size_t bytes) { m_out.reserve(bytes); }
    void onRowReached(const std::function<void(int)> &report) { m_rowReached = report; }

    // The scanner must be positioned at the start of the part. The output is moved out, so run is
    // called once per Rewriter.
    std::string run(XmlScanner &scanner)
    {
        for (;;) {
            const auto &token = scanner.next();
            if (token.kind == Kind::Eof)
                break;
            handle(scanner, token);
        }
        // Writes are placed only inside or at the end of sheetData, so any left over mean the part
        // had no sheetData.
        if (m_next != m_writes.end())
            unfollowable("找不到工作表的单元格数据");
        return std::move(m_out);
    }

private:
    void handle(XmlScanner &scanner, const XmlScanner::Token &token)
    {
        const bool open = token.kind == Kind::Start || token.kind == Kind::Empty;
        // Text, CDATA and other tokens are copied byte for byte, so whitespace and processing
        // instructions survive.
        if (token.kind == Kind::Text || token.kind == Kind::CData || token.kind == Kind::Other) {
            m_out += token.raw;
            return;
        }
        const std::string_view local = XmlScanner::localName(token.name);
        if (!m_inSheetData) {
            if (token.depth == 1 && local == "sheetData" && open) {
                // The prefix of sheetData, e.g. "x:" for "x:sheetData" or empty when there is
                // none, is reused on every element this class writes.
                m_prefix = std::string(token.name.substr(0, token.name.size() - local.size()));
                // A self-closed <sheetData/> is split into start and end tags so that every write
                // can become a new row between them.
                if (token.kind == Kind::Empty) {
                    m_out += '<' + std::string(token.name) + std::string(token.attributes) + '>';
                    flushRowsBefore(kMaxRows + 1);
                    m_out += "</" + std::string(token.name) + '>';
                    return;
                }
                m_inSheetData = true;
            } else if (token.depth == 1 && local == "dimension" && open) {
                writeDimension(token);
                return;
            } else if (token.depth == 2 && local == "col" && open) {
                // A <col> without a style is not recorded, so it never overrides the default for
                // new cells.
                const std::string_view style = rawAttribute(token.attributes, "style");
                if (!style.empty())
                    m_columnStyles.push_back({parseInt(rawAttribute(token.attributes, "min"), 0),
                                              parseInt(rawAttribute(token.attributes, "max"), 0),
                                              std::string(style)});
            }
            m_out += token.raw;
            return;
        }

        // At </sheetData>, all remaining writes become new rows after the last row in the file.
        if (token.depth == 1 && token.kind == Kind::End) { // </sheetData>
            flushRowsBefore(kMaxRows + 1);
            m_inSheetData = false;
            m_out += token.raw;
            return;
        }
        if (token.depth == 2 && local == "row") {
            if (open)
                startRow(token);
            else
                endRow(token.raw);
            return;
        }
        if (token.depth == 3 && local == "c" && open) {
            cell(scanner, token);
            return;
        }
        m_out += token.raw;
    }

    // Left as it was when the ref is missing or unparseable, or when there are no writes. Traced:
    // ref A1:C10 with one write at row 12, column 5 gives A1:E12.
    void writeDimension(const XmlScanner::Token &token)
    {
        std::string_view ref;
        const bool has = XmlScanner::findAttribute(token.attributes, "ref", ref);
        const auto range = has ? parseCellRange(ref) : std::nullopt;
        if (!range || m_writes.empty()) {
            m_out += token.raw;
            return;
        }
        CellRange wider = *range;
        for (const auto &[row, cells] : m_writes) {
            wider.first.row = std::min(wider.first.row, row);
            wider.last.row = std::max(wider.last.row, row);
            wider.first.column = std::min(wider.first.column, cells.begin()->first);
            wider.last.column = std::max(wider.last.column, cells.rbegin()->first);
        }
        // The new ref is spliced into the raw tag at the old value's position, which relies on ref
        // being a view into the token's raw text, so everything else in the tag stays byte for
        // byte.
        const std::size_t at = static_cast<std::size_t>(ref.data() - token.raw.data());
        m_out += token.raw.substr(0, at);
        m_out += rangeReference(wider);
        m_out += token.raw.substr(at + ref.size());
    }

    // Rows that hold writes but are not in the file, up to (not including) row.
    void flushRowsBefore(int row)
    {
        // Rows are taken from the cursor in ascending order until one is not below row. Each
        // created row carries all its writes and, because it is not the current file row, only
        // column styles.
        while (m_next != m_writes.end() && m_next->first < row) {
            m_out += '<' + m_prefix + "row r=\"" + std::to_string(m_next->first) + "\">";
            for (const auto &[column, value] : m_next->second)
                newCell(m_next->first, column, value);
            m_out += "</" + m_prefix + "row>";
            ++m_next;
        }
    }

    void startRow(const XmlScanner::Token &token)
    {
        const std::string_view r = rawAttribute(token.attributes, "r");
        // A missing r follows the previous row. An r that does not parse becomes -1, which the
        // check below rejects.
        const int row = r.empty() ? m_row + 1 : parseInt(r, -1);
        if (row <= m_row || row > kMaxRows)
            unfollowable("工作表的行顺序异常");
        m_row = row;
        // The callback fires on every 4096th row reached, not on the first.
        if (m_rowReached && ++m_rowsSinceReport == kRowsBetweenReports) {
            m_rowsSinceReport = 0;
            m_rowReached(row);
        }
        m_column = 0;
        // Called with m_row already set to this row, so rows flushed here are all lower than it
        // and never take this row's style.
        flushRowsBefore(row);
        m_rowWrites = nullptr;
        // Looked up once a row: most cells of a roster have no edit.
        m_rowEdits = nullptr;
        if (!m_edits.empty()) {
            const auto edits = m_edits.find(row);
            if (edits != m_edits.end())
                m_rowEdits = &edits->second;
        }
        // The cursor is past every lower row at this point, so a row equal to it is the only
        // possible match for this row.
        if (m_next != m_writes.end() && m_next->first == row) {
            m_rowWrites = &m_next->second;
            m_pendingCell = m_rowWrites->begin();
            ++m_next;
        }
        // The row's s is used for new cells only when customFormat is "1" or "true".
        m_rowStyle.clear();
        if (rawAttribute(token.attributes, "customFormat") == "1"
            || rawAttribute(token.attributes, "customFormat") == "true")
            m_rowStyle = std::string(rawAttribute(token.attributes, "s"));

        // The original tag is copied when nothing in it has to change. A row without r is rebuilt
        // even without writes, so that its number is explicit.
        if (!m_rowWrites && !r.empty()) {
            m_out += token.raw;
            return;
        }
        // Rebuild the start tag: a reference when it had none, spans widened.
        m_out += '<';
        m_out += token.name;
        if (r.empty())
            m_out += " r=\"" + std::to_string(row) + '"';
        XmlScanner::Attributes attributes(token.attributes);
        std::string_view name;
        std::string_view value;
        while (attributes.next(name, value)) {
            if (m_rowWrites && XmlScanner::localName(name) == "spans") {
                // Traced: spans "1:3" with writes in columns 2 and 5 becomes "1:5". A bound that
                // does not parse counts as 1.
                const std::size_t colon = value.find(':');
                if (colon == std::string_view::npos || value.find(' ') != std::string_view::npos)
                    continue; // several spans: drop the hint rather than keep a wrong one
                int first = std::min(parseInt(value.substr(0, colon), 1), m_rowWrites->begin()->first);
                int last = std::max(parseInt(value.substr(colon + 1), 1), m_rowWrites->rbegin()->first);
                m_out += ' ';
                m_out += name;
                m_out += "=\"" + std::to_string(first) + ':' + std::to_string(last) + '"';
                continue;
            }
            appendAttribute(name, value);
        }
        // A self-closed <row/> with writes is opened and immediately closed through endRow, so its
        // writes are emitted between the two tags.
        if (token.kind == Kind::Empty) {
            m_out += '>';
            endRow("</" + std::string(token.name) + '>');
        } else {
            m_out += '>';
        }
    }

    // Writes beyond the last existing cell of the row are appended just before the row's end tag.
    void endRow(std::string_view raw)
    {
        if (m_rowWrites) {
            for (; m_pendingCell != m_rowWrites->end(); ++m_pendingCell)
                newCell(m_row, m_pendingCell->first, m_pendingCell->second);
            m_rowWrites = nullptr;
        }
        m_out += raw;
    }

    void cell(XmlScanner &scanner, const XmlScanner::Token &token)
    {
        const std::string_view r = rawAttribute(token.attributes, "r");
        // A cell without r takes the next column, like the reader. Columns must rise strictly
        // within a row, and each row restarts at 0.
        int column = m_column + 1;
        if (!r.empty()) {
            const auto position = parseCellReference(r);
            if (!position)
                unfollowable("单元格引用无效");
            column = position->column;
        }
        if (column <= m_column || column > kMaxColumns)
            unfollowable("工作表的单元格顺序异常");
        m_column = column;

        // Writes for columns before this cell become new cells ahead of it, keeping the row in
        // column order.
        if (m_rowWrites) {
            for (; m_pendingCell != m_rowWrites->end() && m_pendingCell->first < column; ++m_pendingCell)
                newCell(m_row, m_pendingCell->first, m_pendingCell->second);
            // A write wins over a formula edit for the same cell, since this return skips the edit
            // lookup.
            if (m_pendingCell != m_rowWrites->end() && m_pendingCell->first == column) {
                replaceCell(scanner, token, m_pendingCell->second);
                ++m_pendingCell;
                return;
            }
        }
        if (m_rowEdits) {
            if (const auto edit = m_rowEdits->find(column); edit != m_rowEdits->end()) {
                editCell(scanner, token, edit->second);
                return;
            }
        }
        // A cell without r gets one, so that the output always names its position, e.g. <c s="1">
        // in row 4, column 2 becomes <c r="B4" s="1">.
        if (!r.empty()) {
            m_out += token.raw;
            return;
        }
        // The splice point is right after '<' and the tag name.
        const std::size_t nameEnd = 1 + token.name.size();
        m_out += token.raw.substr(0, nameEnd);
        m_out += " r=\"" + cellReference(m_row, column) + '"';
        m_out += token.raw.substr(nameEnd);
    }

    // Writes an integer value in place of the cell's content, keeping its attributes except the
    // ones dropped below, and keeping any extLst. The cell's original children are consumed from
    // the scanner, up to its closing </c>.
    void replaceCell(XmlScanner &scanner, const XmlScanner::Token &token, int32_t value)
    {
        const std::string name(token.name);
        std::string attributes = " r=\"" + cellReference(m_row, m_column) + '"';
        {
            XmlScanner::Attributes it(token.attributes);
            std::string_view attribute;
            std::string_view raw;
            while (it.next(attribute, raw)) {
                const std::string_view local = XmlScanner::localName(attribute);
                // Without t the cell reads as a number. The cm and vm attributes are dropped under
                // any prefix, while r and t are dropped only when unprefixed, and r is rewritten
                // first anyway.
                if (attribute == "r" || attribute == "t" || local == "cm" || local == "vm")
                    continue;
                // appendAttribute writes to m_out, so swapping lets it write into the local
                // attribute string instead.
                std::swap(attributes, m_out);
                appendAttribute(attribute, raw);
                std::swap(attributes, m_out);
            }
        }
        // The old content goes, except an extension list, which is not about the value.
        std::string extensions;
        // A self-closed cell has no children to consume.
        if (token.kind == Kind::Start) {
            bool inExtensions = false;
            for (;;) {
                const auto &inner = scanner.next();
                if (inner.kind == Kind::Eof)
                    throw XmlError("XML document ends early");
                if (inner.kind == Kind::End && inner.depth == 3)
                    break;
                // An extLst child is kept with everything inside it, whether self-closed or
                // opened, until tokens leave it at depth 4.
                if (inner.depth == 4 && XmlScanner::localName(inner.name) == "extLst") {
                    if (inner.kind == Kind::Empty) {
                        extensions += inner.raw;
                        continue;
                    }
                    inExtensions = inner.kind == Kind::Start;
                    extensions += inner.raw;
                    continue;
                }
                if (inExtensions)
                    extensions += inner.raw;
            }
        }
        // Output order is value then extensions, wherever the extLst stood before.
        m_out += '<' + name + attributes + '>';
        appendValue(value);
        m_out += extensions;
        m_out += "</" + name + '>';
    }

    // The cell's children are kept as they are, except the formula and the result the
    // edit replaces; a new result sets the cell's type to match it.
    void editCell(XmlScanner &scanner, const XmlScanner::Token &token, const FormulaCellEdit &edit)
    {
        const std::string name(token.name);
        std::string attributes = " r=\"" + cellReference(m_row, m_column) + '"';
        {
            XmlScanner::Attributes it(token.attributes);
            std::string_view attribute;
            std::string_view raw;
            while (it.next(attribute, raw)) {
                if (attribute == "r" || (edit.replaceResult && attribute == "t"))
                    continue;
                std::swap(attributes, m_out);
                appendAttribute(attribute, raw);
                std::swap(attributes, m_out);
            }
        }
        // Each child element is collected whole into one of three buckets, chosen by its opening
        // tag at depth 4. Whitespace before the first child goes to rest, and text tokens never
        // switch the bucket.
        std::string formula;
        std::string value;
        std::string rest;
        if (token.kind == Kind::Start) {
            std::string *into = nullptr;
            for (;;) {
                const auto &inner = scanner.next();
                if (inner.kind == Kind::Eof)
                    throw XmlError("XML document ends early");
                if (inner.kind == Kind::End && inner.depth == 3)
                    break;
                if (inner.depth == 4 && inner.kind != Kind::End && inner.kind != Kind::Text) {
                    const std::string_view local = XmlScanner::localName(inner.name);
                    into = local == "f" ? &formula : local == "v" ? &value : &rest;
                }
                if (into)
                    *into += inner.raw;
                else
                    rest += inner.raw;
            }
        }
        // Without formulaAttributes the original <f> is kept as it was, and with them it is
        // rebuilt with the edit's text escaped.
        if (edit.formulaAttributes) {
            formula = '<' + m_prefix + 'f' + *edit.formulaAttributes + '>';
            appendEscaped(formula, edit.formulaText);
            formula += "</" + m_prefix + "f>";
        }
        // When the result is replaced and edit.result is empty, the cell ends up with no <v> and
        // no t, and so with no stored result.
        if (edit.replaceResult) {
            value.clear();
            if (edit.result) {
                switch (edit.result->type) {
                case CellValue::Type::Number: {
                    char digits[32];
                    // to_chars without a format writes the shortest text that reads back to the
                    // same double.
                    const auto end = std::to_chars(digits, digits + sizeof digits, edit.result->number).ptr;
                    value = '<' + m_prefix + "v>" + std::string(digits, end);
                    break;
                }
                case CellValue::Type::Boolean:
                    attributes += " t=\"b\"";
                    value = '<' + m_prefix + "v>" + (edit.result->number != 0 ? "1" : "0");
                    break;
                case CellValue::Type::Text:
                    attributes += " t=\"str\"";
                    value = '<' + m_prefix + "v>";
                    appendEscaped(value, edit.result->text);
                    break;
                case CellValue::Type::Error:
                    attributes += " t=\"e\"";
                    value = '<' + m_prefix + "v>";
                    appendEscaped(value, edit.result->text);
                    break;
                default:
                    break;
                }
                // Any other result type leaves value empty, so no <v> is written.
                if (!value.empty())
                    value += "</" + m_prefix + "v>";
            }
        }
        // The formula and value always come before the other children, whatever order the file
        // had.
        m_out += '<' + name + attributes + '>';
        m_out += formula;
        m_out += value;
        m_out += rest;
        m_out += "</" + name + '>';
    }

    // Only &, < and > are escaped, for text placed as element content.
    static void appendEscaped(std::string &out, std::string_view text)
    {
        for (const char c : text) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
            }
        }
    }

    // The row's custom style applies only to cells added to the current file row. Otherwise the
    // first <col> range containing the column gives the style.
    void newCell(int row, int column, int32_t value)
    {
        m_out += '<' + m_prefix + "c r=\"" + cellReference(row, column) + '"';
        std::string style = m_rowStyle;
        if (style.empty() || row != m_row) {
            style.clear();
            for (const ColumnStyle &c : m_columnStyles) {
                if (column >= c.min && column <= c.max) {
                    style = c.style;
                    break;
                }
            }
        }
        // Style "0" is not written, and neither is an empty style.
        if (!style.empty() && style != "0")
            m_out += " s=\"" + style + '"';
        m_out += '>';
        appendValue(value);
        m_out += "</" + m_prefix + "c>";
    }

    // Sixteen characters hold any int32, whose longest form is 11 characters, "-2147483648".
    void appendValue(int32_t value)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out += '<' + m_prefix + "v>";
        m_out.append(digits, end);
        m_out += "</" + m_prefix + "v>";
    }

    void appendAttribute(std::string_view name, std::string_view raw)
    {
        // The quote character is read from just before raw, so the attribute keeps its original
        // quotes, which holds only while raw is a view into the tag's text.
        const char quote = raw.data()[-1];
        m_out += ' ';
        m_out += name;
        m_out += '=';
        m_out += quote;
        m_out += raw;
        m_out += quote;
    }

    const PendingWrites &m_writes;
    // Next row of writes not yet placed. Writes before it are already in the output.
    PendingWrites::const_iterator m_next;
    const FormulaCellEdits &m_edits;
    // This row's edits, or null. It is looked up once per row in startRow.
    const std::map<int, FormulaCellEdit> *m_rowEdits = nullptr;
    const std::map<int, int32_t> *m_rowWrites = nullptr;
    // Next write of the current row to place, valid only while m_rowWrites is set.
    std::map<int, int32_t>::const_iterator m_pendingCell;
    std::vector<ColumnStyle> m_columnStyles;
    std::string m_prefix;
    std::string m_rowStyle;
    std::string m_out;
    bool m_inSheetData = false;
    static constexpr int kRowsBetweenReports = 4096;
    std::function<void(int)> m_rowReached;
    int m_rowsSinceReport = 0;
    // Last row and column seen in the file. Both start at 0 and are checked for a strict increase.
    int m_row = 0;
    int m_column = 0;
};

} // namespace

// Returns the rewritten part as text, or throws QuvelaError when the file's order cannot be
// followed. A scanner XmlError is not caught here. sizeHint 0 skips reserving, and rowReached may
// be empty.
std::string rewriteSheet(XmlScanner::Source source, const PendingWrites &writes,
                         const FormulaCellEdits &edits, std::size_t sizeHint,
                         const std::function<void(int row)> &rowReached)
{
    XmlScanner scanner(std::move(source));
    Rewriter rewriter(writes, edits);
    rewriter.onRowReached(rowReached);
    // Written values and new results make the part a little longer than it was.
    if (sizeHint > 0)
        rewriter.reserve(sizeHint + sizeHint / 16 + 64 * (writes.size() + edits.size()));
    return rewriter.run(scanner);
}

} // namespace quvela::spreadsheet
