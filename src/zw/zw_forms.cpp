/*
 * Fits the ZW form to the shared print driver. prepare parses the column map from the settings,
 * and flagColumn, checkRow and formPage all index that map, so prepare must run before them in
 * each run.
 */
#include "zw/zw_forms.h"

#include "zw/zw_fields.h"
#include "zw/zw_settings.h"

namespace quvela::zw {

ZwForms::ZwForms(TZwPrnForm::WidthText widthText, const TZwcs &settings)
    : m_widthText(std::move(widthText)), m_settings(settings)
{
}

void ZwForms::prepare()
{
    m_zwCol = LoadColumnMap(m_settings);
}

int ZwForms::flagColumn() const
{
    // Field numbers start at 1 and the map at 0; at throws if the map is shorter than the flag's
    // field.
    return m_zwCol.at(field::PrintFlag - 1);
}

std::vector<spreadsheet::CellProblem> ZwForms::checkRow(const spreadsheet::SpreadsheetSession &sheet, int row)
{
    return checkZwRow(sheet, row, m_zwCol);
}

report::RenderedPage ZwForms::formPage(const spreadsheet::SpreadsheetSession &sheet, int row)
{
    TZwPrnForm form(sheet, row, m_zwCol, m_widthText, m_settings);
    return form.run();
}

} // namespace quvela::zw
