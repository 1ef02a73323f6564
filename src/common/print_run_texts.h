// What a tool says around a run of forms to a printer, alike in the four tools.
#pragma once

#include "common/gbk.h"

namespace quvela {

// The question asked once before the forms of a run go to the printer.
GbkString printQuestionText(const GbkString &printer, int forms);
// The status line after the run: how many forms went to the printer.
GbkString printedText(const GbkString &printer, int forms);

} // namespace quvela
