/*
 * Serves one window's print runs: it raises an open preview, writes the row being made into the
 * window's CurrentRow, opens a new preview for the pages, hands a page to the printer sink and
 * posts status text. Calls that touch the window or CurrentRow first check the QPointer, so they
 * do nothing once the window has been closed during a preview. print and printerName never touch
 * the window, so they run whether it lives or not.
 */
#include "roster_tools/ui/roster_window_report_host.h"

#include "preview/form_kampreview.h"
#include "preview/printer_page_sink.h"

#include <QMainWindow>
#include <QStatusBar>

namespace quvela::roster {

RosterWindowReportHost::RosterWindowReportHost(QMainWindow &window, Prompts &prompts, int &currentRow,
                                               RunGate &gate)
    : m_window(&window)
    , m_prompts(prompts)
    , m_currentRow(currentRow)
    , m_gate(gate)
{
}

bool RosterWindowReportHost::raiseOpenPreview()
{
    if (!m_window)
        return false;
    preview::TFormKampreview *open = preview::findPreviewWindow(*m_window);
    if (!open)
        return false;
    open->showPreview();
    return true;
}

void RosterWindowReportHost::setCurrentRow(int row)
{
    // currentRow is a member of the window, so it is written only while the window is alive.
    if (m_window)
        m_currentRow = row;
}

void RosterWindowReportHost::preview(const report::PageStore &pages)
{
    if (!m_window)
        return;
    // The new preview gets the window as its parent; the check above makes sure that parent still
    // exists.
    auto *window = new preview::TFormKampreview(m_prompts, m_window.data());
    preview::previewPages(*window, pages);
}

void RosterWindowReportHost::print(const report::RenderedPage &page)
{
    m_printer.printJob(page);
}

void RosterWindowReportHost::nothingFlagged(const GbkString &status)
{
    if (m_window)
        m_window->statusBar()->showMessage(gbk::toQString(status));
}

GbkString RosterWindowReportHost::printerName()
{
    return preview::systemPrinterName();
}

void RosterWindowReportHost::showPrinted(const GbkString &status)
{
    if (m_window)
        m_window->statusBar()->showMessage(gbk::toQString(status));
}

} // namespace quvela::roster
