// How the XJ tool window serves its form runs: its grid, its preview window, the printer.
#pragma once

#include "preview/printer_page_sink.h"
#include "xj/xj_report_run.h"

#include <QPointer>

class QMainWindow;

namespace quvela::widgets {
class DataGrid;
}

namespace quvela::preview {
class TFormKampreview;
}

namespace quvela::xj {

class XjWindowReportHost final : public XjReportHost
{
public:
    // Either may be null or go away during the run; what is gone is left alone. The
    // window shows the status line; its gate must outlive the host.
    XjWindowReportHost(QMainWindow &window, RunGate &gate, widgets::DataGrid *grid,
                       preview::TFormKampreview *previewWindow);

    void suspendDisplay() override;
    void resumeDisplay() override;
    void preview(const report::PageStore &pages) override;
    void print(const report::RenderedPage &page) override;
    GbkString printerName() override;
    void showPrinted(const GbkString &status) override;
    RunGate *runGate() override { return &m_gate; }

private:
    QPointer<QMainWindow> m_window;
    RunGate &m_gate;
    QPointer<widgets::DataGrid> m_grid;
    QPointer<preview::TFormKampreview> m_preview;
    preview::PrinterPageSink m_printer;
};

} // namespace quvela::xj
