#include "spreadsheet/atomic_file_replace.h"

#include "common/errors.h"
#include "common/gbk.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quvela::spreadsheet {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void saveFailed(const std::string &why)
{
    throw QuvelaError(gbk::fromUtf8("保存工作簿失败（" + why + "），原文件未被修改。"));
}

// The reason a clerk can act on; the system's own text for the rare rest.
std::string ioReason(const std::error_code &error)
{
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large)
        return "磁盘已满";
#ifdef EDQUOT
    if (error.value() == EDQUOT && error.category() == std::generic_category())
        return "磁盘已满";
#endif
    if (error == std::errc::read_only_file_system)
        return "磁盘只读";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "没有写入权限";
    return error.message();
}

std::string ioReason(int error)
{
    return ioReason(std::error_code(error, std::generic_category()));
}

#ifndef _WIN32
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closing reports a write the system deferred.
    int release()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// errno of the failure, 0 when the data reached the disk.
int syncPath(const fs::path &path, bool directory)
{
    Descriptor fd(::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY));
    if (fd.get() < 0)
        return errno;
    return ::fsync(fd.get()) == 0 ? 0 : errno;
}
#endif

// Overwrites target's content with temporary's, keeping target the same file. The
// space is reserved first, so that a full disk stops the save before the first byte of
// the original changes.
void overwriteInPlace(const fs::path &temporary, const fs::path &target)
{
    // Until the first byte is written the original is whole and the temporary goes.
    const auto refuse = [&](const std::string &why) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        saveFailed(why);
    };
    std::ifstream in(temporary, std::ios::binary);
    if (!in)
        refuse("无法读取临时文件");
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad())
        refuse("无法读取临时文件");
#ifndef _WIN32
    Descriptor fd(::open(target.c_str(), O_WRONLY));
    if (fd.get() < 0)
        refuse(ioReason(errno));
    // The size stays as it is: a run killed before the first write leaves the original
    // as it was, not lengthened by zeros.
    const auto length = static_cast<off_t>(std::max<std::size_t>(bytes.size(), 1));
    if (::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        refuse(ioReason(errno));
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd.get()) != 0)
        error = errno;
    if (fd.release() != 0 && error == 0)
        error = errno;
    if (error != 0) {
        // The original is no longer whole; the verified new content stays beside it.
        throw QuvelaError(gbk::fromUtf8("保存工作簿失败（" + ioReason(error) + "）。工作簿可能已损坏，完整的新内容保存在 ")
                          + gbk::fromPath(temporary));
    }
#else
    {
        std::fstream out(target, std::ios::binary | std::ios::in | std::ios::out);
        if (!out)
            refuse("无法打开原文件");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        std::error_code error;
        if (out)
            fs::resize_file(target, bytes.size(), error);
        if (!out || error)
            throw QuvelaError(gbk::fromUtf8("保存工作簿失败。工作簿可能已损坏，完整的新内容保存在 ")
                              + gbk::fromPath(temporary));
    }
#endif
    std::error_code ignored;
    fs::remove(temporary, ignored);
}

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::string writeFailureReason(int error)
{
    return ioReason(error);
}

bool isReadOnlyFile(const fs::path &file)
{
    std::error_code error;
    const fs::perms permissions = fs::status(file, error).permissions();
    if (error)
        return false; // a missing file is not refused here; opening it reports that
    // On Windows the read-only attribute shows as a file without write permissions.
    if ((permissions & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none)
        return true;
#ifndef _WIN32
    return ::access(file.c_str(), W_OK) != 0 && errno == EACCES;
#else
    return false;
#endif
}

std::string readOnlyMessageUtf8(const fs::path &file)
{
    return "工作簿 " + gbk::toUtf8(gbk::fromPath(file.filename()))
        + " 是只读文件，没有写入。请取消文件的只读属性后再试。";
}

bool isLeftoverTemporary(const fs::path &target, const fs::path &candidate)
{
    const std::string prefix = "." + target.filename().string() + ".";
    std::string name = candidate.filename().string();
    if (!name.starts_with(prefix))
        return false;
    name.erase(0, prefix.size());
    const std::size_t tmp = name.find(".tmp");
    if (tmp == std::string::npos || !allDigits(std::string_view(name).substr(0, tmp)))
        return false;
    const std::string_view rest = std::string_view(name).substr(tmp + 4);
    // The zip writer adds six letters or digits to the name it is given.
    if (rest.empty())
        return true;
    if (rest.size() != 7 || rest[0] != '.')
        return false;
    for (char c : rest.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

fs::path prepareSave(const fs::path &target)
{
    fs::path file = target;
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        file = fs::canonical(target, error);
        if (error)
            saveFailed("链接指向的文件不存在");
    }
    if (isReadOnlyFile(file))
        throw QuvelaError(gbk::fromUtf8(readOnlyMessageUtf8(file)));

    // Only regular files of exactly those names: a link or folder of such a name is
    // somebody else's, and so is everything else in the folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (isLeftoverTemporary(file, entry->path()) && entry->is_regular_file(error) && !entry->is_symlink(error))
            leftovers.push_back(entry->path());
    for (const fs::path &leftover : leftovers)
        fs::remove(leftover, error);
    return file;
}

fs::path temporarySibling(const fs::path &target)
{
    std::random_device device;
    std::mt19937_64 random(device());
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = folder
            / ("." + target.filename().string() + "." + std::to_string(random() % 1000000000) + ".tmp");
        std::error_code error;
        if (!fs::exists(candidate, error) && !error)
            return candidate;
    }
    throw QuvelaError(gbk::fromUtf8("无法在工作簿所在文件夹中创建临时文件。"));
}

void replaceFile(const fs::path &temporary, const fs::path &target)
{
    auto fail = [&](const std::string &why) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw QuvelaError(gbk::fromUtf8("保存工作簿失败（" + why
                                        + "），原文件未被修改。请确认文件没有被其他程序打开。"));
    };
    bool inPlace = false;
    std::error_code error;
    if (fs::hard_link_count(target, error) > 1 && !error)
        inPlace = true;
#ifndef _WIN32
    if (const int synced = syncPath(temporary, false); synced != 0)
        fail(ioReason(synced));
    struct stat original {};
    if (!inPlace && ::stat(target.c_str(), &original) == 0) {
        // chmod after chown: a change of owner clears the set-id bits.
        if (::chown(temporary.c_str(), original.st_uid, original.st_gid) != 0)
            inPlace = true; // a file of another user this one may write: it stays theirs
        else
            ::chmod(temporary.c_str(), original.st_mode & 07777);
    }
#else
    const auto status = fs::status(target, error);
    if (!error)
        fs::permissions(temporary, status.permissions(), error);
#endif
    if (inPlace) {
        overwriteInPlace(temporary, target);
        return;
    }
    fs::rename(temporary, target, error);
    if (error)
        fail(ioReason(error));
#ifndef _WIN32
    syncPath(target.parent_path().empty() ? fs::path(".") : target.parent_path(), true);
#endif
}

} // namespace quvela::spreadsheet
