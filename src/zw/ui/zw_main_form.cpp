/*
 * Builds the ZW tool window on the shared roster window and supplies the hooks that window calls.
 * The constructor loads the settings file into the shared zwcs record and shows it in the boxes.
 * makeForms copies the boxes' texts into m_printed for each run and hands ZwForms a reader for the
 * width box. SaveSettings writes the boxes' texts back to the file, and the settings button edits
 * that file in its own dialog.
 */
#include "zw/ui/zw_main_form.h"

#include "common/printed_settings.h"
#include "common/settings_records.h"
#include "widgets/panel_controls.h"
#include "widgets/program_folder.h"
#include "zw/ui/zwpa_form.h"
#include "zw/zw_forms.h"
#include "zw/zw_settings.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The help page is compiled into this library; a static library's resources must be
// registered by name, outside any namespace.
static void registerZwHelp()
{
    Q_INIT_RESOURCE(zw_help);
}

namespace quvela::zw {

// Being a QPointer, it reads as null once the window it points at is destroyed.
QPointer<TZwMainForm> ZwMainForm;

namespace {

// The captions, view names and help page the shared roster window builds itself from; only the
// open dialog's title is converted to GBK here.
roster::RosterWindowTexts zwTexts()
{
    roster::RosterWindowTexts texts;
    texts.objectName = QStringLiteral("ZwMainForm");
    texts.viewName = QStringLiteral("ZwBrowser");
    texts.caption = QStringLiteral("事业单位职务工资变动个人申报表打印工具");
    texts.notice = QStringLiteral("☆☆☆注意：如果上表有数据修改，请务必按 Ctrl+S 保存数据！☆☆☆");
    texts.helpPage = QStringLiteral("qrc:/zw/zw_help.html");
    texts.openTitle = gbk::fromUtf8("打开职务变动工资调整花名册");
    texts.controlPanelWidth = 656;
    return texts;
}

// Registers the help resource as a side effect; it is called in the constructor's base
// initializer, so the resource exists before the base window is built.
GbkString programDir()
{
    registerZwHelp();
    return gbk::fromQString(widgets::programFolder());
}

} // namespace

TZwMainForm::TZwMainForm(Prompts &prompts, QWidget *parent)
    : RosterToolWindow(prompts, zwSettingsFile(programDir()), zwTexts(), parent)
{
    // The shared zwcs record, which TZwPrnForm and ZwForms take by default, gets the folder of the
    // running program.
    zwcs.ProgramDir = gbk::fromQString(widgets::programFolder());
    btnPara = addButton("btnPara", "设置", QRect(591, 39, 46, 25), nullptr);
    // The click runs through guarded, as the settings load below does.
    connect(btnPara, &QPushButton::clicked, this, [this] { guarded([this] { btnParaClick(); }); });

    widgets::setTabChain({btnHelp, edFile(), dtPrint(), edArea(), edWidth(), edStart(), edEnd(), btnClear, btnRead,
                          btnPre, btnPrn, btnPara, btnExit});

    // Runs last, after every box and button exists, because showSettings fills the boxes.
    guarded([this] { LoadSettings(); });
}

void TZwMainForm::LoadSettings()
{
    LoadZwSettings(settingsFile(), zwcs);
    showSettings(zwcs.FileNo, zwcs.PrintDate, zwcs.StartRow, zwcs.EndRow, zwcs.OpinionWidth, zwcs.Issuer);
}

GbkString &TZwMainForm::workbookFile()
{
    return zwcs.WorkbookFile;
}

std::string TZwMainForm::workbookKey() const
{
    return zwKeys().workbook;
}

std::unique_ptr<roster::RosterForms> TZwMainForm::makeForms()
{
    // Each run overwrites this copy of the boxes; the forms hold a reference to it, so it must not
    // change while a run is under way.
    m_printed = printedSettings(zwcs, boxTexts());
    // The width is read from the box at every fill, as it stands then.
    return std::make_unique<ZwForms>(widthReader(), m_printed);
}

void TZwMainForm::SaveSettings()
{
    // Writes the boxes' texts, not zwcs, so zwcs keeps the values loaded at construction.
    SaveZwSettings(settingsFile(), boxTexts());
}

void TZwMainForm::btnParaClick()
{
    // The dialog edits the settings file directly; the boxes are not reloaded here.
    TZwpaForm::edit(settingsFile(), prompts(), this);
}

} // namespace quvela::zw
