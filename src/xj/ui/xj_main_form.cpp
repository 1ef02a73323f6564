/*
 * Builds the XJ tool window and wires its buttons to the XJ import, adjustment, write-back and
 * report functions. The constructor loads settings into xjcs, fills the boxes from it, opens the
 * database table and attaches a table source to the grid's paged model, which the destructor
 * detaches again. Each button handler runs through guarded, so a thrown error ends in the error
 * box, and the handlers that need the table get it from requireTable, which raises the opening
 * error again when the database failed to open. Box texts and grid widths are read back for
 * reports and saved on exit.
 */
#include "xj/ui/xj_main_form.h"

#include "common/column_map.h"
#include "common/errors.h"
#include "common/printed_settings.h"
#include "common/prompts.h"
#include "common/settings_records.h"
#include "common/xj_settings.h"
#include "preview/form_kampreview.h"
#include "widgets/data_grid.h"
#include "widgets/digits_only.h"
#include "widgets/panel_controls.h"
#include "widgets/pixel_font.h"
#include "widgets/program_folder.h"
#include "widgets/run_buttons.h"
#include "widgets/tool_strip.h"
#include "widgets/usage_text.h"
#include "xj/ui/para_form.h"
#include "xj/ui/xj_grid_columns.h"
#include "xj/ui/xj_table_source.h"
#include "xj/ui/xj_window_report_host.h"
#include "xj/xj_adjust.h"
#include "xj/xj_import.h"
#include "xj/xj_report_run.h"
#include "xj/xj_table.h"
#include "xj/xj_writeback.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

