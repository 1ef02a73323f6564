// 预览 and 打印 of the ZW window on the example roster: the first flagged row's form in the
// preview window until it is closed, a second 预览 only raising it, and printing without
// a printer.
#include "preview/form_kampreview.h"
#include "preview/page_view.h"
#include "preview/printer_page_sink.h"
#include "common/ini_file.h"
#include "common/settings_records.h"
#include "support/no_printer.h"
#include "support/preview_capture.h"
#include "support/qt_application.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "widgets/program_folder.h"
#include "zw/ui/zw_main_form.h"
#include "widgets/spin_edit.h"
#include "zw/ui/zwpa_form.h"
#include "zw/zw_roster.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

using namespace quvela;
using preview::TFormKampreview;

namespace {

// Each test gets its own temporary program folder and a main window shown on the example roster.
class ZwPreviewWiring : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::ensureApplication<QApplication>(); }

    // zwcs is the settings record shared by the whole process. It is reset here and in TearDown so
    // no test sees another's values. The folder override and the settings are written before the
    // window is made, so the window starts from them.
    void SetUp() override
    {
        zwcs = TZwcs{};
        widgets::setProgramFolderOverride(QString::fromStdString(dir.path().string()));
        IniFile ini(dir / "zwgz.ini");
        ini.writeString(kSettingsSection, "excelFileName", QUVELA_SOURCE_DIR "/examples/zw-roster.xlsx");
        ini.writeString(kSettingsSection, "Start", "7");
        ini.writeString(kSettingsSection, "End", "21");
        window = std::make_unique<zw::TZwMainForm>(prompts);
        window->show();
        // Two rounds of events let the work that FormShow defers finish before the test acts.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the folder override still points at the temporary folder.
        window.reset();
        widgets::setProgramFolderOverride(QString());
        zwcs = TZwcs{};
    }

    // Buttons are found by object name: btnPre, btnPrn, btnPara, btnRead and btnClear.
    void click(const char *name) const { window->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    int previewWindows() const
    {
        // Only direct children count, so this counts the preview windows parented on the main
        // window.
        return static_cast<int>(window->findChildren<TFormKampreview *>(Qt::FindDirectChildrenOnly).size());
    }

    test::TempFolder dir;
    test::ScriptedPrompts prompts;
    std::unique_ptr<zw::TZwMainForm> window;
};

