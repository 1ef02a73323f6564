// The one failure every reader of a workbook reports, whatever the file's format: kept
// apart from the session so that the format readers below it need not include it.
#pragma once

#include "common/errors.h"

namespace quvela::spreadsheet {

// The workbook could not be opened (missing, not a workbook, damaged, encrypted, too large).
class WorkbookOpenError : public QuvelaError
{
public:
    using QuvelaError::QuvelaError;
};

} // namespace quvela::spreadsheet