namespace quvela::xj {

QPointer<TXjMainForm> XjMainForm;

namespace {

// The rightmost button ends at x = 640 + 46 = 686, inside this width.
constexpr int kControlPanelWidth = 712;

// Saving and restoring widths both use this list, so stored width i always belongs to model column
// i + 1.
std::vector<int> gridColumns()
{
    // Grid column i is model column i + 1; model column 0 is the hidden row place.
    std::vector<int> columns;
    for (int i = 0; i < kXjGridColumns; ++i)
        columns.push_back(i + 1);
    return columns;
}

} // namespace

TXjMainForm::TXjMainForm(Prompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_prompts(prompts)
    , m_ini(xjSettingsFile(gbk::fromQString(widgets::programFolder())))
{
    setObjectName(QStringLiteral("XjMainForm"));
    setWindowTitle(QStringLiteral("事业单位薪级工资个人申报表打印工具"));
    setFont(widgets::toolFont());

    // ProgramDir is set before openTable, which builds the database path from it.
    xjcs.ProgramDir = gbk::fromQString(widgets::programFolder());
    buildControls();
    // Settings problems are reported before loading. The load runs under guarded, so a failure
    // shows the error box, and the boxes below are filled from whatever xjcs then holds.
    reportUnreadableSettings(m_prompts, m_ini);
    guarded([this] { LoadXjSettings(m_ini, xjcs); });
    m_edFile->setText(gbk::toQString(xjcs.FileNo));
    m_edArea->setText(gbk::toQString(xjcs.Issuer));
    m_edYear->setText(QString::number(xjcs.Year));
    m_edMonth->setText(QString::number(xjcs.Month));
    m_dtPrint->setDate(xjcs.PrintDate.date());
    m_edStart->setText(QString::number(xjcs.StartRow));
    m_edEnd->setText(QString::number(xjcs.EndRow));

    // When opening fails, m_table stays null and the error is shown once, yet the window is still
    // built.
    openTable();
    // A blank title and left alignment are put first for the hidden model column 0, so titles and
    // alignments line up with model columns.
    m_grid->setColumns(QStringList(QString()) + xjGridTitles(xjcs.Year),
                       [] {
                           std::vector<Qt::Alignment> a{Qt::AlignLeft};
                           for (Qt::Alignment x : xjGridAlignments())
                               a.push_back(x);
                           return a;
                       }());
    m_grid->setColumnHidden(0, true);
    // A stored width text that runs out early (an older or hand-edited file) leaves the
    // remaining columns at their usual widths, not at the view's arbitrary default.
    m_grid->setColumnWidths(gridColumns(), DecodeGridWidths(GbkString(kDefaultGridWidth), kXjGridColumns));
    // The stored widths go on over the defaults; a decode error is shown by guarded, and the
    // defaults stay.
    guarded([this] {
        m_grid->setColumnWidths(gridColumns(), DecodeGridWidths(xjcs.GridWidth, kXjGridColumns));
    });
    // The source reads the table the form owns; declared after m_table, m_source is destroyed
    // before it.
    m_source = std::make_unique<XjTableSource>(m_table.get());
    m_grid->pagedModel()->setSource(m_source.get());
}

TXjMainForm::~TXjMainForm()
{
    // The model reads through the source; detach it before the source and table go.
    m_grid->pagedModel()->setSource(nullptr);
}

void TXjMainForm::buildControls()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_grid = new widgets::DataGrid(central);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    // The column widths were made for the narrow 8-point face of the desktop the tool
    // comes from; a slightly condensed 11-pixel face fits a year-month such as
    // 1960.06 or four Chinese characters into a 48-pixel column.
    QFont gridFont = font();
    gridFont.setPixelSize(11);
    gridFont.setStretch(QFont::SemiCondensed);
    m_grid->setFont(gridFont);
    column->addWidget(m_grid, 1);

    // The strip joins the layout; the boxes and buttons are placed on its fixed-width panel by
    // absolute rectangles.
    const widgets::ToolStrip bottom = widgets::makeToolStrip(central, kControlPanelWidth);
    m_usage = bottom.usage;
    m_usage->setReadOnly(true);
    QWidget *panel = bottom.panel;
    column->addWidget(bottom.strip);
    setCentralWidget(central);

    widgets::panelLabel(nullptr, "文件\n依据 ", 16, 27, panel);
    m_edFile = widgets::panelBox("edFile", QRect(46, 28, 121, 23), panel);
    widgets::panelLabel(nullptr, "制表\n机构 ", 181, 27, panel);
    m_edArea = widgets::panelBox("edArea", QRect(213, 28, 133, 23), panel);
    widgets::panelLabel(nullptr, "调资\n年份 ", 16, 67, panel);
    m_edYear = widgets::panelBox("edYear", QRect(46, 68, 38, 23), panel);
    widgets::panelLabel(nullptr, "补发\n月数  ", 102, 67, panel);
    m_edMonth = widgets::panelBox("edMonth", QRect(129, 68, 38, 23), panel);
    widgets::panelLabel(nullptr, "打印\n日期 ", 181, 64, panel);
    m_dtPrint = widgets::printDateBox(QRect(213, 65, 135, 20), panel);
    widgets::panelLabel(nullptr, "开始\n行号 ", 366, 27, panel);
    m_edStart = widgets::panelBox("edStart", QRect(393, 27, 38, 23), panel);
    m_edStart->setToolTip(QStringLiteral("薪级工资调整表除标题行外欲打印、调整的开始行号，不小于7"));
    widgets::panelLabel(nullptr, "结束\n行号 ", 366, 64, panel);
    m_edEnd = widgets::panelBox("edEnd", QRect(393, 64, 38, 23), panel);
    m_edEnd->setToolTip(QStringLiteral("薪级工资调整表除标题行外欲打印、调整的结束行号，不小于7"));
    for (QLineEdit *digits : {m_edStart, m_edEnd, m_edYear, m_edMonth})
        widgets::makeDigitsOnly(digits);

    QPushButton *btnClear = widgets::panelButton("btnClear", "清空", QRect(463, 27, 46, 25),
                                                 "清空上表显示内容，如果已调整但没回写，请慎用！", panel);
    QPushButton *btnRead = widgets::panelButton("btnRead", "读入", QRect(463, 64, 46, 25),
                                                "从薪级工资调整花名册按左边设定的行号范围读取调资数据到上表中。", panel);
    QPushButton *btnOK = widgets::panelButton("btnOK", "调薪", QRect(519, 27, 46, 25),
                                              "自动按条件调整薪级工资和增资额，即只处理19-21，24-25列。", panel);
    QPushButton *btnWrite = widgets::panelButton("btnWrite", "回写", QRect(519, 64, 46, 25),
                                                 "将调整后的薪级工资、增资即19-21、24-25写回薪级工资调整花名册(Excel\r\n表)。", panel);
    QPushButton *btnPre = widgets::panelButton("btnPre", "预览", QRect(575, 27, 46, 25), nullptr, panel);
    QPushButton *btnPrn = widgets::panelButton("btnPrn", "打印", QRect(575, 64, 46, 25), nullptr, panel);
    QPushButton *btnPara = widgets::panelButton("btnPara", "设置", QRect(640, 27, 46, 25), nullptr, panel);
    QPushButton *btnExit = widgets::panelButton("btnExit", "退出", QRect(640, 64, 46, 24), nullptr, panel);

    // Every button on the panel, 设置 and 退出 included, is greyed while a run of m_runGate goes on;
    // the line and date boxes are not buttons and stay enabled.
    widgets::greyButtonsDuringRuns(m_runGate, *panel);
    // The line that says how many forms went to the printer.
    statusBar()->setSizeGripEnabled(false);

    // Tab order follows this list, not where the controls sit on the panel.
    widgets::setTabChain({m_edFile, m_edYear, m_dtPrint, m_edStart, m_edEnd, btnClear, btnRead, btnOK, btnWrite,
                          btnPre, btnPrn, btnExit, m_edMonth, m_edArea, btnPara});

    // An exception from a handler, requireTable's included, ends in the error box instead of
    // leaving the slot.
    connect(btnClear, &QPushButton::clicked, this, [this] { guarded([this] { btnClearClick(); }); });
    connect(btnRead, &QPushButton::clicked, this, [this] { guarded([this] { btnReadClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(btnWrite, &QPushButton::clicked, this, [this] { guarded([this] { btnWriteClick(); }); });
    connect(btnPre, &QPushButton::clicked, this, [this] { guarded([this] { btnPreClick(); }); });
    connect(btnPrn, &QPushButton::clicked, this, [this] { guarded([this] { btnPrnClick(); }); });
    connect(btnPara, &QPushButton::clicked, this, [this] { guarded([this] { btnParaClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, [this] { guarded([this] { btnExitClick(); }); });
}

void TXjMainForm::openTable()
{
    try {
        // Only QuvelaError is caught; its message is kept so that requireTable can raise it again
        // on later button presses.
        m_table = XjTable::open(gbk::toPath(xjcs.ProgramDir) / "xjgz.db");
    } catch (const QuvelaError &error) {
        m_tableError = error.message();
        m_prompts.showError(m_tableError);
    }
}

XjTable &TXjMainForm::requireTable()
{
    // Example: if xjgz.db could not be opened, each press of 读入 shows the same opening error again
    // through guarded.
    if (!m_table)
        throw QuvelaError(m_tableError);
    return *m_table;
}

void TXjMainForm::guarded(const std::function<void()> &handler)
{
    runHandlerShowingErrors(m_prompts, handler);
}

void TXjMainForm::showEvent(QShowEvent *event)
{
    // The usage text is loaded again on every show, not only the first.
    widgets::loadUsageText(*m_usage);
    QMainWindow::showEvent(event);
}

void TXjMainForm::refreshGrid()
{
    m_grid->refresh();
}

XjBoxTexts TXjMainForm::boxTexts() const
{
    XjBoxTexts texts;
    texts.file = gbk::fromQString(m_edFile->text());
    texts.area = gbk::fromQString(m_edArea->text());
    texts.year = gbk::fromQString(m_edYear->text());
    texts.month = gbk::fromQString(m_edMonth->text());
    texts.start = gbk::fromQString(m_edStart->text());
    texts.end = gbk::fromQString(m_edEnd->text());
    // The print date is taken at midnight; none of the texts are checked here.
    texts.printDate = QDateTime(m_dtPrint->date(), QTime(0, 0));
    return texts;
}

std::vector<int> TXjMainForm::gridWidths() const
{
    return m_grid->columnWidths(gridColumns());
}

void TXjMainForm::btnClearClick()
{
    // The table is required first, so without a database the error shows and no question is asked.
    XjTable &table = requireTable();
    if (m_prompts.askYesNo(gbk::fromUtf8("是否清除上表显示调资数据？"), gbk::fromUtf8("薪级调整"),
                           MessageIcon::Information)
        != Answer::Yes)
        return;
    table.clear();
    // The grid is refreshed after the clear so that it stops showing the removed rows.
    refreshGrid();
}

void TXjMainForm::btnReadClick()
{
    XjTable &table = requireTable();
    ImportResult result;
    {
        // The grid must not read a table that is being replaced under it.
        widgets::GridFreeze freeze(*m_grid);
        result = importRoster(m_prompts, m_ini, xjcs, gbk::fromQString(m_edStart->text()),
                              gbk::fromQString(m_edEnd->text()), table);
    }
    // The import names the range box at fault, and focus moves there so the user can correct it.
    if (result.focus == RangeBox::Start)
        m_edStart->setFocus();
    else if (result.focus == RangeBox::End)
        m_edEnd->setFocus();
    // The grid scrolls to the top whatever the import's outcome.
    m_grid->scrollToTop();
}

void TXjMainForm::btnOKClick()
{
    XjTable &table = requireTable();
    {
        // Rows are updated in place during the adjustment, so the grid stays frozen until it ends.
        widgets::GridFreeze freeze(*m_grid);
        adjustSalaryGrades(m_prompts, xjcs, table);
    }
    m_grid->scrollToTop();
}

void TXjMainForm::btnWriteClick()
{
    // Write-back only reads the table.
    const XjTable &table = requireTable();
    writeBackRoster(m_prompts, m_ini, xjcs, gbk::fromQString(m_edStart->text()), gbk::fromQString(m_edEnd->text()),
                    table);
    m_grid->scrollToTop();
}

void TXjMainForm::btnPreClick()
{
    // While this window's preview is open, a further 预览 only brings it forward.
    if (preview::TFormKampreview *open = preview::findPreviewWindow(*this)) {
        open->showPreview();
        return;
    }
    XjTable &table = requireTable();
    // The form is the preview window's Qt parent until the window is deleted below.
    auto *window = new preview::TFormKampreview(m_prompts, this);
    XjWindowReportHost host(*this, m_runGate, m_grid, window);
    // Without a form the window stays hidden; gone, it cannot stand in for the preview
    // of the next 预览 once the rows are there.
    if (RunAdjustedFormReport(ReportMode::Preview, table, host, m_prompts, printedSettings(xjcs, boxTexts())) == 0)
        delete window;
}

void TXjMainForm::btnPrnClick()
{
    XjTable &table = requireTable();
    // With no preview window, the host's preview call does nothing, and pages go to the printer
    // sink.
    XjWindowReportHost host(*this, m_runGate, m_grid, nullptr);
    // The last print count is cleared first, so the status line shows only this run's result.
    statusBar()->clearMessage();
    RunAdjustedFormReport(ReportMode::Print, table, host, m_prompts, printedSettings(xjcs, boxTexts()));
}

void TXjMainForm::btnParaClick()
{
    TParaForm::edit(m_ini, m_prompts, this);
}

void TXjMainForm::btnExitClick()
{
    // If saving throws, close is never reached: guarded shows the error and the window stays open.
    SaveXjSettings(m_ini, boxTexts(), gridWidths());
    close();
}

} // namespace quvela::xj
