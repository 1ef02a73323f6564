/*
 * Reads a workbook's shared-string table and one worksheet's XML into a CellStore, SheetFormulas
 * and a CellWriteGuard, streaming the sheet token by token rather than building a tree.
 * readSharedStrings must run first: readSheetCells trusts its returned count when resolving "s"
 * cells, and cells that refer to it reuse the store's text indexes directly. readSheetCells keeps
 * the current row, column and cell as loose state, and finishes each cell on its closing </c>.
 * readTableHeaders separately records table header rows in the guard. Any malformed XML or
 * out-of-range reference ends the read with a WorkbookOpenError.
 */
#include "spreadsheet/xlsx/xlsx_sheet_reader.h"

#include "spreadsheet/cell_text.h"
#include "spreadsheet/xlsx/ooxml_text.h"
#include "spreadsheet/xlsx/rich_text_collector.h"
#include "spreadsheet/workbook_open_error.h"

#include <charconv>

namespace quvela::spreadsheet {

namespace {

using Kind = XmlScanner::Kind;

// Every reading failure in this file ends here, so callers see one exception type whatever the
// cause, with the detail appended to a fixed message.
[[noreturn]] void damaged(const std::string &detail)
{
    throw WorkbookOpenError(gbk::fromUtf8("工作簿文件已损坏或不是有效的 Excel 文件（" + detail + "）。"));
}

// Succeeds only if the whole text is digits that fit in T: "12a", "" and "-1" all fail, and an
// overflow also fails through from_chars reporting an error.
template <typename T>
bool parseUnsigned(std::string_view text, T &value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Counts days from the civil date to 1970-01-01, negative before it. Traced: (1970,1,1) gives 0,
// and (1900,1,1) gives -25567.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February are moved to the end of the previous year, so a leap day is always the
    // last day of its year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1, e.g. March 1 gives 0 and February 29 gives 365.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool isOpen(const XmlScanner::Token &token)
{
    return token.kind == Kind::Start || token.kind == Kind::Empty;
}

// An absent attribute and one present with an empty value both come back empty, and callers treat
// the two cases alike.
std::string_view rawAttribute(std::string_view attributes, std::string_view name)
{
    std::string_view raw;
    return XmlScanner::findAttribute(attributes, name, raw) ? raw : std::string_view();
}

// The attributes of a <c> tag that the reader uses. Every cell of a sheet passes here,
// so they are taken in one walk over the tag instead of a search for each; as with a
// search, the first of each name wins and namespace declarations are skipped.
struct CellAttributes
{
    std::string_view r;
    std::string_view t;
    std::string_view s;
};

// Unprefixed and prefixed names are matched by local name, so x:r counts as r. Namespace
// declarations such as xmlns:r are skipped so that their local part is never taken for an
// attribute.
CellAttributes cellAttributes(std::string_view tagAttributes)
{
    CellAttributes found;
    bool haveR = false, haveT = false, haveS = false;
    XmlScanner::Attributes walk(tagAttributes);
    std::string_view name;
    std::string_view raw;
    while (walk.next(name, raw)) {
        if (name.substr(0, 6) == "xmlns:")
            continue;
        const std::string_view local = XmlScanner::localName(name);
        if (local == "r" && !haveR) {
            found.r = raw;
            haveR = true;
        } else if (local == "t" && !haveT) {
            found.t = raw;
            haveT = true;
        } else if (local == "s" && !haveS) {
            found.s = raw;
            haveS = true;
        }
    }
    return found;
}

} // namespace

// Accepts "YYYY-MM-DD", optionally followed by "Thh:mm:ss" with fractional seconds allowed, and
// optionally a trailing Z. Anything else, including a time zone offset, yields nullopt so the
// caller can keep the text. The date checks only 1 to 31 for the day, not the month's length.
std::optional<double> isoDateSerial(std::string_view text, bool date1904)
{
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !parseUnsigned(text.substr(0, 4), year)
        || !parseUnsigned(text.substr(5, 2), month) || !parseUnsigned(text.substr(8, 2), day))
        return std::nullopt;
    // The year is parsed as unsigned from exactly four characters, so only 0000 to 9999 pass the
    // earlier check.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // Only a trailing Z is removed. A bare date leaves rest empty and becomes midnight.
    std::string_view rest = text.substr(10);
    if (!rest.empty() && rest.back() == 'Z')
        rest.remove_suffix(1);
    if (!rest.empty()) {
        // "T08:30:00" is the shortest accepted time part, at nine characters, and seconds start at
        // offset 7.
        if (rest.size() < 9 || rest[0] != 'T' || rest[3] != ':' || rest[6] != ':'
            || !parseUnsigned(rest.substr(1, 2), hour) || !parseUnsigned(rest.substr(4, 2), minute))
            return std::nullopt;
        const auto s = parseNumber(rest.substr(7));
        if (!s || hour > 23 || minute > 59 || *s < 0 || *s >= 60)
            return std::nullopt;
        second = *s;
    }
    // Traced: 1900-01-01 gives -25567 + 25569 = 2, which the next step turns into 1. A date from
    // March 1900 on keeps its sum unchanged.
    double serial = static_cast<double>(daysFromCivil(year, month, day) + (date1904 ? 24107 : 25569));
    if (!date1904 && serial < 61)
        serial -= 1; // before the fictitious 1900-02-29
    // With date1904, dates before the base come out negative and are rejected rather than stored
    // as negative serials.
    if (serial < 0)
        return std::nullopt;
    // The time of day becomes a fraction of a day, e.g. 08:30:00 adds 30600 / 86400, about 0.354.
    return serial + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// A workbook without a shared-string part is not an error: the count is 0, and any "s" cell then
// stays empty in readSheetCells.
std::size_t readSharedStrings(ZipPackage &package, const std::string &part, CellStore &store)
{
    const auto index = part.empty() ? std::nullopt : package.find(part);
    if (!index)
        return 0;
    std::size_t count = 0;
    try {
        XmlScanner scanner(package.stream(*index));
        RichTextCollector text;
        bool inItem = false;
        for (;;) {
            const auto &token = scanner.next();
            if (token.kind == Kind::Eof)
                break;
            // Items are the <si> children of the root, at depth 1. Nested runs inside an item are
            // fed to the collector instead.
            if (token.depth == 1 && XmlScanner::localName(token.name) == "si") {
                if (token.kind == Kind::Start) {
                    inItem = true;
                    text.clear();
                } else {
                    inItem = false;
                    store.addText(token.kind == Kind::End ? text.take() : std::string());
                    ++count;
                }
            } else if (inItem) {
                text.feed(token);
            }
        }
    } catch (const XmlError &error) {
        damaged(std::string("共享字符串 XML 无效：") + error.what());
    }
    return count;
}

// The store and formulas are finished once the whole part is read. Merged ranges and array-formula
// ranges go to the guard as they are met, before their cells are necessarily seen.
void readSheetCells(ZipPackage &package, const std::string &sheetPart,
                    const std::vector<bool> &dateStyles, std::size_t sharedStringCount,
                    bool date1904, CellStore &store, CellWriteGuard &guard,
                    SheetFormulas &formulas)
{
    const auto index = package.find(sheetPart);
    if (!index)
        damaged("找不到工作表");
    try {
        XmlScanner scanner(package.stream(*index));
        bool inSheetData = false;
        bool inMerges = false;
        // Both row and column start at 0, meaning "none yet": the first row without an r becomes
        // 1, and the first cell without an r in a row becomes column 1.
        int row = 0;
        int column = 0;

        bool inCell = false;
        bool inValue = false;
        bool inFormula = false;
        bool inInline = false;
        std::optional<SheetFormula> formula;
        bool hasValue = false;
        std::string type;
        std::size_t style = 0;
        CellPosition cell;
        std::string value;
        RichTextCollector inlineText;
        std::string inlineString;

        // Called only at a cell's closing </c>. The formula is recorded even when the cell has no
        // stored value; the value branches then depend on the t attribute copied from the <c> tag.
        auto finishCell = [&]() {
            if (formula) {
                formula->cell = cell;
                // Writers that do not calculate (openpyxl) leave an empty <v/>: no result.
                // An empty text is a result only when the cell says it is text.
                formula->hasResult = hasValue && (!value.empty() || type == "str" || type == "inlineStr");
                if (!isValidUtf8(formula->text))
                    damaged("公式编码无效");
                formulas.add(std::move(*formula));
                formula.reset();
            }
            if (!hasValue)
                return;
            // An index that does not parse, or that points beyond the table, leaves the cell empty
            // instead of failing the open.
            if (type == "s") {
                std::size_t i = 0;
                if (parseUnsigned(std::string_view(value), i) && i < sharedStringCount)
                    store.setText(cell.row, cell.column, static_cast<uint32_t>(i));
            } else if (type == "inlineStr") {
                // An inline string that collects to empty text leaves the cell empty.
                if (!inlineString.empty())
                    store.setText(cell.row, cell.column, store.addText(std::move(inlineString)));
            } else if (value.empty()) {
                return; // an empty <v> is an empty cell
            } else if (type == "str") {
                if (!isValidUtf8(value))
                    damaged("文本编码无效");
                store.setText(cell.row, cell.column, store.addText(value));
            } else if (type == "b") {
                // Any text other than "1" or "true", e.g. "0" or "TRUE", stores false.
                store.setBoolean(cell.row, cell.column, value == "1" || value == "true");
            } else if (type == "e") {
                if (!isValidUtf8(value))
                    damaged("文本编码无效");
                store.setError(cell.row, cell.column, store.addText(value));
            } else if (type == "d") {
                // A "d" cell with a valid ISO date becomes a number marked as a date. Otherwise
                // its raw text is kept if it is valid UTF-8.
                if (const auto serial = isoDateSerial(value, date1904))
                    store.setNumber(cell.row, cell.column, *serial, true);
                else if (isValidUtf8(value))
                    store.setText(cell.row, cell.column, store.addText(value));
            } else if (const auto number = parseNumber(value)) {
                // A style index beyond the date-style table, including one that did not parse and
                // so fell back to 0 earlier, is treated as a plain number unless that entry is a
                // date style.
                const bool isDate = style < dateStyles.size() && dateStyles[style];
                store.setNumber(cell.row, cell.column, *number, isDate);
            } else if (isValidUtf8(value)) {
                // Not a number although typed as one: keep what the file says.
                store.setText(cell.row, cell.column, store.addText(value));
            }
        };

        for (;;) {
            const auto &token = scanner.next();
            if (token.kind == Kind::Eof)
                break;
            // Inside <is>, every token goes to the collector until the </is> at depth 4. Any other
            // depth-4 End token is fed to the collector too.
            if (inInline) {
                if (token.kind == Kind::End && token.depth == 4) {
                    inInline = false;
                    inlineString = inlineText.take();
                } else {
                    inlineText.feed(token);
                }
                continue;
            }
            if (inFormula) {
                // CDATA content is taken by stripping the 9-character "<![CDATA[" and the
                // 3-character "]]>" around it.
                if (token.kind == Kind::Text)
                    XmlScanner::decodeAppend(token.raw, formula->text);
                else if (token.kind == Kind::CData)
                    formula->text.append(token.raw.substr(9, token.raw.size() - 12));
                else if (token.kind == Kind::End && token.depth == 4)
                    inFormula = false;
                // Checked after every token, so an oversized formula fails as soon as it crosses
                // the limit rather than after it is fully read.
                if (formula->text.size() > SheetFormulas::kMaxTextBytes)
                    damaged("公式过长");
                continue;
            }
            if (inValue) {
                if (token.kind == Kind::Text)
                    XmlScanner::decodeAppend(token.raw, value);
                else if (token.kind == Kind::CData)
                    value.append(token.raw.substr(9, token.raw.size() - 12));
                else if (token.kind == Kind::End && token.depth == 4)
                    inValue = false;
                continue;
            }
            // Outside value, formula and inline-string content, text and other tokens carry
            // nothing the reader uses.
            if (token.kind == Kind::Text || token.kind == Kind::CData || token.kind == Kind::Other)
                continue;
            const std::string_view local = XmlScanner::localName(token.name);
            // Depth follows the worksheet nesting: the root is 0, sheetData and mergeCells are 1,
            // row and mergeCell are 2, c is 3, and v, f and is are 4.
            switch (token.depth) {
            case 1:
                if (local == "sheetData")
                    inSheetData = token.kind == Kind::Start;
                else if (local == "mergeCells")
                    inMerges = token.kind == Kind::Start;
                break;
            case 2:
                // A row without r follows the previous one, e.g. after row 7 it is 8. Every new
                // row restarts automatic column numbering.
                if (inSheetData && isOpen(token) && local == "row") {
                    const std::string_view r = rawAttribute(token.attributes, "r");
                    int number = 0;
                    if (r.empty())
                        number = row + 1;
                    else if (!parseUnsigned(r, number))
                        damaged("行号无效");
                    if (number < 1 || number > kMaxRows)
                        damaged("行号超出范围");
                    row = number;
                    column = 0;
                } else if (inMerges && isOpen(token) && local == "mergeCell") {
                    // A mergeCell whose ref does not parse is skipped rather than treated as
                    // damage.
                    if (auto range = parseCellRange(rawAttribute(token.attributes, "ref")))
                        guard.addMerged(*range);
                }
                break;
            case 3:
                if (!inSheetData || local != "c")
                    break;
                if (token.kind == Kind::End) {
                    inCell = false;
                    finishCell();
                    break;
                }
                // A <c> seen before any <row> has no row to belong to.
                if (row == 0)
                    damaged("单元格不在行内");
                {
                    const CellAttributes attributes = cellAttributes(token.attributes);
                    const std::string_view r = attributes.r;
                    // A cell without r takes the next column, and the limit check runs before
                    // incrementing so the result never passes kMaxColumns.
                    if (r.empty()) {
                        if (column >= kMaxColumns)
                            damaged("列号超出范围");
                        cell = {row, column + 1};
                    } else {
                        const auto parsed = parseCellReference(r);
                        if (!parsed)
                            damaged("单元格引用无效");
                        cell = *parsed;
                    }
                    // Later cells without r continue from this cell's column, even when its r
                    // named a jump, e.g. after C5 the next is D5.
                    column = cell.column;
                    type.assign(attributes.t);
                    style = 0;
                    // A style that does not parse is treated as style 0, not as damage.
                    if (!attributes.s.empty() && !parseUnsigned(attributes.s, style))
                        style = 0;
                    hasValue = false;
                    formula.reset();
                    value.clear();
                    inlineString.clear();
                    // A self-closing <c/> has no children and no End token, so finishCell never
                    // runs for it and nothing is stored.
                    inCell = token.kind == Kind::Start;
                }
                break;
            case 4:
                // Child elements are taken only inside a cell opened by a Start tag, and their own
                // End tokens are handled by the inValue, inFormula and inInline branches.
                if (!inCell || token.kind == Kind::End)
                    break;
                // A self-closing <v/> still counts as a value. It is then empty, which finishCell
                // treats as no result or as an empty cell.
                if (local == "v") {
                    hasValue = true;
                    inValue = token.kind == Kind::Start;
                } else if (local == "is") {
                    hasValue = true;
                    if (token.kind == Kind::Start) {
                        inInline = true;
                        inlineText.clear();
                    }
                } else if (local == "f") {
                    // The formula is created even when t is absent, with the default kind, and
                    // each cell holds at most one formula because a later <f> replaces it.
                    const std::string_view t = rawAttribute(token.attributes, "t");
                    const auto range = parseCellRange(rawAttribute(token.attributes, "ref"));
                    formula.emplace();
                    if (t == "shared") {
                        uint32_t group = 0;
                        // A shared formula without a readable si gets UINT32_MAX as its group.
                        if (!parseUnsigned(rawAttribute(token.attributes, "si"), group))
                            group = UINT32_MAX;
                        formula->group = group;
                        // Only an <f> with both a parseable ref and text content is the group's
                        // first cell. Other members of the group, usually self-closing, are marked
                        // Shared.
                        const bool first = range && token.kind == Kind::Start;
                        formula->kind = first ? SheetFormula::Kind::SharedFirst : SheetFormula::Kind::Shared;
                        if (first)
                            formula->range = *range;
                    } else if (t == "array" || t == "dataTable") {
                        formula->kind = SheetFormula::Kind::Array;
                        // An array formula without a usable ref covers just its own cell.
                        formula->range = range ? *range : CellRange{cell, cell};
                        guard.addArrayFormula(formula->range);
                    }
                    inFormula = token.kind == Kind::Start;
                }
                break;
            default:
                break;
            }
        }
    } catch (const XmlError &error) {
        damaged(std::string("工作表 XML 无效：") + error.what());
    }
    // Reached only when the whole part was read without an error.
    store.finish();
    formulas.finish();
}

// A missing table part is skipped. Each part that is found is read whole into memory, unlike the
// streamed sheet.
void readTableHeaders(ZipPackage &package, const std::vector<std::string> &tableParts,
                      CellWriteGuard &guard)
{
    for (const std::string &part : tableParts) {
        const auto index = package.find(part);
        if (!index)
            continue;
        const std::string document = package.read(*index);
        try {
            XmlScanner scanner{std::string_view(document)};
            for (;;) {
                const auto &token = scanner.next();
                if (token.kind == Kind::Eof)
                    break;
                // Only the root element, at depth 0, carries the ref and headerRowCount that
                // matter here.
                if (!isOpen(token) || token.depth != 0)
                    continue;
                const auto range = parseCellRange(rawAttribute(token.attributes, "ref"));
                // A missing or unparseable headerRowCount counts as 1. A count of 0 means the
                // table has no header row and records nothing.
                int headerRows = 1;
                const std::string_view count = rawAttribute(token.attributes, "headerRowCount");
                if (!count.empty() && !parseUnsigned(count, headerRows))
                    headerRows = 1;
                if (range && headerRows > 0) {
                    CellRange header = *range;
                    // Traced: ref A1:D10 with headerRowCount 2 gives A1:D2. A count larger than
                    // the table is capped at its last row.
                    header.last.row = std::min(header.last.row, header.first.row + headerRows - 1);
                    guard.addTableHeader(header);
                }
            }
        } catch (const XmlError &error) {
            damaged(std::string("表格部件 XML 无效：") + error.what());
        }
    }
}

} // namespace quvela::spreadsheet
