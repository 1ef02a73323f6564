/*
 * Reads how the first worksheet of a roster looks (default sizes, column widths, row heights,
 * hidden rows and columns, frozen panes, merged ranges) into a SheetLayout, in pixels.
 * readSheetLayout picks the reader by content: xlsx sheets go through an XML token scan in
 * readLayout, anything else is taken as a compound file whose Workbook stream is walked record by
 * record in readXlsLayout. Bad values are skipped, counts are capped, and any exception ends
 * reading with what was gathered so far.
 */
#include "spreadsheet/sheet_layout.h"

#include "spreadsheet/xls/compound_file.h"
#include "spreadsheet/workbook_format.h"
#include "spreadsheet/xls/xls_globals.h"
#include "spreadsheet/xls/xls_reader.h"
#include "spreadsheet/xls/xls_record_stream.h"
#include "spreadsheet/xls/xls_sheet_data.h"
#include "spreadsheet/xlsx/xlsx_parts.h"
#include "spreadsheet/xlsx/zip_package.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

namespace quvela::spreadsheet {
namespace {

// A hostile sheet could list millions of ranges; no roster has more than a few hundred.
constexpr std::size_t kMaxMerges = 100000;
// The width of a digit of the default body font (11-point Calibri) at 96 dpi: the unit of
// the stored column widths.
constexpr double kDigitPixels = 7;
// Widths are kept for the columns a roster can use; a range to the sheet's last column
// (a common way to size "all the rest") would otherwise cost 16,384 entries each time.
constexpr int kMaxSizedColumn = 1024;

// Sets value only when the attribute is present, with its XML escapes decoded; otherwise value is
// left untouched.
bool attribute(std::string_view attributes, std::string_view name, std::string &value)
{
    std::string_view raw;
    if (!XmlScanner::findAttribute(attributes, name, raw))
        return false;
    value = XmlScanner::decode(raw);
    return true;
}

// The whole text must parse as a finite number: "15.5pt" fails because text is left over, and
// "inf" fails isfinite.
bool number(std::string_view attributes, std::string_view name, double &value)
{
    std::string text;
    if (!attribute(attributes, name, text))
        return false;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Only "1" and "true" count as set; a missing attribute, "0", "false" or any other spelling reads
// as false.
bool flag(std::string_view attributes, std::string_view name)
{
    std::string text;
    return attribute(attributes, name, text) && (text == "1" || text == "true");
}

// A stored width counts digits including the cell padding, truncated to whole pixels.
int columnPixels(double width)
{
    // Widths are capped at 255 digits and rounded to the nearest pixel: 8.43 gives 8.43 × 7 + 0.5
    // = 59.51, so 59 pixels; zero or negative widths give 0.
    if (width <= 0)
        return 0;
    return int(std::min(width, 255.0) * kDigitPixels + 0.5);
}

int rowPixels(double points)
{
    // Points are clamped to 0 … 409.5 and turned into 96-dpi pixels, rounded: 15 points give 15 ×
    // 96 / 72 = 20 pixels.
    return int(std::min(std::max(points, 0.0), 409.5) * 96.0 / 72.0 + 0.5);
}

void readLayout(XmlScanner &scanner, SheetLayout &layout)
{
    // Every token is scanned to the end of the part; later elements overwrite what earlier ones
    // set for the same row or column.
    for (;;) {
        const XmlScanner::Token &token = scanner.next();
        if (token.kind == XmlScanner::Kind::Eof)
            return;
        if (token.kind != XmlScanner::Kind::Start && token.kind != XmlScanner::Kind::Empty)
            continue;
        const std::string_view name = XmlScanner::localName(token.name);
        const std::string_view attrs = token.attributes;
        double value = 0;
        if (name == "sheetFormatPr") {
            if (number(attrs, "defaultRowHeight", value))
                layout.defaultRowHeight = rowPixels(value);
            // An explicit defaultColWidth wins over baseColWidth; for baseColWidth 8 the fallback
            // gives 8 × 7 + 5 = 61, ceil(61 / 8) = 8, so 64 pixels.
            if (number(attrs, "defaultColWidth", value))
                layout.defaultColumnWidth = columnPixels(value);
            else if (number(attrs, "baseColWidth", value))
                // The base width plus padding and grid line, rounded up to 8 pixels.
                layout.defaultColumnWidth = int(std::ceil((std::min(value, 255.0) * kDigitPixels + 5) / 8) * 8);
        } else if (name == "pane") {
            std::string state;
            attribute(attrs, "state", state);
            // Only a frozen pane sets frozen rows or columns; a plain split is ignored, and split
            // counts outside the sheet's limits are dropped.
            if (state == "frozen" || state == "frozenSplit") {
                if (number(attrs, "ySplit", value) && value > 0 && value < kMaxRows)
                    layout.frozenRows = int(value);
                if (number(attrs, "xSplit", value) && value > 0 && value < kMaxColumns)
                    layout.frozenColumns = int(value);
            }
        } else if (name == "col") {
            double min = 0, max = 0;
            if (!number(attrs, "min", min) || !number(attrs, "max", max) || min < 1 || max < min)
                continue;
            // Capping max at kMaxSizedColumn leaves a range that starts beyond it with max below
            // min, so the loop below does nothing; fractional bounds are truncated by the int
            // conversion.
            max = std::min(max, double(kMaxSizedColumn));
            const bool hidden = flag(attrs, "hidden");
            double width = 0;
            const bool sized = number(attrs, "width", width);
            // Width and hidden are applied independently, since a col element may set either
            // alone; a hidden column listed in two elements appears twice in hiddenColumns.
            for (int c = int(min); c <= int(max); ++c) {
                if (sized)
                    layout.columnWidths[c] = columnPixels(width);
                if (hidden)
                    layout.hiddenColumns.push_back(c);
            }
        } else if (name == "row") {
            double r = 0;
            // Rows outside 1 … kMaxRows are skipped; a height counts only with customHeight set,
            // so rows that merely repeat the default add no entry.
            if (!number(attrs, "r", r) || r < 1 || r > kMaxRows)
                continue;
            if (flag(attrs, "hidden"))
                layout.hiddenRows.push_back(int(r));
            if (flag(attrs, "customHeight") && number(attrs, "ht", value))
                layout.rowHeights[int(r)] = rowPixels(value);
        } else if (name == "mergeCell") {
            std::string ref;
            // Merges beyond kMaxMerges and refs that parseCellRange rejects are dropped silently.
            if (layout.merges.size() < kMaxMerges && attribute(attrs, "ref", ref))
                if (const auto range = parseCellRange(ref))
                    layout.merges.push_back(*range);
        }
    }
}

// The records of a BIFF8 worksheet that say how it looks, from its BOF to its EOF.
void readXlsLayout(std::string_view stream, std::size_t offset, SheetLayout &layout)
{
    constexpr uint16_t kEof = 0x000A, kColInfo = 0x007D, kRow = 0x0208, kMergedCells = 0x00E5,
                       kDefColWidth = 0x0055, kDefaultRowHeight = 0x0225, kPane = 0x0041, kWindow2 = 0x023E;
    XlsRecordStream records(stream, offset);
    XlsRecord record;
    // WINDOW2 and PANE may come in either order, so both are only remembered here and applied at
    // EOF; a stream that ends without an EOF record leaves the frozen panes unset.
    bool frozen = false;
    int paneRows = 0;
    int paneColumns = 0;
    bool first = true;
    while (records.next(record)) {
        const std::string_view d = record.data;
        if (first) {
            first = false; // the sheet's own BOF
            continue;
        }
        switch (record.type) {
        case kEof:
            if (frozen) {
                layout.frozenRows = paneRows;
                layout.frozenColumns = paneColumns;
            }
            return;
        case kDefColWidth:
            if (d.size() >= 2)
                // Characters without the padding, which Excel adds as it does for xlsx.
                layout.defaultColumnWidth =
                    int(std::ceil((std::min<double>(xlsU16(d, 0), 255) * kDigitPixels + 5) / 8) * 8);
            break;
        case kDefaultRowHeight:
            // The height is in twentieths of a point: 300 gives 15 points, so 20 pixels.
            if (d.size() >= 4)
                layout.defaultRowHeight = rowPixels(xlsU16(d, 2) / 20.0);
            break;
        case kColInfo:
            if (d.size() >= 10) {
                const int firstColumn = xlsU16(d, 0) + 1;
                const int lastColumn = std::min<int>(xlsU16(d, 2) + 1, kMaxSizedColumn);
                // Widths are stored in 1/256 of a character: 2304 gives 9, so 9 × 7 + 0.5 rounds
                // to 63 pixels. Unlike the xlsx reader, every COLINFO sets a width.
                const double width = xlsU16(d, 4) / 256.0;
                const bool hidden = xlsU16(d, 8) & 0x0001;
                for (int c = firstColumn; c <= lastColumn; ++c) {
                    layout.columnWidths[c] = columnPixels(width);
                    if (hidden)
                        layout.hiddenColumns.push_back(c);
                }
            }
            break;
        case kRow:
            if (d.size() >= 16) {
                // Row and column numbers in the records count from 0; one is added to match the
                // 1-based numbering of the xlsx reader.
                const int row = xlsU16(d, 0) + 1;
                const uint16_t height = xlsU16(d, 6);
                const uint32_t options = xlsU32(d, 12);
                if (options & 0x0020)
                    layout.hiddenRows.push_back(row);
                // A height of the row's own (fUnsynced), not the default it follows.
                if ((options & 0x0040) && !(height & 0x8000))
                    layout.rowHeights[row] = rowPixels((height & 0x7FFF) / 20.0);
            }
            break;
        case kMergedCells:
            if (d.size() >= 2) {
                // The stated count is capped at the entries the record really holds, 8 bytes each
                // after the 2-byte count, so a short record is never read past its end.
                const std::size_t count = std::min<std::size_t>(xlsU16(d, 0), (d.size() - 2) / 8);
                for (std::size_t i = 0; i < count && layout.merges.size() < kMaxMerges; ++i) {
                    const std::size_t at = 2 + 8 * i;
                    CellRange range;
                    // Each entry lists first row, last row, first column and last column in that
                    // order; ranges whose last cell comes before their first are dropped.
                    range.first = {xlsU16(d, at) + 1, xlsU16(d, at + 4) + 1};
                    range.last = {xlsU16(d, at + 2) + 1, xlsU16(d, at + 6) + 1};
                    if (range.last.row >= range.first.row && range.last.column >= range.first.column)
                        layout.merges.push_back(range);
                }
            }
            break;
        case kWindow2:
            if (d.size() >= 2)
                frozen = xlsU16(d, 0) & 0x0008;
            break;
        case kPane:
            if (d.size() >= 4) {
                paneColumns = xlsU16(d, 0);
                paneRows = xlsU16(d, 2);
            }
            break;
        default:
            break;
        }
    }
}

void readXlsFileLayout(const std::filesystem::path &file, SheetLayout &layout)
{
    std::error_code error;
    // A file larger than kMaxXlsFileBytes, or whose size cannot be read, gives no layout rather
    // than being loaded whole into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxXlsFileBytes)
        return;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return;
    if (!CompoundFile::hasSignature(bytes))
        return;
    const CompoundFile container(bytes);
    const std::optional<std::string> stream = container.readStream("Workbook");
    if (!stream)
        return;
    XlsSheetData texts;
    const XlsGlobals globals = readXlsGlobals(*stream, texts);
    // Only the first worksheet listed in the globals is read; sheets of other kinds before it are
    // passed over.
    for (const XlsSheetEntry &entry : globals.sheets)
        if (entry.kind == XlsSheetEntry::Kind::Worksheet) {
            readXlsLayout(*stream, entry.offset, layout);
            return;
        }
}

} // namespace

SheetLayout readSheetLayout(const std::filesystem::path &file)
{
    SheetLayout layout;
    // Any exception, including detectWorkbookFormat's for a missing or foreign file, ends reading
    // and returns the layout gathered so far.
    try {
        if (detectWorkbookFormat(file) != WorkbookFormat::Xlsx) {
            readXlsFileLayout(file, layout);
            return layout;
        }
        ZipPackage package(file);
        const XlsxParts parts = locateParts(package);
        const auto index = package.find(parts.firstSheet);
        if (!index)
            return layout;
        XmlScanner scanner(package.stream(*index));
        readLayout(scanner, layout);
    } catch (const std::exception &) {
        // What was read before the damage stays; the cells have their own reader.
    }
    return layout;
}

} // namespace quvela::spreadsheet
