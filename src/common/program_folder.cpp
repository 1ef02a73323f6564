#include "common/program_folder.h"

#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace quvela {
namespace {

namespace fs = std::filesystem;

const fs::path &usageNotesName()
{
    static const fs::path name(u8"使用说明.txt");
    return name;
}

std::string probeSuffix()
{
    std::random_device rd;
    return std::to_string(rd()) + std::to_string(rd());
}

// The shipped notes into a data folder just made; they appear whole or not at all.
void provideUsageNotes(const fs::path &executableFolder, const fs::path &dataFolder)
{
    std::error_code ec;
    const fs::path target = dataFolder / usageNotesName();
    // Anything of that name, or a name that cannot be looked at, is left alone.
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found)
        return;
    const fs::path shipped = sharedFilesFolder(executableFolder) / usageNotesName();
    if (!fs::is_regular_file(shipped, ec))
        return;
    const fs::path part = dataFolder / (".usage-notes-" + probeSuffix() + ".part");
    if (!fs::copy_file(shipped, part, ec) || ec) {
        fs::remove(part, ec);
        return;
    }
    fs::rename(part, target, ec);
    if (ec)
        fs::remove(part, ec);
}

} // namespace

bool canCreateFilesIn(const fs::path &folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    const fs::path probe = folder / (".quvela-write-probe-" + probeSuffix());
    bool made = false;
    {
        // Exclusive creation: an existing file of that name is never truncated.
#ifdef _WIN32
        std::FILE *file = _wfopen(probe.c_str(), L"wx");
#else
        std::FILE *file = std::fopen(probe.c_str(), "wx");
#endif
        if (file) {
            made = true;
            std::fclose(file);
        }
    }
    if (made)
        fs::remove(probe, ec);
    return made;
}

fs::path clerkDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#ifdef _WIN32
    return fs::path(folder.toStdWString());
#else
    return fs::path(folder.toStdString());
#endif
}

fs::path sharedFilesFolder(const fs::path &executableFolder)
{
    return executableFolder.parent_path() / "share" / "quvela";
}

fs::path programFolderFor(const fs::path &executableFolder, const fs::path &dataFolder)
{
    if (canCreateFilesIn(executableFolder) || dataFolder.empty())
        return executableFolder;
    std::error_code ec;
    // The notes come with the folder, at the first start only: notes the clerk has
    // deleted since stay deleted.
    if (fs::create_directories(dataFolder, ec) && !ec)
        provideUsageNotes(executableFolder, dataFolder);
    return dataFolder;
}

fs::path programFolderFor(const fs::path &executableFolder)
{
    return programFolderFor(executableFolder, clerkDataFolder());
}

} // namespace quvela
