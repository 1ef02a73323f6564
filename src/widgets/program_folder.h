// The program folder of the windows: where the settings files, the roster table and the
// usage text live (see common/program_folder.h for which folder that is). It is worked
// out from the folder of the executable, unless a test or the screenshot mode points the
// windows at another folder as if the program lay there.
#pragma once

#include <QString>

namespace quvela::widgets {

// Native separators, no trailing separator.
QString programFolder();
// An empty folder restores the folder of the executable.
void setProgramFolderOverride(const QString &folder);

} // namespace quvela::widgets
