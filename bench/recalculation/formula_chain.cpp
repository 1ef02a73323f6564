// Times a write-back into the head of a formula chain of N cells (A1 a number, A2 =A1+1,
// ... down column A) and prints the time of the open, write and save, and the peak
// memory of the process. Its workbook is made with libxlsxwriter in a temporary folder.
#include "common/gbk.h"
#include "spreadsheet/spreadsheet_session.h"

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool makeChain(const std::filesystem::path &file, int cells)
{
    lxw_workbook *book = workbook_new(file.string().c_str());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "名册");
    worksheet_write_number(sheet, 0, 0, 1, nullptr);
    for (int row = 1; row < cells; ++row) {
        // The result a spreadsheet program would have saved.
        const std::string formula = "=A" + std::to_string(row) + "+1";
        worksheet_write_formula_num(sheet, static_cast<lxw_row_t>(row), 0, formula.c_str(), nullptr, row + 1);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    const int cells = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (cells < 2 || cells > 1048576) {
        std::fprintf(stderr, "usage: %s [CELLS: 2 to 1048576]\n", argv[0]);
        return 2;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("quvela-chain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "chain.xlsx";
    if (!makeChain(file, cells)) {
        std::fprintf(stderr, "libxlsxwriter could not write %s\n", file.c_str());
        return 1;
    }
    const long before = peakMegabytes();
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
        quvela::spreadsheet::SpreadsheetSession session;
        session.open(file);
        session.bindFirstWorksheet();
        session.writeCellInteger(1, 1, 1000);
        session.closeWithSave();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        quvela::spreadsheet::SpreadsheetSession check;
        check.open(file);
        check.bindFirstWorksheet();
        const std::string last = quvela::gbk::toUtf8(check.readCellText(cells, 1));
        check.end();
        std::printf("formula chain of %d cells: write-back %.2f s, peak memory %ld MB (%ld MB before the open); "
                    "last cell %s (expected %d)\n",
                    cells, seconds, peakMegabytes(), before, last.c_str(), 1000 + cells - 1);
        status = last == std::to_string(1000 + cells - 1) ? 0 : 1;
    } catch (const quvela::QuvelaError &e) {
        std::fprintf(stderr, "%s\n", quvela::gbk::toUtf8(e.message()).c_str());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
