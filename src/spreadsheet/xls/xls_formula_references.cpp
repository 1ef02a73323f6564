/*
 * Walks BIFF8 formula token bytes, stepping over each token by a size known for its id.
 * xlsFormulaReferences collects cell and area references as XlsArea and stops with unknown set at
 * any token it cannot size or follow. xlsStandaloneTokens walks the same layout but rewrites the
 * relative-form references of a shared formula into plain references for one cell, copying every
 * other token byte for byte, and returns nullopt where it cannot go on. Both resolve relative
 * offsets through location, which wraps around a 65536 by 256 sheet.
 */
#include "spreadsheet/xls/xls_formula_references.h"

#include "spreadsheet/xls/xls_record_stream.h"

#include <algorithm>

namespace quvela::spreadsheet {
namespace {

// Sheet size, used as the moduli for the wraparound of relative offsets.
constexpr int kRows = 65536;
constexpr int kColumns = 256;

struct Location
{
    int row;
    int column;
};

// A row and a column field of a reference token: absolute, or with the relative flags
// an offset from the base cell (wrapping around the sheet as the file format does).
Location location(uint16_t row, uint16_t columnField, bool relativeForm, int baseRow, int baseColumn)
{
    // Both relative flags live in the column field (bit 15 for the row, bit 14 for the column),
    // and the column itself is its low byte; without relativeForm the flags are ignored and the
    // stored values used as they are.
    const bool rowRelative = columnField & 0x8000;
    const bool columnRelative = columnField & 0x4000;
    int r = row;
    int c = columnField & 0x00FF;
    if (relativeForm) {
        if (rowRelative)
            r = ((baseRow + static_cast<int16_t>(row)) % kRows + kRows) % kRows;
        if (columnRelative)
            c = ((baseColumn + static_cast<int8_t>(columnField & 0xFF)) % kColumns + kColumns) % kColumns;
    }
    return {r, c};
}

XlsArea area(Location a, Location b)
{
    // Orders the corners: (5,2) and (3,7) give rows 3 to 5 and columns 2 to 7.
    return {std::min(a.row, b.row), std::max(a.row, b.row), std::min(a.column, b.column),
            std::max(a.column, b.column)};
}

} // namespace

XlsFormulaReferences xlsFormulaReferences(std::string_view tokens, int baseRow, int baseColumn)
{
    XlsFormulaReferences result;
    std::size_t at = 0;
    auto need = [&](std::size_t n) { return at + n <= tokens.size(); };
    while (at < tokens.size()) {
        const uint8_t ptg = static_cast<uint8_t>(tokens[at++]);
        // Ids from 0x20 carry a class in bits 5 and 6; keeping bits 0–4 and setting bit 5 folds
        // 0x44 and 0x64 both to 0x24.
        const uint8_t base = ptg >= 0x20 ? static_cast<uint8_t>((ptg & 0x1F) | 0x20) : ptg;
        std::size_t size = 0;
        switch (base) {
        case 0x01: // a shared or array formula's anchor
            if (!need(4)) {
                result.unknown = true;
                return result;
            }
            result.isExp = true;
            result.expRow = xlsU16(tokens, at);
            // The anchor is a row word and a column word, of which only the low byte counts.
            result.expColumn = xlsU16(tokens, at + 2) & 0xFF;
            size = 4;
            break;
        case 0x02: // data table
            result.unknown = true;
            return result;
        case 0x17: { // text
            if (!need(2)) {
                result.unknown = true;
                return result;
            }
            const std::size_t chars = static_cast<uint8_t>(tokens[at]);
            // A character count, then a flags byte whose bit 0 means two bytes per character: 5
            // characters with the bit set take 2 + 10 = 12 bytes.
            size = 2 + chars * ((tokens[at + 1] & 0x01) ? 2 : 1);
            break;
        }
        case 0x19: { // attributes; a CHOOSE jump table follows its count
            if (!need(3)) {
                result.unknown = true;
                return result;
            }
            size = 3;
            // Flag 0x04 marks the jump table: a count word of 3 adds (3 + 1) × 2 bytes, 11 in all.
            if (tokens[at] & 0x04)
                size += (static_cast<std::size_t>(xlsU16(tokens, at + 1)) + 1) * 2;
            break;
        }
        // Fixed payload sizes, counted after the id byte.
        case 0x1C: case 0x1D: size = 1; break;
        case 0x1E: size = 2; break;
        case 0x1F: size = 8; break;
        case 0x20: size = 7; break;
        case 0x21: case 0x29: size = 2; break;
        case 0x22: size = 3; break;
        case 0x26: case 0x27: case 0x28: size = 6; break;
        case 0x2A: size = 4; break;
        case 0x2B: size = 8; break;
        case 0x24: case 0x2C: // a cell, absolute or relative to the formula's cell
            if (!need(4)) {
                result.unknown = true;
                return result;
            }
            {
                // Only the relative form (0x2C) applies offsets; a plain 0x24 reference is taken
                // as absolute even with its flags set.
                const Location l = location(xlsU16(tokens, at), xlsU16(tokens, at + 2), base == 0x2C,
                                            baseRow, baseColumn);
                result.areas.push_back(area(l, l));
            }
            size = 4;
            break;
        case 0x25: case 0x2D: // an area
            if (!need(8)) {
                result.unknown = true;
                return result;
            }
            result.areas.push_back(area(location(xlsU16(tokens, at), xlsU16(tokens, at + 4), base == 0x2D,
                                                 baseRow, baseColumn),
                                        location(xlsU16(tokens, at + 2), xlsU16(tokens, at + 6),
                                                 base == 0x2D, baseRow, baseColumn)));
            size = 8;
            break;
        case 0x23: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D:
            // Names and other sheets' references: whatever they read is not followed.
            result.unknown = true;
            // Areas gathered so far stay in the result, but with unknown set the formula may read
            // any cell.
            return result;
        default:
            // Operators carry no payload.
            if (base >= 0x03 && base <= 0x16) { // operators, parentheses, a missing argument
                size = 0;
                break;
            }
            result.unknown = true;
            return result;
        }
        // Catches payloads that run past the end, including fixed sizes and text or jump-table
        // lengths read from the bytes.
        if (!need(size)) {
            result.unknown = true;
            return result;
        }
        at += size;
    }
    return result;
}

std::optional<std::string> xlsStandaloneTokens(std::string_view tokens, int row, int column)
{
    std::string out;
    std::size_t at = 0;
    auto need = [&](std::size_t n) { return at + n <= tokens.size(); };
    // Writes a word little-endian, as the tokens store it.
    auto put = [&](uint16_t value) {
        out.push_back(static_cast<char>(value & 0xFF));
        out.push_back(static_cast<char>(value >> 8));
    };
    auto absolute = [&](uint16_t r, uint16_t columnField) {
        const Location l = location(r, columnField, true, row, column);
        put(static_cast<uint16_t>(l.row));
        // Keeps the two flag bits over the resolved column.
        put(static_cast<uint16_t>((columnField & 0xC000) | l.column));
    };
    // Unlike the walker above, at stays on the id byte, so every need counts it.
    while (at < tokens.size()) {
        const uint8_t ptg = static_cast<uint8_t>(tokens[at]);
        const uint8_t base = ptg >= 0x20 ? static_cast<uint8_t>((ptg & 0x1F) | 0x20) : ptg;
        if (base == 0x2C || base == 0x2D) {
            const std::size_t size = base == 0x2C ? 4 : 8;
            if (!need(1 + size))
                return std::nullopt;
            // Subtracting 0x08 turns 0x2C, 0x4C and 0x6C into 0x24, 0x44 and 0x64, keeping the
            // class.
            out.push_back(static_cast<char>(ptg - 0x08)); // the plain form of the same class
            if (base == 0x2C) {
                absolute(xlsU16(tokens, at + 1), xlsU16(tokens, at + 3));
            } else {
                // An area stores both rows and then both columns, so rows pair with columns four
                // bytes further on.
                const uint16_t firstRow = xlsU16(tokens, at + 1);
                const uint16_t lastRow = xlsU16(tokens, at + 3);
                const uint16_t firstColumn = xlsU16(tokens, at + 5);
                const uint16_t lastColumn = xlsU16(tokens, at + 7);
                const Location first = location(firstRow, firstColumn, true, row, column);
                const Location last = location(lastRow, lastColumn, true, row, column);
                put(static_cast<uint16_t>(first.row));
                put(static_cast<uint16_t>(last.row));
                put(static_cast<uint16_t>((firstColumn & 0xC000) | first.column));
                put(static_cast<uint16_t>((lastColumn & 0xC000) | last.column));
            }
            at += 1 + size;
            continue;
        }
        // Every other token is copied as it is.
        std::size_t size = 0;
        switch (base) {
        case 0x17:
            if (!need(3))
                return std::nullopt;
            size = 2 + static_cast<std::size_t>(static_cast<uint8_t>(tokens[at + 1]))
                * ((tokens[at + 2] & 0x01) ? 2 : 1);
            break;
        case 0x19:
            if (!need(4))
                return std::nullopt;
            size = 3 + ((tokens[at + 1] & 0x04) ? (static_cast<std::size_t>(xlsU16(tokens, at + 2)) + 1) * 2 : 0);
            break;
        case 0x1C: case 0x1D: size = 1; break;
        case 0x1E: size = 2; break;
        case 0x1F: size = 8; break;
        case 0x20: size = 7; break;
        case 0x21: case 0x29: size = 2; break;
        case 0x22: size = 3; break;
        // Plain references are already absolute and are copied unchanged.
        case 0x24: case 0x2A: size = 4; break;
        case 0x25: case 0x2B: size = 8; break;
        case 0x26: case 0x27: case 0x28: size = 6; break;
        default:
            if (base >= 0x03 && base <= 0x16) // operators, parentheses, a missing argument
                break;
            // The anchor 0x01, data tables, names and other sheets' references end the rewrite.
            return std::nullopt; // names, other sheets, anchors and the unknown
        }
        if (!need(1 + size))
            return std::nullopt;
        // Copies the id byte and its payload together.
        out.append(tokens.substr(at, 1 + size));
        at += 1 + size;
    }
    return out;
}

} // namespace quvela::spreadsheet
