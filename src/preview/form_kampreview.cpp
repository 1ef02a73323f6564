/*
 * The preview window stacks a tool bar of zoom, paging, print, set-up, save and close buttons
 * above a PageView, and keeps the page counter and the paging buttons in step with the view's
 * current page. Pages come in through setPageStore; when the view reports pages available, the
 * window goes to page one and syncs the zoom box. The save dialog, printer set-up and printer
 * source are replaceable functions, defaulting to the real dialogs and the system printer. The
 * printer is made once and kept, so set-up choices carry over to every later print. previewPages
 * shows the window and waits in a nested event loop until the window is destroyed.
 */
#include "preview/form_kampreview.h"

#include "common/errors.h"
#include "common/prompts.h"
#include "preview/page_view.h"
#include "preview/printer_page_sink.h"
#include "preview/toolbar_icons.h"
#include "preview/zoom_spin_box.h"
#include "report/pdf_document_writer.h"
#include "report/text_export.h"
#include "widgets/run_buttons.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace quvela::preview {

// Set at the end of each constructor, so it names the window created last; as a QPointer it turns
// null once that window is destroyed.
QPointer<TFormKampreview> FormKampreview;

namespace {

// The bar is fixed at this height, and each button is a fixed square of kButtonSize that fits
// inside it.
constexpr int kToolBarHeight = 30;
constexpr int kButtonSize = 26;

// The default suffix follows the filter picked in the dialog, so a bare name gets PDF under the
// PDF type and TXT under any other.
std::optional<TFormKampreview::SaveChoice> runSaveDialog(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(TFormKampreview::saveFilters());
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(TFormKampreview::saveFilters().indexOf(filter) == TFormKampreview::PdfFile
                                    ? QStringLiteral("PDF")
                                    : QStringLiteral("TXT"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Returns the first chosen file and the index of the chosen filter in saveFilters(); a filter
    // not found there gives -1, which the save step treats as text.
    return TFormKampreview::SaveChoice{dialog.selectedFiles().constFirst(),
                                       static_cast<int>(TFormKampreview::saveFilters().indexOf(dialog.selectedNameFilter()))};
}

// Throws before any dialog appears when no printer is installed, and otherwise returns whether the
// clerk confirmed.
bool runPrinterSetup(QPrinter &printer, QWidget *parent)
{
    if (!printerInstalled())
        throw QuvelaError(noPrinterMessage());
    QPrintDialog dialog(&printer, parent);
    // Turns off the print-to-file option, so the set-up can only choose a real printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    // The set-up only chooses: printing is the tool bar's own button, so the dialog's
    // accept button must not say it prints.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *accept = buttons->button(QDialogButtonBox::Ok))
            accept->setText(QStringLiteral("确定"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog hands the printer the paper it lists (A4 on most printers); the form
    // keeps its own, which the next set-up offers again.
    setFormSheet(printer);
    return accepted;
}

} // namespace

// The flags make a separate top-level window with a title, system menu, maximize and close buttons
// but no minimize hint. The three function members start as the real dialogs and the system
// printer; the setters can replace them.
TFormKampreview::TFormKampreview(Prompts &prompts, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_prompts(prompts)
    , m_saveDialog(runSaveDialog)
    , m_printerSetup(runPrinterSetup)
    , m_printerSource(newSystemPrinter)
{
    // findPreviewWindow looks windows up by this name; closeEvent clears it.
    setObjectName(QString::fromLatin1(kObjectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("打印预览..."));
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    setFont(song);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("PanelToolBar"));
    bar->setFixedHeight(kToolBarHeight);
    bar->setFrameShape(QFrame::StyledPanel);
    buildToolBar(bar);
    column->addWidget(bar);

    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("QRPreview1"));
    column->addWidget(m_view, 1);
    // Each time the view reports pages, QRPreview1PageAvailable resets the window to page one.
    connect(m_view, &PageView::pageAvailable, this, [this] { QRPreview1PageAvailable(); });

    // The keys of every document window: Esc closes it, Ctrl+P prints.
    auto *closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    closeKey->setObjectName(QStringLiteral("closeKey"));
    connect(closeKey, &QShortcut::activated, this, [this] { SpeedButtonCloseClick(); });
    auto *printKey = new QShortcut(QKeySequence::Print, this);
    printKey->setObjectName(QStringLiteral("printKey"));
    // Ctrl+P runs through guarded() just as the print button does, so its errors reach the same
    // error box.
    connect(printKey, &QShortcut::activated, this, [this] { guarded([this] { SpeedButtonPrintClick(); }); });
    // Ties the bar's buttons to m_printRun, so they are greyed while a print run holds the gate.
    widgets::greyButtonsDuringRuns(m_printRun, *bar);

    FormKampreview = this;
}

TFormKampreview::~TFormKampreview() = default;

QStringList TFormKampreview::saveFilters()
{
    return {QStringLiteral("文本文件(*.TXT)"), QStringLiteral("PDF文件(*.PDF)")};
}

// Adds the button to bar->layout(), so the bar must already have its layout; buildToolBar sets one
// before its first call. NoFocus keeps keyboard focus off the tool bar.
QToolButton *TFormKampreview::speedButton(const char *name, const char *hint, int icon, QWidget *bar)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAccessibleName(QString::fromUtf8(hint));
    button->setIcon(toolbarIcon(static_cast<ToolbarIcon>(icon)));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    bar->layout()->addWidget(button);
    return button;
}

void TFormKampreview::buildToolBar(QWidget *bar)
{
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(1);
    // A separator is a 10-pixel gap between button groups.
    const auto separator = [row] { row->addSpacing(10); };

    QToolButton *fit = speedButton("SpeedButtonFit", "满页", int(ToolbarIcon::FitPage), bar);
    QToolButton *same = speedButton("SpeedButtonSame", "100%", int(ToolbarIcon::ActualSize), bar);
    QToolButton *width = speedButton("SpeedButtonWidth", "潢宽", int(ToolbarIcon::FitWidth), bar);

    // The caption runs around the box: the blanks in its middle are where the box sits.
    const QString caption = QStringLiteral("缩放比例        %");
    auto *zoomPanel = new QFrame(bar);
    zoomPanel->setObjectName(QStringLiteral("Panel3"));
    zoomPanel->setAccessibleName(caption);
    auto *zoomRow = new QHBoxLayout(zoomPanel);
    zoomRow->setContentsMargins(6, 0, 6, 0);
    zoomRow->setSpacing(4);
    // The first space-separated field of the caption, "缩放比例", goes before the box; the last field,
    // "%", goes after it at 349.
    zoomRow->addWidget(new QLabel(caption.section(QLatin1Char(' '), 0, 0), zoomPanel));
    m_zoom = new ZoomSpinBox(zoomPanel);
    m_zoom->setObjectName(QStringLiteral("SpinEdit2"));
    m_zoom->setFixedWidth(56);
    zoomRow->addWidget(m_zoom);
    zoomRow->addWidget(new QLabel(caption.section(QLatin1Char(' '), -1), zoomPanel));
    row->addWidget(zoomPanel);
    separator();

    m_first = speedButton("SpeedButtonFirst", "第一页", int(ToolbarIcon::First), bar);
    m_prior = speedButton("SpeedButtonPrior", "上一页", int(ToolbarIcon::Prior), bar);
    // Placeholder text, kept until the first writeCounter call.
    m_counter = new QLabel(QStringLiteral("第页（共页）"), bar);
    m_counter->setObjectName(QStringLiteral("PanelPage"));
    m_counter->setFrameShape(QFrame::Panel);
    m_counter->setFrameShadow(QFrame::Sunken);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setMinimumWidth(130);
    row->addWidget(m_counter);
    m_next = speedButton("SpeedButtonNext", "下一页", int(ToolbarIcon::Next), bar);
    m_last = speedButton("SpeedButtonLast", "最后一页", int(ToolbarIcon::Last), bar);
    separator();

    QToolButton *print = speedButton("SpeedButtonPrint", "打印", int(ToolbarIcon::Print), bar);
    QToolButton *setup = speedButton("SpeedButtonPrintSetup", "打印设置", int(ToolbarIcon::PrintSetup), bar);
    QToolButton *save = speedButton("SpeedButtonSave", "存盘", int(ToolbarIcon::Save), bar);
    separator();
    QToolButton *close = speedButton("SpeedButtonClose", "关闭", int(ToolbarIcon::Close), bar);
    row->addStretch(1);

    // Nothing to page through until pages arrive.
    setPageButtons(false, false);

    // Every change of the box's value sets the view's zoom, including values set from code by the
    // fit, 100% and width buttons.
    connect(m_zoom, &QSpinBox::valueChanged, this, [this](int value) { SpinEdit2Change(value); });
    connect(fit, &QToolButton::clicked, this, [this] { SpeedButtonFitClick(); });
    connect(same, &QToolButton::clicked, this, [this] { SpeedButtonSameClick(); });
    connect(width, &QToolButton::clicked, this, [this] { SpeedButtonWidthClick(); });
    connect(m_first, &QToolButton::clicked, this, [this] { SpeedButtonFirstClick(); });
    connect(m_prior, &QToolButton::clicked, this, [this] { SpeedButtonPriorClick(); });
    connect(m_next, &QToolButton::clicked, this, [this] { SpeedButtonNextClick(); });
    connect(m_last, &QToolButton::clicked, this, [this] { SpeedButtonLastClick(); });
    connect(print, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonPrintClick(); }); });
    connect(setup, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonPrintSetupClick(); }); });
    connect(save, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButtonSaveClick(); }); });
    connect(close, &QToolButton::clicked, this, [this] { SpeedButtonCloseClick(); });
}

