#include "spreadsheet/roster_lock.h"

#include "common/errors.h"

#include <QString>
#include <QStringList>

#include <array>
#include <ctime>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quvela::spreadsheet {

namespace fs = std::filesystem;

namespace {

// Lock files are a few hundred bytes; reading is capped so that a stray large file of
// such a name costs nothing.
constexpr std::size_t kMaxLockBytes = 4096;

std::string readSmallFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(kMaxLockBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

GbkString trimmedUser(const QString &text)
{
    const QString user = text.trimmed();
    // A name is one short line; anything else is not what we looked for.
    if (user.isEmpty() || user.size() > 64 || user.contains(QChar(u'\n')) || user.contains(QChar(u'\r')))
        return {};
    return gbk::fromUtf8(user.toStdString());
}

// The file the workbook name leads to, so that every link to one roster finds the same
// lock files.
// prefix + the workbook's file name + suffix, in the workbook's folder.
fs::path besideWorkbook(const fs::path &file, const char *prefix, const char *suffix)
{
    fs::path sibling = file.parent_path() / prefix;
    sibling += file.filename();
    sibling += suffix;
    return sibling;
}

fs::path realWorkbook(const fs::path &workbook)
{
    std::error_code error;
    if (fs::is_symlink(workbook, error)) {
        const fs::path target = fs::canonical(workbook, error);
        if (!error)
            return target;
    }
    return workbook;
}

std::string nowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    if (const std::tm *converted = std::localtime(&now))
        local = *converted;
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string userName()
{
#ifdef _WIN32
    wchar_t name[256];
    DWORD size = 256;
    if (GetUserNameW(name, &size))
        return QString::fromWCharArray(name).toStdString();
    return {};
#else
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    return {};
#endif
}

std::string hostName()
{
#ifdef _WIN32
    wchar_t name[256];
    DWORD size = 256;
    if (GetComputerNameW(name, &size))
        return QString::fromWCharArray(name).toStdString();
    return {};
#else
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) == 0)
        return name.data();
    return {};
#endif
}

// "user,host,time": what our lock file holds, UTF-8.
std::string holderLine()
{
    return userName() + "," + hostName() + "," + nowText() + "\n";
}

// "USER（HOST，TIME 起）" from a lock file's line; empty for an empty or foreign line.
GbkString holderText(const std::string &line)
{
    const QStringList fields = QString::fromUtf8(line).trimmed().split(QChar(u','));
    if (fields.size() < 3 || fields[0].trimmed().isEmpty())
        return {};
    return gbk::fromUtf8(fields[0].trimmed().toStdString() + "（" + fields[1].trimmed().toStdString() + "，"
                         + fields[2].trimmed().toStdString() + " 起）");
}

} // namespace

GbkString lockFileUser(const fs::path &lockFile, bool libreOffice)
{
    const std::string bytes = readSmallFile(lockFile);
    if (libreOffice) {
        // "Full Name,host,login,date,path;"; a name left empty in the settings leaves
        // the login name to go by.
        const QStringList fields = QString::fromUtf8(bytes).split(QChar(u','));
        if (GbkString user = trimmedUser(fields.value(0)); !user.empty())
            return user;
        return trimmedUser(fields.value(2));
    }
    if (bytes.empty())
        return {};
    const auto length = static_cast<unsigned char>(bytes[0]);
    // The UTF-16 copy: a length in characters at byte 54, the name from byte 56.
    constexpr std::size_t kWideAt = 54;
    if (bytes.size() > kWideAt + 2) {
        const auto wideLength = static_cast<unsigned char>(bytes[kWideAt]);
        if (wideLength > 0 && kWideAt + 2 + 2 * std::size_t(wideLength) <= bytes.size()) {
            const QString wide = QString::fromUtf16(
                reinterpret_cast<const char16_t *>(bytes.data() + kWideAt + 2), wideLength);
            if (GbkString user = trimmedUser(wide); !user.empty() && !wide.contains(QChar(u'\0')))
                return user;
        }
    }
    if (length == 0 || std::size_t(length) + 1 > bytes.size() || length > 53)
        return {};
    // The system code page of a Chinese Windows is GBK.
    return trimmedUser(QString::fromStdString(gbk::toUtf8(std::string_view(bytes).substr(1, length))));
}

