/*
 * Reads the styles part of an .xlsx in one streaming pass and turns it into one date flag per
 * cellXfs entry. Custom numFmt codes go into a map keyed by id, and each xf's numFmtId is kept in
 * order. The two are joined only after the whole part is read, so a numFmts block placed after
 * cellXfs still applies. Both damaged XML and too many styles come out as WorkbookOpenError.
 */
#include "spreadsheet/xlsx/xlsx_styles.h"

#include "spreadsheet/number_format.h"
#include "spreadsheet/workbook_open_error.h"

#include <charconv>
#include <unordered_map>

namespace quvela::spreadsheet {

namespace {

// Limit on cellXfs entries, so that a part with a huge style list fails to open instead of growing
// the id list without bound.
constexpr std::size_t kMaxStyles = 1u << 20;

// from_chars leaves value unwritten when the text does not start with a number, so both a missing
// attribute and a non-numeric one give fallback. For example, numFmtId="14" gives 14, and an
// absent numFmtId gives 0 for an xf and -1 for a numFmt.
int number(std::string_view attributes, std::string_view name, int fallback)
{
    std::string_view raw;
    int value = fallback;
    if (XmlScanner::findAttribute(attributes, name, raw))
        std::from_chars(raw.data(), raw.data() + raw.size(), value);
    return value;
}

} // namespace

std::vector<bool> readDateStyles(ZipPackage &package, const std::string &stylesPart)
{
    std::vector<int> formatIds;
    std::unordered_map<int, bool> custom;
    // An empty part name and a name absent from the package both give an empty vector, so no style
    // counts as a date.
    const auto index = stylesPart.empty() ? std::nullopt : package.find(stylesPart);
    if (!index)
        return {};
    const std::string document = package.read(*index);
    try {
        XmlScanner scanner{std::string_view(document)};
        bool inCellXfs = false;
        bool inNumFmts = false;
        for (;;) {
            const auto &token = scanner.next();
            if (token.kind == XmlScanner::Kind::Eof)
                break;
            const std::string_view local = XmlScanner::localName(token.name);
            const bool open = token.kind == XmlScanner::Kind::Start || token.kind == XmlScanner::Kind::Empty;
            // Only children of the root are tracked. The Start tag sets a flag, and the matching
            // End tag, which also reports depth 1, clears it. An empty cellXfs or numFmts tag
            // never sets it.
            if (token.depth == 1) {
                if (local == "cellXfs")
                    inCellXfs = token.kind == XmlScanner::Kind::Start;
                else if (local == "numFmts")
                    inNumFmts = token.kind == XmlScanner::Kind::Start;
            } else if (open && token.depth == 2 && inNumFmts && local == "numFmt") {
                std::string_view code;
                XmlScanner::findAttribute(token.attributes, "formatCode", code);
                // A later numFmt with the same id replaces the earlier one. A numFmt without an id
                // lands under -1, which the xf default of 0 never matches.
                custom[number(token.attributes, "numFmtId", -1)] = isDateFormatCode(XmlScanner::decode(code));
            } else if (open && token.depth == 2 && inCellXfs && local == "xf") {
                if (formatIds.size() >= kMaxStyles)
                    throw WorkbookOpenError(gbk::fromUtf8("工作簿的样式过多，无法读取。"));
                // Each xf is pushed, even one without numFmtId, because its position in formatIds
                // is its cellXfs index.
                formatIds.push_back(number(token.attributes, "numFmtId", 0));
            }
        }
    } catch (const XmlError &error) {
        throw WorkbookOpenError(
            gbk::fromUtf8(std::string("工作簿文件已损坏或不是有效的 Excel 文件（样式部件 XML 无效：")
                          + error.what() + "）。"));
    }
    std::vector<bool> dates(formatIds.size());
    // Example: xf ids {0, 14, 164}, with 164 defined as a date code, give {builtin(0),
    // builtin(14), true}. A custom id always overrides the built-in test.
    for (std::size_t i = 0; i < formatIds.size(); ++i) {
        const auto it = custom.find(formatIds[i]);
        dates[i] = it != custom.end() ? it->second : isBuiltinDateFormat(formatIds[i]);
    }
    return dates;
}

} // namespace quvela::spreadsheet
