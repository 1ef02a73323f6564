// Whether this process still holds a file open. Removing or renaming an open file succeeds
// on Linux, so only the descriptor table shows that a workbook was not let go, which a
// spreadsheet program saving over it on another system would run into.
#pragma once

#include <filesystem>

namespace quvela::test {

// The descriptors of this process that refer to file.
inline int openDescriptors(const std::filesystem::path &file)
{
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
    int held = 0;
    for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
        if (!error && (target == wanted || target == file))
            ++held;
    }
    return held;
}

} // namespace quvela::test
