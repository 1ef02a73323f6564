#include "spreadsheet/xlsx/zip_package.h"

#include "spreadsheet/utf8_append.h"
#include "spreadsheet/workbook_open_error.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quvela::spreadsheet {

namespace {

[[noreturn]] void damaged(const char *detail)
{
    throw WorkbookOpenError(gbk::fromUtf8(std::string("工作簿文件已损坏或不是有效的 Excel 文件（")
                                          + detail + "）。"));
}

// Some producers save XML parts in UTF-16 with a byte-order mark, which XML allows and
// the spreadsheet programs read. Everything after the package works on UTF-8, so such a
// part is handed on as UTF-8, its declaration saying so: a part rewritten from it is a
// sound UTF-8 part.
class Utf16Decoder
{
public:
    explicit Utf16Decoder(bool bigEndian) : m_bigEndian(bigEndian) {}

    // Decodes whole code units of raw, keeping a trailing half for the next call.
    void decode(std::string_view raw, std::string &out)
    {
        m_pending.append(raw);
        std::size_t at = 0;
        for (; at + 2 <= m_pending.size(); at += 2) {
            const auto high = static_cast<unsigned char>(m_pending[at + (m_bigEndian ? 0 : 1)]);
            const auto low = static_cast<unsigned char>(m_pending[at + (m_bigEndian ? 1 : 0)]);
            const char32_t unit = static_cast<char32_t>(high << 8 | low);
            if (m_lead) {
                if (unit < 0xDC00 || unit > 0xDFFF)
                    damaged("XML 文本编码无效");
                appendUtf8(out, 0x10000 + ((m_lead - 0xD800) << 10) + (unit - 0xDC00));
                m_lead = 0;
            } else if (unit >= 0xD800 && unit <= 0xDBFF) {
                m_lead = unit;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                damaged("XML 文本编码无效");
            } else {
                appendUtf8(out, unit);
            }
        }
        m_pending.erase(0, at);
    }

    void finish() const
    {
        if (!m_pending.empty() || m_lead)
            damaged("XML 文本编码无效");
    }

private:
    bool m_bigEndian;
    char32_t m_lead = 0;
    std::string m_pending;
};

// The declaration of a part decoded from UTF-16 names UTF-16; it must name what the
// part now is.
void declareUtf8(std::string &decoded)
{
    if (!decoded.starts_with("<?xml"))
        return;
    const std::size_t end = decoded.find("?>");
    if (end == std::string::npos)
        return;
    const std::size_t name = decoded.find("encoding", 5);
    if (name == std::string::npos || name > end)
        return;
    const std::size_t open = decoded.find_first_of("\"'", name);
    if (open == std::string::npos || open > end)
        return;
    const std::size_t close = decoded.find(decoded[open], open + 1);
    if (close == std::string::npos || close > end)
        return;
    decoded.replace(open + 1, close - open - 1, "UTF-8");
}

} // namespace

struct ZipPackage::Reader
{
    ZipPackage *package;
    uint64_t index;
    std::shared_ptr<zip_file_t> file;
    uint64_t read = 0;
    uint64_t compressed = 0;
    // Set on the first call: a part that starts with a UTF-16 byte-order mark.
    std::shared_ptr<Utf16Decoder> utf16;
    bool started = false;
    bool ended = false;
    std::string decoded; // UTF-8 not yet handed out
    std::size_t decodedAt = 0;

    std::size_t operator()(char *buffer, std::size_t capacity)
    {
        if (!started) {
            started = true;
            std::string head(capacity < 2 ? 2 : capacity, '\0');
            std::size_t got = 0;
            while (got < 2) {
                const std::size_t n = raw(head.data() + got, head.size() - got);
                if (n == 0)
                    break;
                got += n;
            }
            head.resize(got);
            const bool little = head.starts_with("\xFF\xFE");
            if (little || head.starts_with("\xFE\xFF")) {
                utf16 = std::make_shared<Utf16Decoder>(!little);
                utf16->decode(std::string_view(head).substr(2), decoded);
                declareUtf8(decoded);
            } else {
                decoded = std::move(head);
            }
        }
        while (decodedAt == decoded.size() && utf16 && !ended) {
            decoded.clear();
            decodedAt = 0;
            char chunk[65536];
            const std::size_t n = raw(chunk, sizeof chunk);
            if (n == 0) {
                ended = true;
                utf16->finish();
            } else {
                utf16->decode(std::string_view(chunk, n), decoded);
            }
        }
        if (decodedAt < decoded.size()) {
            const std::size_t n = std::min(capacity, decoded.size() - decodedAt);
            std::memcpy(buffer, decoded.data() + decodedAt, n);
            decodedAt += n;
            if (decodedAt == decoded.size()) {
                decoded.clear();
                decodedAt = 0;
            }
            return n;
        }
        return utf16 ? 0 : raw(buffer, capacity);
    }

