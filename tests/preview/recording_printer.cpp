/*
 * Gives the tests a QPrinter that sends nothing anywhere and instead appends one RecordedJob per
 * print job to a vector the caller owns. RecordingPrinter installs two engines with setEngines:
 * Engine keeps every print-engine property that QPrinter's setters store, and Painting reads those
 * properties back when a job begins. Painting::begin pushes a new job with the printer's settings
 * at that moment and a count of one page. Engine::newPage adds to that job's page count, and
 * drawTextItem adds each drawn text run to it. Both engines hold a reference to the caller's
 * vector, so the vector must outlive the printer.
 */
#include "recording_printer.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QVariant>

namespace quvela::test {

class RecordingPrinter::Engine final : public QPrintEngine
{
public:
    explicit Engine(std::vector<RecordedJob> &jobs) : m_jobs(jobs) {}
    // QPrinter's setters land here, so the copies, duplex, tray and layout chosen in a set-up are
    // what Painting::begin later reads back.
    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override { m_properties[key] = value; }
    QVariant property(PrintEnginePropertyKey key) const override { return m_properties.value(key); }
    // A job that asks for another sheet shows it in its page count.
    bool newPage() override
    {
        // A newPage before any job has begun has no job to count against, so it is ignored.
        if (!m_jobs.empty())
            ++m_jobs.back().pages;
        return true;
    }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        // This matches PPK_Resolution. For example, a B5 page 182 mm wide gives int(182 / 25.4 *
        // 600) = 4299 device pixels.
        const int dpi = 600;
        const QRectF mm = pageLayout().fullRect(QPageLayout::Millimeter);
        switch (metric) {
        case QPaintDevice::PdmWidth: return int(mm.width() / 25.4 * dpi);
        case QPaintDevice::PdmHeight: return int(mm.height() / 25.4 * dpi);
        case QPaintDevice::PdmWidthMM: return int(mm.width());
        case QPaintDevice::PdmHeightMM: return int(mm.height());
        case QPaintDevice::PdmNumColors: return 1 << 24;
        case QPaintDevice::PdmDepth: return 24;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        // Every other metric, including the dpi metrics, reports 600.
        default: return dpi;
        }
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }

    // The page layout is kept as a QVariant property; this unwraps it for metric() and for job
    // records.
    QPageLayout pageLayout() const { return property(PPK_QPageLayout).value<QPageLayout>(); }

private:
    std::vector<RecordedJob> &m_jobs;
    // These are starting values only. Any QPrinter setter that reaches setProperty replaces them.
    QMap<PrintEnginePropertyKey, QVariant> m_properties{
        {PPK_OutputFileName, QStringLiteral("recorder")},
        {PPK_PrinterName, QStringLiteral("recorder")},
        {PPK_CopyCount, 1},
        {PPK_Resolution, 600},
        {PPK_QPageLayout, QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}))},
    };
};

class RecordingPrinter::Painting final : public QPaintEngine
{
public:
    Painting(Engine &engine, std::vector<RecordedJob> &jobs)
        : QPaintEngine(QPaintEngine::AllFeatures), m_engine(engine), m_jobs(jobs)
    {
    }

    bool begin(QPaintDevice *) override
    {
        // The job's settings are a snapshot taken when painting starts, so changes made after
        // begin do not reach this job. Pages starts at 1 because the first sheet needs no newPage.
        RecordedJob job;
        job.copies = m_engine.property(QPrintEngine::PPK_CopyCount).toInt();
        job.duplex = QPrinter::DuplexMode(m_engine.property(QPrintEngine::PPK_Duplex).toInt());
        job.paperSource = QPrinter::PaperSource(m_engine.property(QPrintEngine::PPK_PaperSource).toInt());
        job.layout = m_engine.pageLayout();
        job.fullPage = m_engine.property(QPrintEngine::PPK_FullPage).toBool();
        job.pages = 1;
        m_jobs.push_back(job);
        return true;
    }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    // This adds to the latest job and relies on begin having pushed one first.
    void drawTextItem(const QPointF &, const QTextItem &item) override { m_jobs.back().texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

private:
    Engine &m_engine;
    std::vector<RecordedJob> &m_jobs;
};

RecordingPrinter::RecordingPrinter(std::vector<RecordedJob> &jobs)
    : QPrinter(QPrinter::HighResolution)
    , m_engine(std::make_unique<Engine>(jobs))
    , m_painting(std::make_unique<Painting>(*m_engine, jobs))
{
    // QPrinter does not take ownership of the engines it is given; the unique_ptr members keep
    // them alive for the printer's lifetime.
    setEngines(m_engine.get(), m_painting.get());
}

// The destructor is defined here, where Engine and Painting are complete types, so the unique_ptr
// members can destroy them.
RecordingPrinter::~RecordingPrinter() = default;

} // namespace quvela::test
