// Where an open dialog starts.
#pragma once

#include "common/gbk.h"

namespace quvela {

// The folder of the current roster file when that folder exists, so that a clerk who
// keeps the rosters of a year together finds them at once; else the program folder.
GbkString dialogFolder(const GbkString &currentFile, const GbkString &programDir);

} // namespace quvela
