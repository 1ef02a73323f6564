/*
 * Reads the workbook-globals substream record by record up to its EOF. It collects the date
 * system, the sheet list, the shared strings, the custom number formats, each XF's format and the
 * external-sheet table. Once every record has been read, external-sheet entries are resolved
 * against the index of the SUPBOOK that stands for this workbook and the sheet count. XF formats
 * are resolved against the FORMAT records' date judgments in the same way. Shared strings go
 * straight into the caller's XlsSheetData.
 */
#include "spreadsheet/xls/xls_globals.h"

#include "spreadsheet/number_format.h"
#include "spreadsheet/xls/xls_error.h"
#include "spreadsheet/xls/xls_record_stream.h"
#include "spreadsheet/xls/xls_sheet_data.h"
#include "spreadsheet/xls/xls_string_reader.h"

#include <algorithm>
#include <map>

namespace quvela::spreadsheet {
namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kSupBook = 0x01AE;
constexpr uint16_t kExternSheet = 0x0017;

// The version field of the BOF record, and its substream type for workbook globals.
constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kWorkbookGlobals = 0x0005;

// Maps the type byte of BOUNDSHEET to a kind; any unlisted byte becomes Other.
XlsSheetEntry::Kind sheetKind(uint8_t type)
{
    switch (type) {
    case 0: return XlsSheetEntry::Kind::Worksheet;
    case 1: return XlsSheetEntry::Kind::MacroSheet;
    case 2: return XlsSheetEntry::Kind::Chart;
    case 6: return XlsSheetEntry::Kind::Module;
    default: return XlsSheetEntry::Kind::Other;
    }
}

// withContinues joins the CONTINUE records, so strings split across record boundaries read whole;
// reading stops at the data's end even if the declared count promises more.
void readSharedStrings(XlsRecordStream &records, const XlsRecord &sst, XlsSheetData &texts)
{
    XlsStringReader reader(records.withContinues(sst));
    reader.skip(4); // total count of uses
    const uint32_t unique = reader.u32();
    // The declared count is only an upper bound: never size anything from it.
    for (uint32_t i = 0; i < unique && !reader.atEnd(); ++i)
        texts.addText(reader.unicodeString());
}

} // namespace

XlsGlobals readXlsGlobals(std::string_view stream, XlsSheetData &texts)
{
    XlsRecordStream records(stream);
    XlsRecord record;
    // Versions below BIFF8 are refused as the old format before anything else; then only exact
    // BIFF8 globals are accepted.
    if (!records.next(record) || record.type != kBof || record.data.size() < 4)
        throw damagedWorkbook("缺少工作簿开头记录");
    const uint16_t version = xlsU16(record.data, 0);
    if (version < kBiff8)
        throw oldExcelFormat();
    if (version != kBiff8 || xlsU16(record.data, 2) != kWorkbookGlobals)
        throw damagedWorkbook("工作簿开头记录无效");

    XlsGlobals globals;
    // The SUPBOOK index, then the first and last sheet in that book.
    struct ExternEntry
    {
        uint16_t book;
        uint16_t firstSheet;
        uint16_t lastSheet;
    };
    std::vector<ExternEntry> externEntries;
    // Each SUPBOOK gets its position in file order. If none stands for this workbook, selfBook
    // stays -1, which no uint16_t book number equals.
    int supBooks = 0;
    int selfBook = -1;
    // A later FORMAT record with the same id overwrites an earlier one.
    std::map<uint16_t, bool> customIsDate;
    std::vector<uint16_t> xfFormats;
    while (records.next(record) && record.type != kEof) {
        const std::string_view data = record.data;
        switch (record.type) {
        case kFilePass:
            throw encryptedWorkbook();
        case kDateMode:
            if (data.size() >= 2)
                globals.date1904 = xlsU16(data, 0) != 0;
            break;
        case kBoundSheet:
            if (data.size() >= 6) {
                // Offset 0 holds the four-byte stream offset, offset 5 the type byte, and the name
                // starts at offset 6.
                XlsSheetEntry entry{sheetKind(static_cast<uint8_t>(data[5])), xlsU32(data, 0), {}};
                // Only formulas that name the sheet need it: a damaged name leaves them
                // uncomputed rather than the workbook unread.
                try {
                    XlsStringReader reader({data.substr(6)});
                    entry.name = reader.unicodeString(1);
                } catch (const WorkbookOpenError &) {
                    entry.name.clear();
                }
                globals.sheets.push_back(std::move(entry));
            }
            break;
        case kSupBook:
            // The one that stands for this workbook holds its sheet count and 0x0401.
            if (data.size() == 4 && xlsU16(data, 2) == 0x0401)
                selfBook = supBooks;
            ++supBooks;
            break;
        case kExternSheet:
            // Entries past this record's end (in CONTINUE records) are left unknown.
            if (data.size() >= 2) {
                // The declared count is capped by what fits in six-byte slots: a declared 10 with
                // 20 bytes of data yields (20 - 2) / 6 = 3 entries.
                const std::size_t count = std::min<std::size_t>(xlsU16(data, 0), (data.size() - 2) / 6);
                for (std::size_t i = 0; i < count; ++i)
                    externEntries.push_back({xlsU16(data, 2 + 6 * i), xlsU16(data, 4 + 6 * i), xlsU16(data, 6 + 6 * i)});
            }
            break;
        case kSst:
            readSharedStrings(records, record, texts);
            break;
        case kFormat: {
            XlsStringReader reader(records.withContinues(record));
            const uint16_t id = reader.u16();
            customIsDate[id] = isDateFormatCode(reader.unicodeString());
            break;
        }
        case kXf:
            if (data.size() >= 4)
                xfFormats.push_back(xlsU16(data, 2));
            break;
        default:
            break;
        }
    }

    // An entry names a sheet only if it points at this workbook, covers a single sheet, and that
    // sheet exists in the BOUNDSHEET list.
    for (const ExternEntry &e : externEntries) {
        const bool one = e.book == selfBook && e.firstSheet == e.lastSheet && e.firstSheet < globals.sheets.size();
        globals.externSheets.push_back(one ? static_cast<int>(e.firstSheet) : XlsGlobals::kNoSheet);
    }

    // A FORMAT record overrides the built-in meaning of its id, as in .xlsx files.
    globals.xfIsDate.reserve(xfFormats.size());
    for (uint16_t id : xfFormats) {
        const auto custom = customIsDate.find(id);
        globals.xfIsDate.push_back(custom != customIsDate.end() ? custom->second
                                                                : isBuiltinDateFormat(id));
    }
    return globals;
}

} // namespace quvela::spreadsheet
