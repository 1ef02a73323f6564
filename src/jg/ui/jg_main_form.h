// The JG tool window: the roster workbook above, the settings and the print buttons of the
// duty-change forms below.
#pragma once

#include "common/settings_records.h"
#include "roster_tools/ui/roster_tool_window.h"

#include <QPointer>

namespace quvela::jg {

class TJgMainForm final : public roster::RosterToolWindow
{
    Q_OBJECT

public:
    // Loads jgcs from gwyzwgz.ini in the program folder and shows it in the boxes.
    // prompts must outlive the window.
    explicit TJgMainForm(Prompts &prompts, QWidget *parent = nullptr);

protected:
    GbkString &workbookFile() override;
    std::string workbookKey() const override;
    std::unique_ptr<roster::RosterForms> makeForms() override;
    void SaveSettings() override;

private:
    void FormCreate();
    void placeControls();

    // What the forms of the current run print; they read it until the run ends.
    TJgcs m_printed;
};

} // namespace quvela::jg
