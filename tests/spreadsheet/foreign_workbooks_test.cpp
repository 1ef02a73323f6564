// Workbooks as other producers leave them, which the spreadsheet programs, openpyxl and
// xlrd open: they are read, written into and read back like our own.

#include "common/gbk.h"
#include "session_reading.h"
#include "support/temp_folder.h"
#include "zip_parts.h"

#include <gtest/gtest.h>

namespace quvela::test {
namespace {

const std::filesystem::path kSource(QUVELA_SOURCE_DIR);

struct ForeignCase
{
    const char *file; // below tests/spreadsheet
    int row;          // a cell holding text before the write
    const char *text;
};

class ForeignWorkbook : public ::testing::TestWithParam<ForeignCase>
{
};

TEST_P(ForeignWorkbook, IsReadWrittenAndReadBack)
{
    const ForeignCase &c = GetParam();
    TempFolder dir;
    const auto book = dir / ("roster" + std::filesystem::path(c.file).extension().string());
    std::filesystem::copy_file(kSource / "tests/spreadsheet" / c.file, book);
    {
        auto session = openWorkbook(book);
        EXPECT_EQ(cellUtf8(*session, c.row, 1), c.text);
        session->writeCellInteger(c.row + 1, 3, 4321);
        session->closeWithSave();
    }
    auto session = openWorkbook(book);
    EXPECT_EQ(cellUtf8(*session, c.row, 1), c.text);
    EXPECT_EQ(cellUtf8(*session, c.row + 1, 3), "4321");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignWorkbook,
    ::testing::Values(ForeignCase{"hostile/opens_zip_data_descriptor.xlsx", 1, "ok"},
                      ForeignCase{"hostile/opens_zip_local_zip64_field.xlsx", 1, "ok"},
                      ForeignCase{"hostile/opens_xml_utf16.xlsx", 1, "ok"},
                      ForeignCase{"xls_fixtures/foreign_short_last_sector.xls", 2, "职员1"},
                      ForeignCase{"xls_fixtures/foreign_formula_0406.xls", 1, "姓名"}),
    [](const ::testing::TestParamInfo<ForeignCase> &param) {
        const std::string name = std::filesystem::path(param.param.file).stem().string();
        return name.substr(name.find('_') + 1);
    });

// A part decoded from UTF-16 and rewritten is UTF-8 and says so; the parts not rewritten
// are carried over as they were.
TEST(ForeignWorkbookUtf16, TheRewrittenSheetIsUtf8AndDeclaredSo)
{
    TempFolder dir;
    const auto book = dir / "roster.xlsx";
    std::filesystem::copy_file(kSource / "tests/spreadsheet/hostile/opens_xml_utf16.xlsx", book);
    auto session = openWorkbook(book);
    session->writeCellInteger(2, 2, 7);
    session->closeWithSave();
    const auto parts = readZip(book);
    const std::string &sheet = partData(parts, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << sheet.substr(0, 60);
    EXPECT_NE(cellXml(sheet, "B2").find("<v>7</v>"), std::string::npos) << sheet;
    EXPECT_TRUE(partData(parts, "_rels/.rels").starts_with("\xFF\xFE"));
}

} // namespace
} // namespace quvela::test