TEST_F(ZwPreviewWiring, PreviewShowsTheFirstFlaggedRowUntilClosedAndASecondPreviewOnlyRaisesIt)
{
    // Rows 7 and 8 of the example roster are not flagged; row 9 is the first that is.
    QPointer<TFormKampreview> seen;
    int windowsAfterSecondPreview = 0;
    int rowWhileShown = 0;
    std::string shownName;
    // handleWindow clicks 预览 and runs the handler while the preview window is open. What the
    // handler records is checked after it returns.
    const bool shown = test::handleWindow<TFormKampreview>(
        "the preview window", [&] { click("btnPre"); },
        [&](TFormKampreview *open) {
            seen = open;
            EXPECT_EQ(open, preview::findPreviewWindow(*window));
            rowWhileShown = window->CurrentRow;
            for (const report::ReportLabel &l : open->pageView()->pageStore().at(0).labels)
                if (l.name == "l_xm")
                    shownName = gbk::toUtf8(l.text);
            // A second 预览 while the first preview is open must not add another preview window.
            click("btnPre");
            windowsAfterSecondPreview = previewWindows();
            open->close();
        });
    ASSERT_TRUE(shown);

    EXPECT_EQ(rowWhileShown, 9);
    EXPECT_EQ(shownName, "钟乐亨");
    EXPECT_EQ(windowsAfterSecondPreview, 1);
    // seen is a QPointer, so it is null here only if the closed preview was deleted.
    EXPECT_FALSE(seen);
    EXPECT_EQ(preview::findPreviewWindow(*window), nullptr);
    // Neither click showed a prompt.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ZwPreviewWiring, TheWidthIsReadFromTheBoxAtEveryForm)
{
    std::string firstLine;
    // A width of 25 leaves 21 bytes for the first line: 根据 (4) + zar(2007)71 (11) + 号文件 (6) = 21.
    window->edWidth()->setText(QStringLiteral("25"));
    const std::optional<report::RenderedPage> page = test::previewedPage([&] { click("btnPre"); });
    ASSERT_TRUE(page);
    for (const report::ReportLabel &l : page->labels)
        if (l.name == "y1")
            firstLine = gbk::toUtf8(l.text);
    EXPECT_EQ(firstLine, "根据zar(2007)71号文件");
}

TEST_F(ZwPreviewWiring, SettingsGiveTheNextFormItsNewColumns)
{
    // Column P lies outside the default map; the clerk moves the name there.
    test::Cells row = test::zwCells(test::examplePerson());
    // Cells are keyed by column number, so key 16 is column P.
    row[16] = std::string("新列姓名");
    test::writeSheet(dir / "zw.xlsx", {{7, row}});
    IniFile ini(dir / "zwgz.ini");
    ini.writeString(kSettingsSection, "excelFileName", gbk::fromPath(dir / "zw.xlsx"));
    ini.writeString(kSettingsSection, "End", "7");
    // A new window is made so that it reads this roster and these settings rather than those from
    // SetUp.
    window = std::make_unique<zw::TZwMainForm>(prompts);
    window->show();
    QApplication::processEvents();

    std::optional<report::RenderedPage> page = test::previewedPage([&] { click("btnPre"); });
    ASSERT_TRUE(page);
    EXPECT_EQ(test::textOf(*page, "l_xm"), "林晓明");

    const bool shown = test::handleWindow<zw::TZwpaForm>(
        "the column dialog", [&] { click("btnPara"); },
        [](zw::TZwpaForm *dialog) {
            // Name is the second item of the map. The 15 shown is stored as 16, so the map starts
            // with the pieces 01, 16 and 03.
            dialog->spin(zw::field::Name)->setValue(15); // shown one less than the column
            dialog->okButton()->click();
        });
    ASSERT_TRUE(shown);
    EXPECT_EQ(gbk::toUtf8(ini.readString(kSettingsSection, "zwRow", GbkString())).substr(0, 6), "011603");

    // The same window, after the dialog, now renders the name from column P.
    page = test::previewedPage([&] { click("btnPre"); });
    ASSERT_TRUE(page);
    EXPECT_EQ(test::textOf(*page, "l_xm"), "新列姓名");
    EXPECT_TRUE(prompts.shown.empty());
}

// "调阅" stores the workbook it shows, and the print runs read the stored one: the new one
// at once, and still after "关闭" has emptied the view.
TEST_F(ZwPreviewWiring, PreviewReadsTheWorkbookLastChosen)
{
    // Writes a one-row roster with the given name in row 7 and returns its path in GBK, as the
    // settings and the file dialog take it.
    const auto rosterOf = [&](const char *file, const char *name) {
        test::writeSheet(dir / file, {{7, test::zwCells(test::with(test::examplePerson(), {{zw::field::Name, std::string(name)}}))}});
        return gbk::fromPath(dir / file);
    };
    IniFile ini(dir / "zwgz.ini");
    ini.writeString(kSettingsSection, "excelFileName", rosterOf("stored.xlsx", "旧册人"));
    ini.writeString(kSettingsSection, "End", "7");
    window = std::make_unique<zw::TZwMainForm>(prompts);
    window->show();
    QApplication::processEvents();
    const auto previewedName = [&] {
        const std::optional<report::RenderedPage> page = test::previewedPage([&] { click("btnPre"); });
        return page ? test::textOf(*page, "l_xm") : std::string("<no preview>");
    };
    EXPECT_EQ(previewedName(), "旧册人");

    // When 调阅 asks for a file, the scripted open dialog answers with chosen.xlsx.
    prompts.fileChoices = {rosterOf("chosen.xlsx", "新册人")};
    click("btnRead");
    EXPECT_EQ(previewedName(), "新册人");
    click("btnClear");
    EXPECT_EQ(previewedName(), "新册人");
    EXPECT_EQ(ini.readString(kSettingsSection, "excelFileName", GbkString()), gbk::fromPath(dir / "chosen.xlsx"));
    // No message or error text was shown along the way.
    EXPECT_TRUE(prompts.textsUtf8().empty());
}

TEST_F(ZwPreviewWiring, PrintWithoutAPrinterShowsTheMessageOnce)
{
    // hidePrinters reports false once this process has already seen a printer; the test then
    // cannot hide one and is skipped.
    if (!test::hidePrinters())
        GTEST_SKIP() << "this process has seen a printer already: run the case on its own, as ctest does";
    click("btnPrn");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, "error");
    EXPECT_EQ(prompts.shown[0].text, preview::noPrinterMessage());
    // The printer is looked for before the first row is taken up, so no form was begun.
    EXPECT_EQ(window->CurrentRow, 0);
}

} // namespace
