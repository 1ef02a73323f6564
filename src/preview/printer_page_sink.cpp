/*
 * Prepares Qt printers for the B5 form and prints each rendered page as a print job of its own.
 * setUpFormPrinter gives the settings applied once to a fresh printer, and setFormSheet gives the
 * sheet that every job applies again. A PrinterPageSink uses a printer handed to it, or makes and
 * sets up its own at the first job.
 */
#include "preview/printer_page_sink.h"

#include "common/errors.h"
#include "report/page_painter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace quvela::preview {

GbkString noPrinterMessage()
{
    return gbk::fromUtf8("没有安装打印机，无法打印。请先在系统中安装打印机并设为默认打印机。");
}

bool printerInstalled()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void setFormSheet(QPrinter &printer)
{
    const report::RenderedPage paper;
    // A default-constructed page supplies the sheet's width and height in millimetres.
    const QPageSize b5(QSizeF(paper.widthMm, paper.heightMm), QPageSize::Millimeter,
                       QStringLiteral("B5 (182 x 257 mm)"), QPageSize::ExactMatch);
    printer.setPageLayout(QPageLayout(b5, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
}

void setUpFormPrinter(QPrinter &printer)
{
    setFormSheet(printer);
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexLongSide);
    printer.setPaperSource(QPrinter::Auto);
    printer.setDocName(QStringLiteral("国家机关事业单位工作人员工资变动审批表"));
}

namespace {

QPrinterInfo systemPrinter()
{
    const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    // Callers check printerInstalled() first, so the list holds at least one printer when the
    // default one is missing.
    return chosen.isNull() ? QPrinterInfo::availablePrinters().constFirst() : chosen;
}

} // namespace

std::unique_ptr<QPrinter> newSystemPrinter()
{
    if (!printerInstalled())
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    return std::make_unique<QPrinter>(systemPrinter(), QPrinter::HighResolution);
}

GbkString systemPrinterName()
{
    if (!printerInstalled())
        throw QuvelaError(noPrinterMessage());
    return gbk::fromQString(systemPrinter().printerName());
}

PrinterPageSink::PrinterPageSink() = default;

PrinterPageSink::PrinterPageSink(QPrinter &printer) : m_printer(&printer)
{
}

PrinterPageSink::~PrinterPageSink() = default;

void PrinterPageSink::printJob(const report::RenderedPage &page)
{
    if (!m_printer) {
        // Without a printer Qt quietly falls back to writing a PDF nobody asked for.
        if (!printerInstalled())
            throw QuvelaError(noPrinterMessage());
        // Made once, the sink's own printer is kept for later jobs.
        m_own = newSystemPrinter();
        setUpFormPrinter(*m_own);
        m_printer = m_own.get();
    }
    // PDF output with no file name, or native output with no printer name, has nowhere to go.
    const bool nowhere = m_printer->outputFormat() == QPrinter::PdfFormat ? m_printer->outputFileName().isEmpty()
                                                                          : m_printer->printerName().isEmpty();
    if (nowhere)
        throw QuvelaError(noPrinterMessage());

    setFormSheet(*m_printer);
    // One painter per page: each form is a job of its own in the printer's queue.
    QPainter painter;
    if (!painter.begin(m_printer))
        throw QuvelaError(gbk::fromQString(QStringLiteral("打印机 %1 无法开始打印。").arg(m_printer->printerName())));
    // The factor is dots per millimetre; at 1200 dpi, for example, it is about 47.2.
    report::paintPage(painter, page, m_printer->resolution() / 25.4);
    if (!painter.end())
        throw QuvelaError(gbk::fromQString(QStringLiteral("打印机 %1 打印失败。").arg(m_printer->printerName())));
}

} // namespace quvela::preview