    // The part's bytes as stored, inflated, counted against the limits.
    std::size_t raw(char *buffer, std::size_t capacity)
    {
        if (!file) {
            zip_file_t *f = zip_fopen_index(package->m_zip, index, 0);
            if (!f)
                damaged("无法解压部件");
            file.reset(f, zip_fclose);
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(package->m_zip, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE))
                compressed = stat.comp_size;
            // The stored data cannot be larger than the file it is in.
            compressed = std::min(compressed, package->m_fileSize);
        }
        const zip_int64_t got = zip_fread(file.get(), buffer, capacity);
        if (got < 0)
            damaged("解压失败");
        read += static_cast<uint64_t>(got);
        package->m_totalRead += static_cast<uint64_t>(got);
        if (read > kMaxEntryBytes || package->m_totalRead > kMaxTotalBytes)
            throw WorkbookOpenError(gbk::fromUtf8("工作簿解压后过大，无法读取。"));
        // Stop a bomb early rather than at the size cap: inflating and scanning a
        // gigabyte takes long. Real parts stay far below this ratio.
        if (read > kRatioCheckBytes && read / kMaxRatio > compressed)
            throw WorkbookOpenError(gbk::fromUtf8("工作簿解压后过大，无法读取。"));
        return static_cast<std::size_t>(got);
    }
};

std::string ZipPackage::normalise(std::string_view partName)
{
    std::string name;
    name.reserve(partName.size());
    for (char c : partName) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        name += c;
    }
    while (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    return name;
}

ZipPackage::ZipPackage(const std::filesystem::path &file)
{
    std::error_code sizeError;
    m_fileSize = std::filesystem::file_size(file, sizeError);
    if (sizeError)
        m_fileSize = 0;
    int error = 0;
    // Without libzip's consistency check: it refuses packages that the spreadsheet
    // programs open (a data descriptor beside sizes in the local header, a Zip64 field
    // only in the local header). What it guarded against is bounded as the parts are
    // read: sizes are counted, never taken from the headers.
    m_zip = zip_open(file.string().c_str(), ZIP_RDONLY, &error);
    if (!m_zip)
        damaged("zip 结构无效");
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries) {
        zip_discard(m_zip);
        m_zip = nullptr;
        damaged("部件过多");
    }
    m_count = static_cast<uint64_t>(count);
    for (uint64_t i = 0; i < m_count; ++i) {
        const char *raw = zip_get_name(m_zip, i, ZIP_FL_ENC_RAW);
        const std::string name = normalise(raw ? raw : "");
        const bool unsafe = name.empty() || name == ".." || name.starts_with("../")
            || name.find("/../") != std::string::npos || name.ends_with("/..")
            || (name.size() > 1 && name[1] == ':');
        if (unsafe || !m_names.emplace(name, i).second) {
            zip_discard(m_zip);
            m_zip = nullptr;
            damaged(unsafe ? "部件名称无效" : "部件名称重复");
        }
    }
}

ZipPackage::~ZipPackage()
{
    if (m_zip)
        zip_discard(m_zip);
}

std::optional<uint64_t> ZipPackage::find(std::string_view partName) const
{
    const auto it = m_names.find(normalise(partName));
    if (it == m_names.end())
        return std::nullopt;
    return it->second;
}

std::string ZipPackage::read(uint64_t index)
{
    Reader reader{this, index, {}};
    std::string data;
    for (;;) {
        const std::size_t old = data.size();
        data.resize(old + 65536);
        const std::size_t got = reader(data.data() + old, 65536);
        data.resize(old + got);
        if (got == 0)
            return data;
        if (data.size() > kMaxSmallPartBytes)
            throw WorkbookOpenError(gbk::fromUtf8("工作簿解压后过大，无法读取。"));
    }
}

XmlScanner::Source ZipPackage::stream(uint64_t index)
{
    return Reader{this, index, {}};
}

uint64_t ZipPackage::sizeHint(uint64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
        return 0;
    const uint64_t stored = std::min<uint64_t>(stat.comp_size, m_fileSize);
    // Sheet XML deflates at 5 to 50 to 1: a part claiming far more is not sized ahead,
    // so that a small hostile file cannot have a large buffer set aside.
    constexpr uint64_t kMaxHintRatio = 100;
    if (stat.size > kMaxHintBytes || stat.size / kMaxHintRatio > stored)
        return 0;
    return stat.size;
}

} // namespace quvela::spreadsheet
