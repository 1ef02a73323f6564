// What a write into a roster asks before it starts: the file may be written, no other
// write of it is running, and no spreadsheet program holds it unbeknown to the clerk.
#pragma once

#include "common/prompts.h"
#include "spreadsheet/roster_lock.h"

#include <filesystem>
#include <memory>

namespace quvela::spreadsheet {

// True when the write may go ahead; lock then holds the roster until it is released
// after the save (it stays empty for a name that is no file: opening reports that).
// False, with the reason shown, for a read-only roster, a roster another write of
// Quvela is saving (naming who), or when the clerk, told that another program has the
// roster open, cancels. Throws QuvelaError when no lock can be made beside the roster.
bool beginRosterWrite(Prompts &prompts, const std::filesystem::path &workbook,
                      std::unique_ptr<RosterWriteLock> &lock);

} // namespace quvela::spreadsheet