std::optional<OtherProgramLock> otherProgramLock(const fs::path &workbook)
{
    const fs::path file = realWorkbook(workbook);
    std::error_code error;
    const fs::path excel = besideWorkbook(file, "~$", "");
    if (fs::is_regular_file(excel, error))
        return OtherProgramLock{excel, "WPS 或 Excel", lockFileUser(excel, false)};
    const fs::path libreOffice = besideWorkbook(file, ".~lock.", "#");
    if (fs::is_regular_file(libreOffice, error))
        return OtherProgramLock{libreOffice, "LibreOffice", lockFileUser(libreOffice, true)};
    return std::nullopt;
}

fs::path RosterWriteLock::lockFileOf(const fs::path &workbook)
{
    return besideWorkbook(realWorkbook(workbook), ".~quvela.", "#");
}

#ifndef _WIN32

struct RosterWriteLock::Impl
{
    int fd = -1;
    fs::path file;
};

std::unique_ptr<RosterWriteLock> RosterWriteLock::tryTake(const fs::path &workbook, GbkString &holder)
{
    const fs::path file = lockFileOf(workbook);
    const auto cannotLock = [&](int error) {
        return QuvelaError(gbk::fromUtf8("无法在工作簿所在文件夹中创建锁文件（") + gbk::fromUtf8(std::strerror(error))
                           + gbk::fromUtf8("）：") + gbk::fromPath(file));
    };
    // A holder that is done removes the file; one who opened it just before finds it
    // gone after the lock is granted and starts again with a new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            throw cannotLock(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK)
                throw cannotLock(error);
            holder = holderText(readSmallFile(file));
            return nullptr;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) != 0 || ::stat(file.c_str(), &named) != 0 || held.st_ino != named.st_ino
            || held.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        // A killed holder's line is replaced: the system released its lock with it.
        const std::string line = holderLine();
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
            const int error = errno;
            ::unlink(file.c_str());
            ::close(fd);
            throw cannotLock(error);
        }
        auto impl = std::make_unique<Impl>();
        impl->fd = fd;
        impl->file = file;
        return std::unique_ptr<RosterWriteLock>(new RosterWriteLock(std::move(impl)));
    }
    throw cannotLock(EAGAIN);
}

RosterWriteLock::~RosterWriteLock()
{
    // Removed while still locked, so no one takes a file that is about to go.
    ::unlink(d->file.c_str());
    ::close(d->fd);
}

#else

struct RosterWriteLock::Impl
{
    HANDLE handle = INVALID_HANDLE_VALUE;
};

std::unique_ptr<RosterWriteLock> RosterWriteLock::tryTake(const fs::path &workbook, GbkString &holder)
{
    const fs::path file = lockFileOf(workbook);
    // Nobody may write or open it for writing while we hold it; the system removes it
    // when the handle closes, also when the process is killed.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION) {
            holder = holderText(readSmallFile(file));
            return nullptr;
        }
        throw QuvelaError(gbk::fromUtf8("无法在工作簿所在文件夹中创建锁文件：") + gbk::fromPath(file));
    }
    const std::string line = holderLine();
    DWORD written = 0;
    SetEndOfFile(handle);
    WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    FlushFileBuffers(handle);
    auto impl = std::make_unique<Impl>();
    impl->handle = handle;
    return std::unique_ptr<RosterWriteLock>(new RosterWriteLock(std::move(impl)));
}

RosterWriteLock::~RosterWriteLock()
{
    CloseHandle(d->handle);
}

#endif

RosterWriteLock::RosterWriteLock(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

} // namespace quvela::spreadsheet
