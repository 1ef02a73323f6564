/*
 * Parses a compound file from its bytes. The constructor checks the header, builds the sector
 * allocation table from the header and DIFAT chain, reads the directory, loads the mini stream
 * with its own table, and lists the streams directly under the root; each step needs the one
 * before it. readStream then looks a stream up by name and gathers it from big or mini sectors
 * according to its size. Indexes and chains are checked as they are followed, so a damaged file
 * throws damagedWorkbook.
 */
#include "spreadsheet/xls/compound_file.h"

#include "spreadsheet/xls/xls_error.h"

#include <algorithm>
#include <cstring>

namespace quvela::spreadsheet {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
// Workbooks hold a handful of entries; tens of thousands only come from damage.
constexpr std::size_t kMaxDirectoryEntries = 65536;

constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;

// Little-endian reads with no bounds check of their own; each caller first keeps the field inside
// the bytes.
uint16_t u16(std::string_view bytes, std::size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at])
                                 | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint32_t u32(std::string_view bytes, std::size_t at)
{
    return static_cast<uint32_t>(u16(bytes, at)) | static_cast<uint32_t>(u16(bytes, at + 2)) << 16;
}

uint64_t u64(std::string_view bytes, std::size_t at)
{
    return static_cast<uint64_t>(u32(bytes, at)) | static_cast<uint64_t>(u32(bytes, at + 4)) << 32;
}

char16_t upperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Compares case-insensitively for ASCII letters only, so "workbook" finds a stream named
// "Workbook"; other characters must match exactly.
bool sameName(const std::u16string &name, std::string_view ascii)
{
    if (name.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (upperAscii(name[i]) != upperAscii(static_cast<char16_t>(static_cast<unsigned char>(ascii[i]))))
            return false;
    }
    return true;
}

} // namespace

