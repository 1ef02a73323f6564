// The A1 texts made from the formula tokens of .xls files that LibreOffice and xlwt
// wrote: computed by the formula engine from the cells around them, each gives the
// value LibreOffice computes for the cell when it opens the file.

#include "libreoffice_values.h"
#include "spreadsheet/cell_reference.h"
#include "spreadsheet/xls/compound_file.h"
#include "spreadsheet/formula/formula_engine.h"
#include "spreadsheet/xls/xls_reader.h"
#include "spreadsheet/xls/xls_sheet_editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace quvela::test {
namespace {

using spreadsheet::CellValue;

const std::filesystem::path kFixtures = std::filesystem::path(QUVELA_SOURCE_DIR) / "tests/spreadsheet/xls_fixtures";

struct TextCase
{
    const char *fixture;
    std::size_t minimumComputed; // formulas whose text must be made and computed
};

// A date LibreOffice shows as 2024-02-29, as the serial it stands for (1900 system).
std::optional<double> shownDate(const std::string &text)
{
    // sscanf returns 3 only when the text is a bare date: a character after the day fills tail and
    // makes 4, so "2024-02-29 10:00" is not taken as a date, and "1300" matches one field.
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    // Counting from 1899-12-30 gives the 1900-system serials from March 1900 on: 1900-03-01 gives
    // 61, and 2024-02-29 gives 45351.
    const auto day = std::chrono::sys_days(std::chrono::year(y) / m / d) - std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
    return static_cast<double>(day.count());
}

class XlsFormulaText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(XlsFormulaText, EveryTextComputesWhatLibreOfficeComputes)
{
    // The grid LibreOffice shows is indexed from 0 by row and then by column. When it is absent,
    // the test is skipped rather than failed.
    const auto shown = valuesByLibreOffice(kFixtures / GetParam().fixture);
    if (!shown)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the formula texts are not checked";
    std::ifstream in(kFixtures / GetParam().fixture, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    // The cells come from readXlsFirstSheet over the whole file, and the formula texts from the
    // editor over the Workbook stream alone. value() throws when the container has no such stream.
    const spreadsheet::CompoundFile container(file);
    const std::string stream = container.readStream("Workbook").value();
    const auto cells = spreadsheet::readXlsFirstSheet(std::string_view(file));
    const spreadsheet::XlsSheetEditor editor(stream);

    spreadsheet::FormulaEngine engine;
    // Rows and columns are 1-based here. Empty cells are left out of the engine.
    for (int row = 1; row <= cells->lastRow(); ++row) {
        for (int column = 1; column <= cells->lastColumn(row); ++column) {
            const CellValue value = cells->cell(row, column);
            if (value.type != CellValue::Type::Empty)
                engine.setValue({row, column}, value);
        }
    }
    const auto formulas = editor.formulas();
    // Every formula text reaches the engine before the first evaluate call.
    for (const auto &formula : formulas) {
        if (formula.text)
            engine.setFormula(formula.cell, *formula.text); // no stored result: computed
    }
    std::size_t computed = 0;
    for (const auto &formula : formulas) {
        // Formulas with no text and those the engine cannot evaluate are passed over uncounted.
        // The floor at the end keeps them from being the majority.
        if (!formula.text)
            continue;
        const std::optional<CellValue> value = engine.evaluate(formula.cell);
        if (!value)
            continue;
        ++computed;
        const std::string where = spreadsheet::cellReference(formula.cell.row, formula.cell.column) + " ="
            + *formula.text;
        const std::size_t r = static_cast<std::size_t>(formula.cell.row - 1);
        const std::size_t c = static_cast<std::size_t>(formula.cell.column - 1);
        // A cell beyond the shown grid compares as an empty string.
        std::string text = r < shown->size() && c < (*shown)[r].size() ? (*shown)[r][c] : "";
        switch (value->type) {
        case CellValue::Type::Number: {
            // A shown date is compared as a serial, so "2024-02-29" must equal 45351 exactly.
            if (const auto serial = shownDate(text)) {
                EXPECT_EQ(value->number, *serial) << where << ": " << text;
                break;
            }
            // Thousands separators go first: "1,234.5" becomes "1234.5", which strtod must consume
            // whole.
            text.erase(std::remove(text.begin(), text.end(), ','), text.end());
            char *end = nullptr;
            const double theirs = std::strtod(text.c_str(), &end);
            EXPECT_TRUE(!text.empty() && end == text.c_str() + text.size()) << where << ": " << text;
            // LibreOffice shows the cell's format: half its last place is the tolerance.
            const std::size_t point = text.find('.');
            // The decimals shown set the tolerance: "12.35" has 2 places, giving 0.005 plus 1e-9,
            // and "1300" gives 0.5.
            const int places = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
            EXPECT_NEAR(value->number, theirs, 0.5 * std::pow(10.0, -places) + 1e-9) << where;
            break;
        }
        case CellValue::Type::Boolean: // shown as a word or, under a number format, a digit
            // A boolean result is held in number, nonzero meaning true.
            EXPECT_TRUE(text == (value->number != 0 ? "TRUE" : "FALSE") || text == (value->number != 0 ? "1" : "0"))
                << where << ": " << text;
            break;
        case CellValue::Type::Text:
        case CellValue::Type::Error:
            EXPECT_EQ(value->text, text) << where;
            break;
        case CellValue::Type::Empty:
            EXPECT_EQ(text, "") << where;
            break;
        }
    }
    // The count of computed formulas must reach the fixture's floor, so a reader or engine that
    // gives up on most formulas fails.
    EXPECT_GE(computed, GetParam().minimumComputed);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, XlsFormulaText,
                         ::testing::Values(TextCase{"lo_xj_roster.xls", 75}, TextCase{"lo_formulas.xls", 8},
                                           TextCase{"xlwt_write.xls", 42}),
                         [](const auto &test) {
                             // The test name is the fixture up to its first dot:
                             // "lo_xj_roster.xls" gives "lo_xj_roster".
                             std::string name = test.param.fixture;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace quvela::test
