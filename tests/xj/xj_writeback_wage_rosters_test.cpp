// Two 200-row wage rosters with the formulas wage offices use around the XJ columns
// (rounded supplements, lookups into a grade table on another sheet, conditional sums,
// defined names, whole-column sums, numbers joined into text) go
// through import, adjustment and write-back as a clerk takes them. Afterwards every
// result the file stores, on every sheet, is what LibreOffice computes from the written
// figures, and Quvela reads every cell of the roster back.
#include "spreadsheet/spreadsheet_session.h"
#include "xj/xj_adjust.h"
#include "xj/xj_import.h"
#include "xj/xj_program_folder.h"
#include "xj/xj_writeback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace quvela;
using namespace quvela::xj;
using namespace quvela::test;

namespace {

const std::filesystem::path kRosters = std::filesystem::path(QUVELA_SOURCE_DIR) / "tests/xj/wage_rosters";

std::string run(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << command;
        return out;
    }
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

class XjWriteBackWageRoster : public XjProgramFolder, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(XjWriteBackWageRoster, EveryStoredResultIsLibreOfficesAndTheRosterReadsBack)
{
    const auto book = dir / GetParam();
    std::filesystem::copy_file(kRosters / GetParam(), book);
    prompts.fileChoices = {gbk::fromPath(book)};
    ASSERT_TRUE(importRoster(prompts, ini, settings, "7", "206", *table).completed)
        << testing::PrintToString(shownLog());
    ASSERT_TRUE(adjustSalaryGrades(prompts, settings, *table)) << testing::PrintToString(shownLog());
    prompts.shown.clear();
    ASSERT_TRUE(writeBackRoster(prompts, ini, settings, "7", "206", *table));
    EXPECT_EQ(shownLog(), (std::vector<std::string>{"wait: 正在写入数据到excel表，请稍等......",
                                                    "message: OK!!! 数据保存完毕。"}));

    const std::string report = run("/usr/bin/python3 '" + (kRosters / "compare_with_libreoffice.py").string() + "' '"
                                   + book.string() + "'");
    if (report.starts_with("no LibreOffice"))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: stored results not compared";
    EXPECT_NE(report.find(" cells, 0 differ"), std::string::npos) << report;

    spreadsheet::SpreadsheetSession session;
    session.open(book);
    session.bindFirstWorksheet();
    int cells = 0;
    for (int row = 1; row <= session.lastRow(); ++row) {
        for (int column = 1; column <= session.lastColumn(row); ++column) {
            try {
                session.readCellText(row, column);
                ++cells;
            } catch (const QuvelaError &e) {
                ADD_FAILURE() << "row " << row << " column " << column << ": " << gbk::toUtf8(e.message());
            }
        }
    }
    EXPECT_GT(cells, 200 * 36);
    // The written grades are there.
    const auto rows = storedRows();
    int written = 0;
    for (int r = 7; r <= 206; ++r) {
        if (rows.at(static_cast<std::size_t>(r - 7)).sftz == 1) {
            EXPECT_EQ(session.readCellInteger(r, 21), rows.at(static_cast<std::size_t>(r - 7)).xjgz2) << r;
            ++written;
        }
    }
    EXPECT_GT(written, 150);
}

INSTANTIATE_TEST_SUITE_P(Rosters, XjWriteBackWageRoster,
                         ::testing::Values("wage_roster_one.xlsx", "wage_roster_two.xlsx"),
                         [](const ::testing::TestParamInfo<const char *> &param) {
                             std::string name = param.param;
                             name[name.find('.')] = '_';
                             return name.substr(std::string("wage_roster_").size());
                         });

} // namespace