bool CompoundFile::hasSignature(std::string_view bytes)
{
    static constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

CompoundFile::CompoundFile(std::string_view bytes) : m_bytes(bytes)
{
    if (!hasSignature(bytes))
        throw notAWorkbook();
    if (bytes.size() < kHeaderSize)
        throw damagedWorkbook("文件头不完整");
    const uint16_t sectorShift = u16(bytes, 0x1E);
    const uint16_t miniShift = u16(bytes, 0x20);
    if (sectorShift != 9 && sectorShift != 12)
        throw damagedWorkbook("扇区大小无效");
    if (miniShift != 6 || u32(bytes, 0x38) != 4096)
        throw damagedWorkbook("小扇区参数无效");
    // Shift 9 gives 512-byte sectors and 12 gives 4096; the checks above make mini sectors always
    // 64 bytes and the mini cutoff always 4096.
    m_sectorSize = 1u << sectorShift;
    m_miniSectorSize = 1u << miniShift;
    m_miniCutoff = u32(bytes, 0x38);
    // The header fills the whole first sector; a short last sector still counts.
    if (bytes.size() > m_sectorSize)
        m_sectorCount = (bytes.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize;

    // With 512-byte sectors, a 1,300-byte file has (788 + 511) / 512 = 2 sectors after the header,
    // the second one short.
    readFat(u32(bytes, 0x2C), u32(bytes, 0x44), u32(bytes, 0x48));
    readDirectory(u32(bytes, 0x30));
    readMiniStream(u32(bytes, 0x3C), u32(bytes, 0x40));
    collectRootStreams();
}

// A sector of the file; the last one may be cut short by the end of the bytes.
std::string_view CompoundFile::sector(uint32_t index) const
{
    if (index >= m_sectorCount)
        throw damagedWorkbook("扇区号超出文件范围");
    // Sector 0 starts right after the header sector, so index i lies at (i + 1) × sector size;
    // substr shortens only the last one.
    const std::size_t offset = (static_cast<std::size_t>(index) + 1) * m_sectorSize;
    return m_bytes.substr(offset, m_sectorSize);
}

// Follows a chain through a sector table; stops after sectorLimit sectors. Every step is
// checked, so a loop or a number outside the table ends in an error instead of a hang.
std::vector<uint32_t> CompoundFile::chain(uint32_t start, const std::vector<uint32_t> &table,
                                          uint64_t sectorLimit) const
{
    std::vector<uint32_t> sectors;
    // seen is indexed like the table, so a sector met twice is caught as a loop; the limit stops a
    // chain once it covers what the caller needs, even if it goes on.
    std::vector<bool> seen(table.size(), false);
    uint32_t current = start;
    while (current != kEndOfChain && sectors.size() < sectorLimit) {
        if (current >= table.size())
            throw damagedWorkbook("扇区链中有无效的扇区号");
        if (seen[current])
            throw damagedWorkbook("扇区链首尾相接");
        seen[current] = true;
        sectors.push_back(current);
        current = table[current];
    }
    return sectors;
}

void CompoundFile::readFat(uint32_t fatSectors, uint32_t firstDifat, uint32_t difatSectors)
{
    // Counts larger than the file's sectors are rejected before anything is allocated for them.
    if (fatSectors == 0 || fatSectors > m_sectorCount)
        throw damagedWorkbook("扇区分配表的大小无效");
    if (difatSectors > m_sectorCount)
        throw damagedWorkbook("扇区分配表索引的大小无效");

    std::vector<uint32_t> fatList;
    fatList.reserve(fatSectors);
    // The header holds the first 109 FAT sector numbers from offset 0x4C; only as many as
    // fatSectors are taken.
    for (std::size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(u32(m_bytes, 0x4C + 4 * i));

    // Further FAT sector numbers sit in a chain of DIFAT sectors, each ending with the
    // number of the next.
    std::vector<bool> seen(m_sectorCount, false);
    uint32_t difat = firstDifat;
    for (uint32_t n = 0; fatList.size() < fatSectors; ++n) {
        if (n >= difatSectors || difat >= m_sectorCount || seen[difat])
            throw damagedWorkbook("扇区分配表索引不完整");
        seen[difat] = true;
        const std::string_view data = sector(difat);
        if (data.size() < m_sectorSize)
            throw damagedWorkbook("扇区分配表索引不完整");
        // The last four bytes of each DIFAT sector point to the next, so a 512-byte sector gives
        // 127 FAT sector numbers.
        const std::size_t perSector = m_sectorSize / 4 - 1;
        for (std::size_t i = 0; i < perSector && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(data, 4 * i));
        difat = u32(data, m_sectorSize - 4);
    }

    m_fat.reserve(static_cast<std::size_t>(fatSectors) * (m_sectorSize / 4));
    for (uint32_t number : fatList) {
        const std::string_view data = sector(number);
        for (std::size_t at = 0; at < m_sectorSize; at += 4)
            m_fat.push_back(at + 4 <= data.size() ? u32(data, at) : kFreeSector);
    }
}

void CompoundFile::readDirectory(uint32_t firstSector)
{
    const std::vector<uint32_t> sectors =
        chain(firstSector, m_fat, kMaxDirectoryEntries * kEntrySize / m_sectorSize + 1);
    if (sectors.size() * (m_sectorSize / kEntrySize) > kMaxDirectoryEntries)
        throw damagedWorkbook("目录过大");
    for (uint32_t number : sectors) {
        const std::string_view data = sector(number);
        for (std::size_t at = 0; at + kEntrySize <= data.size(); at += kEntrySize) {
            Entry entry;
            const uint16_t nameBytes = u16(data, at + 0x40);
            // The stored length is in bytes and counts the terminating zero: 18 for "Workbook"
            // gives 18 / 2 − 1 = 8 characters; lengths outside 2 … 64 leave the name empty.
            if (nameBytes >= 2 && nameBytes <= 64) {
                for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i)
                    entry.name.push_back(static_cast<char16_t>(u16(data, at + 2 * i)));
            }
            entry.type = static_cast<uint8_t>(data[at + 0x42]);
            entry.left = u32(data, at + 0x44);
            entry.right = u32(data, at + 0x48);
            entry.child = u32(data, at + 0x4C);
            entry.start = u32(data, at + 0x74);
            // Version 3 files leave the upper half undefined; some writers fill it with junk.
            entry.size = m_sectorSize == 512 ? u32(data, at + 0x78) : u64(data, at + 0x78);
            m_entries.push_back(std::move(entry));
        }
    }
    // The root storage must be the first entry, because readMiniStream and collectRootStreams both
    // start from it.
    if (m_entries.empty() || m_entries.front().type != kTypeRoot)
        throw damagedWorkbook("缺少根目录");
}

void CompoundFile::readMiniStream(uint32_t firstMiniFat, uint32_t miniFatSectors)
{
    const Entry &root = m_entries.front();
    // A root of size 0 means there is no mini stream, and the mini FAT is then not read at all.
    if (root.size == 0)
        return;
    if (root.size > m_bytes.size())
        throw damagedWorkbook("流的长度超过其扇区链");
    // The mini stream is stored as an ordinary chain of big sectors: 3,000 bytes with 512-byte
    // sectors need 6, and the copy is trimmed to the exact size.
    const uint64_t needed = (root.size + m_sectorSize - 1) / m_sectorSize;
    const std::vector<uint32_t> sectors = chain(root.start, m_fat, needed);
    if (sectors.size() < needed)
        throw damagedWorkbook("流的长度超过其扇区链");
    m_miniStream.reserve(root.size);
    for (uint32_t number : sectors)
        m_miniStream.append(sector(number));
    if (m_miniStream.size() < root.size)
        throw damagedWorkbook("流的长度超过其扇区链");
    m_miniStream.resize(root.size);

    if (miniFatSectors > m_sectorCount)
        throw damagedWorkbook("小扇区分配表的大小无效");
    // The mini FAT is itself a chain in the FAT, cut at the header's count of its sectors.
    for (uint32_t number : chain(firstMiniFat, m_fat, miniFatSectors)) {
        const std::string_view data = sector(number);
        for (std::size_t at = 0; at + 4 <= data.size(); at += 4)
            m_miniFat.push_back(u32(data, at));
    }
}

// The streams of the root storage sit in a red-black tree under its child link. The
// whole tree is walked rather than searched, because some writers leave it unsorted.
void CompoundFile::collectRootStreams()
{
    std::vector<bool> seen(m_entries.size(), false);
    // Only left and right links are followed, not an entry's child, so streams inside nested
    // storages are not listed; index 0, the root, is refused as a link.
    std::vector<uint32_t> pending{m_entries.front().child};
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        if (index == kNoStream)
            continue;
        if (index >= m_entries.size() || index == 0)
            throw damagedWorkbook("目录中有无效的链接");
        if (seen[index])
            throw damagedWorkbook("目录中有循环链接");
        seen[index] = true;
        const Entry &entry = m_entries[index];
        if (entry.type == kTypeStream)
            m_rootStreams.push_back(index);
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
}

const CompoundFile::Entry *CompoundFile::find(std::string_view asciiName) const
{
    // Returns the first match in the order the tree walk found the streams.
    for (uint32_t index : m_rootStreams) {
        if (sameName(m_entries[index].name, asciiName))
            return &m_entries[index];
    }
    return nullptr;
}

std::vector<std::u16string> CompoundFile::streamNames() const
{
    std::vector<std::u16string> names;
    for (uint32_t index : m_rootStreams)
        names.push_back(m_entries[index].name);
    return names;
}

bool CompoundFile::hasStream(std::string_view asciiName) const
{
    return find(asciiName) != nullptr;
}

std::optional<std::string> CompoundFile::readStream(std::string_view asciiName) const
{
    const Entry *entry = find(asciiName);
    if (!entry)
        return std::nullopt;
    std::string data;
    if (entry->size == 0)
        return data;
    // The size picks the store: 3,000 bytes is under the 4,096 cutoff and is read in 64-byte mini
    // sectors, 47 of them; 10,000 bytes takes 20 sectors of 512.
    const bool mini = entry->size < m_miniCutoff;
    const uint32_t unit = mini ? m_miniSectorSize : m_sectorSize;
    const uint64_t available = mini ? m_miniStream.size() : m_bytes.size();
    // A size beyond everything the store holds is refused before the chain is followed.
    if (entry->size > available)
        throw damagedWorkbook("流的长度超过其扇区链");
    const uint64_t needed = (entry->size + unit - 1) / unit;
    const std::vector<uint32_t> sectors = chain(entry->start, mini ? m_miniFat : m_fat, needed);
    if (sectors.size() < needed)
        throw damagedWorkbook("流的长度超过其扇区链");
    data.reserve(entry->size);
    for (uint32_t number : sectors) {
        if (mini) {
            // Mini sector n lies at n × 64 within the mini stream; substr shortens only the last
            // one.
            const std::size_t offset = static_cast<std::size_t>(number) * unit;
            if (offset >= m_miniStream.size())
                throw damagedWorkbook("扇区号超出文件范围");
            data.append(std::string_view(m_miniStream).substr(offset, unit));
        } else {
            data.append(sector(number));
        }
    }
    // A file may end inside its last sector, cutting off the zero padding that the
    // stream's size still counts: what is missing is less than that one sector, and the
    // records before it are whole (the record reader checks each).
    const bool cutByTheEnd = !mini && !sectors.empty() && sectors.back() + 1 == m_sectorCount
                             && entry->size - data.size() < unit;
    if (data.size() < entry->size && !cutByTheEnd)
        throw damagedWorkbook("流的长度超过其扇区链");
    // The padding of the last sector is cut off, so the result has exactly the stored size, or
    // less when the file ended early.
    data.resize(std::min<uint64_t>(data.size(), entry->size));
    return data;
}

} // namespace quvela::spreadsheet
