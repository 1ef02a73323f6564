// The no-printer path on a machine whose print queue the printing tests need.
#pragma once

#include <QPrinterInfo>
#include <QtGlobal>

namespace quvela::test {

// Points this process's CUPS client at a scheduler that is not there, so that no printer
// is seen, and says whether that worked. libcups reads the variable once per process:
// when the test runs after another test of the same process looked for printers (a test
// program run whole instead of case by case, as ctest runs it) it may not work, and the
// caller skips with that reason rather than testing the wrong path.
inline bool hidePrinters()
{
    qputenv("CUPS_SERVER", "/nonexistent/quvela-no-scheduler.sock");
    return QPrinterInfo::availablePrinters().isEmpty();
}

} // namespace quvela::test
