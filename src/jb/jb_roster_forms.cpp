/*
 * Adapts the JB form to the shared roster driver: each flagged row is checked, then printed with
 * the width text and settings this object holds.
 */
#include "jb/jb_roster_forms.h"

#include "jb/jb_form.h"

namespace quvela::jb {

int JbRosterForms::flagColumn() const
{
    return kPrintFlagColumn;
}

std::vector<spreadsheet::CellProblem> JbRosterForms::checkRow(const spreadsheet::SpreadsheetSession &sheet, int row)
{
    return checkJbRow(sheet, row, m_settings);
}

report::RenderedPage JbRosterForms::formPage(const spreadsheet::SpreadsheetSession &sheet, int row)
{
    TJbPrnForm form(sheet, row, m_widthText, m_settings);
    return form.run();
}

} // namespace quvela::jb