void TFormKampreview::setPageStore(report::PageStore pages)
{
    m_view->setPageStore(std::move(pages));
}

void TFormKampreview::showPreview()
{
    // An already shown window keeps its state: only the minimized bit is cleared before it is
    // raised and activated.
    if (isVisible()) {
        if (isMinimized())
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        raise();
        activateWindow();
        return;
    }
    showMaximized();
}

QString TFormKampreview::counterText() const
{
    return m_counter->text();
}

void TFormKampreview::writeCounter()
{
    // For example, page 3 of 10 reads "第 3 页(共 10 页)".
    m_counter->setText(QStringLiteral("第 %1 页(共 %2 页)").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void TFormKampreview::setPageButtons(bool backEnabled, bool forwardEnabled)
{
    m_first->setEnabled(backEnabled);
    m_prior->setEnabled(backEnabled);
    m_next->setEnabled(forwardEnabled);
    m_last->setEnabled(forwardEnabled);
}

void TFormKampreview::guarded(const std::function<void()> &work)
{
    runHandlerShowingErrors(m_prompts, work);
}

void TFormKampreview::SpinEdit2Change(int value)
{
    m_view->setZoom(value);
}

void TFormKampreview::SpeedButtonFitClick()
{
    m_view->setZoom(m_view->fitPageZoom());
    // The box keeps to its range; a fitted zoom beyond it becomes the nearest bound,
    // for the box and, through its change, for the view.
    m_zoom->setValue(m_view->zoom());
}

void TFormKampreview::SpeedButtonSameClick()
{
    m_view->setZoom(100);
    // As with fitting, the box is set from the view's zoom so the two agree.
    m_zoom->setValue(m_view->zoom());
}

void TFormKampreview::SpeedButtonWidthClick()
{
    m_view->setZoom(m_view->fitWidthZoom());
    m_zoom->setValue(m_view->zoom());
}

void TFormKampreview::SpeedButtonFirstClick()
{
    m_view->setCurrentPage(1);
    setPageButtons(false, true);
    writeCounter();
}

void TFormKampreview::SpeedButtonLastClick()
{
    m_view->setCurrentPage(m_view->pageCount());
    setPageButtons(true, false);
    writeCounter();
}

void TFormKampreview::SpeedButtonPriorClick()
{
    // Stepping back always leaves a later page, so forward stays enabled; back turns off on
    // reaching page 1 (from page 2, say).
    m_view->setCurrentPage(m_view->currentPage() - 1);
    writeCounter();
    setPageButtons(m_view->currentPage() > 1, true);
}

void TFormKampreview::SpeedButtonNextClick()
{
    m_view->setCurrentPage(m_view->currentPage() + 1);
    writeCounter();
    // For example, from page 4 of 5 the view moves to page 5, and 5 < 5 fails, so forward turns
    // off.
    setPageButtons(true, m_view->currentPage() < m_view->pageCount());
}

void TFormKampreview::QRPreview1PageAvailable()
{
    m_view->setCurrentPage(1);
    // Forward starts enabled only when there is more than one page; with one page every paging
    // button stays off.
    setPageButtons(false, m_view->pageCount() > 1);
    writeCounter();
    m_zoom->setValue(m_view->zoom());
}

void TFormKampreview::SpeedButtonPrintClick()
{
    const report::PageStore &pages = m_view->pageStore();
    // An empty store prints nothing and takes no printer.
    if (pages.empty())
        return;
    // A double click prints once: the second click finds the run going, or its button grey.
    const RunGate::Pass pass = m_printRun.enter();
    if (!pass)
        return;
    // The sink uses the window's own printer, so the set-up choices apply; each page goes out as
    // its own job.
    PrinterPageSink sink(formPrinter());
    for (const report::RenderedPage &page : pages)
        sink.printJob(page);
}

void TFormKampreview::SpeedButtonPrintSetupClick()
{
    // A cancelled set-up leaves the printer as it was: the dialog changes it only when
    // the clerk confirms.
    m_printerSetup(formPrinter(), this);
}

QPrinter &TFormKampreview::formPrinter()
{
    if (!m_printer) {
        // The printer is stored only after the form settings are applied, so they are applied
        // exactly once for the window's printer.
        std::unique_ptr<QPrinter> printer = m_printerSource();
        setUpFormPrinter(*printer);
        m_printer = std::move(printer);
    }
    return *m_printer;
}

void TFormKampreview::SpeedButtonSaveClick()
{
    const report::PageStore &pages = m_view->pageStore();
    if (pages.empty())
        return;
    // No file is written after a cancel or an empty name.
    const std::optional<SaveChoice> choice = m_saveDialog(this);
    if (!choice || choice->fileName.isEmpty())
        return;
    QString fileName = choice->fileName;
    // A name's own extension wins over the type left selected in the dialog.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // For example, "a.pdf" under the text type gives PDF, "a.txt" under the PDF type gives text,
    // and "a" under the PDF type gives PDF saved as "a.PDF". "a.doc" under the text type is
    // written as text and keeps its name.
    const bool pdf = suffix == QLatin1String("pdf") || (suffix != QLatin1String("txt") && choice->filter == PdfFile);
    if (suffix.isEmpty())
        fileName += pdf ? QStringLiteral(".PDF") : QStringLiteral(".TXT");
    if (pdf)
        report::writePdf(pages, fileName);
    else
        report::writeTextExport(pages, fileName);
}

void TFormKampreview::SpeedButtonCloseClick()
{
    close();
}

// WA_DeleteOnClose destroys the window after this event.
void TFormKampreview::closeEvent(QCloseEvent *event)
{
    // Destruction follows later; from now on the owner must not find this window again.
    setObjectName(QString());
    QWidget::closeEvent(event);
}

TFormKampreview *findPreviewWindow(const QWidget &owner)
{
    // Only the owner's direct children are searched.
    const QList<TFormKampreview *> windows = owner.findChildren<TFormKampreview *>(Qt::FindDirectChildrenOnly);
    for (TFormKampreview *window : windows) {
        // A window being closed has an empty name, so it is never returned here.
        if (window->objectName().compare(QLatin1String(TFormKampreview::kObjectName), Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

void previewPages(TFormKampreview &window, report::PageStore pages)
{
    // Showing the window can process events; if the window is gone afterwards, its destroyed
    // signal has already fired and the loop below would never end.
    QPointer<TFormKampreview> alive(&window);
    window.setPageStore(std::move(pages));
    window.showPreview();
    if (!alive)
        return;
    QEventLoop loop;
    // The loop ends when the window is destroyed, which WA_DeleteOnClose brings about after the
    // window is closed.
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace quvela::preview
