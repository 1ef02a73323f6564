/*
 * Serves the XJ window's report runs: it pauses and resumes the grid's display, hands pages to the
 * preview window, sends pages to the printer sink and puts the printed status on the window's
 * status line. The window, grid and preview are held through QPointer, so each call checks for
 * null and does nothing for an object that is gone.
 */
#include "xj/ui/xj_window_report_host.h"

#include "preview/form_kampreview.h"
#include "widgets/data_grid.h"

#include <QMainWindow>
#include <QStatusBar>

namespace quvela::xj {

XjWindowReportHost::XjWindowReportHost(QMainWindow &window, RunGate &gate, widgets::DataGrid *grid,
                                       preview::TFormKampreview *previewWindow)
    : m_window(&window)
    , m_gate(gate)
    , m_grid(grid)
    , m_preview(previewWindow)
{
}

void XjWindowReportHost::suspendDisplay()
{
    if (m_grid)
        m_grid->suspend();
}

void XjWindowReportHost::resumeDisplay()
{
    if (m_grid)
        m_grid->resume();
}

void XjWindowReportHost::preview(const report::PageStore &pages)
{
    if (m_preview)
        preview::previewPages(*m_preview, pages);
}

void XjWindowReportHost::print(const report::RenderedPage &page)
{
    m_printer.printJob(page);
}

GbkString XjWindowReportHost::printerName()
{
    return preview::systemPrinterName();
}

void XjWindowReportHost::showPrinted(const GbkString &status)
{
    if (m_window)
        m_window->statusBar()->showMessage(gbk::toQString(status));
}

} // namespace quvela::xj
