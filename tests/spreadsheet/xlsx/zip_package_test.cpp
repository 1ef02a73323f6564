// The size a package declares for a part sizes a buffer ahead only when a real workbook
// could have written it: a part that inflates out of all proportion gets no hint.
#include "spreadsheet/xlsx/zip_package.h"

#include "support/temp_folder.h"
#include "zip_parts.h"

#include <gtest/gtest.h>

namespace quvela::test {
namespace {

using spreadsheet::ZipPackage;

TEST(ZipPackage, SizeHintOnlyForBelievableParts)
{
    std::string sheet;
    for (int row = 1; row <= 2000; ++row)
        sheet += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\"><v>"
            + std::to_string(row * 7919 % 10007) + "</v></c></row>";
    const std::string run(4u << 20, 'x'); // deflates about a thousand to one

    TempFolder folder;
    writeZip(folder / "book.zip", {{"sheet.xml", sheet}, {"run.xml", run}});
    ZipPackage package(folder / "book.zip");
    EXPECT_EQ(package.sizeHint(*package.find("sheet.xml")), sheet.size());
    EXPECT_EQ(package.sizeHint(*package.find("run.xml")), 0u);
}

} // namespace
} // namespace quvela::test
