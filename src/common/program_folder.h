// Which folder plays the program folder's part: where the settings files, the roster
// table xjgz.db and the usage notes live, where open dialogs start and which default
// workbook the XJ tool names.
//
// A copy the clerk unpacked or built keeps all of it beside the program. An installed
// copy lies in a folder the clerk cannot write (/usr/bin, Program Files); there the
// clerk's own data folder takes that part, so nothing the clerk saves is lost and
// upgrading or removing the package never touches it.
#pragma once

#include <filesystem>

namespace quvela {

// Whether a file can be made in folder. Asked by making one, so that permission bits,
// access lists, a read-only mount and the file-system identity of the thread all count.
bool canCreateFilesIn(const std::filesystem::path &folder);

// The platform's per-user application data folder (~/.local/share/Quvela,
// %APPDATA%\Quvela). Needs the application object and its name.
std::filesystem::path clerkDataFolder();

// Where an installed copy keeps what it ships for the clerk: <prefix>/share/quvela beside
// <prefix>/bin.
std::filesystem::path sharedFilesFolder(const std::filesystem::path &executableFolder);

// The program folder of a copy whose executable lies in executableFolder: that folder
// while files can be made in it, otherwise dataFolder, which is made when missing and
// then given a copy of the shipped usage notes. A data folder that cannot be made is still
// answered: the first file written there reports why.
std::filesystem::path programFolderFor(const std::filesystem::path &executableFolder,
                                       const std::filesystem::path &dataFolder);

// programFolderFor with the clerk's data folder.
std::filesystem::path programFolderFor(const std::filesystem::path &executableFolder);

} // namespace quvela
