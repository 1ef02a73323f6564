/*
 * Chooses where an open dialog starts: the current file's folder when it exists, otherwise the
 * program folder, which also covers empty names and filesystem errors.
 */
#include "common/dialog_folder.h"

#include <filesystem>
#include <system_error>

namespace quvela {

GbkString dialogFolder(const GbkString &currentFile, const GbkString &programDir)
{
    if (currentFile.empty())
        return programDir;
    const std::filesystem::path folder = gbk::toPath(currentFile).parent_path();
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return programDir;
    return gbk::fromPath(folder);
}

} // namespace quvela
