// Who else holds a roster: the lock files spreadsheet programs leave beside a workbook
// they have open, and our own lock for the time a write runs.
#pragma once

#include "common/gbk.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quvela::spreadsheet {

// A spreadsheet program that has the workbook open, found by its lock file.
struct OtherProgramLock
{
    std::filesystem::path lockFile;
    std::string program; // "WPS 或 Excel", "LibreOffice"
    GbkString user;      // as the lock file names them; empty when it does not
};

// Excel and WPS write "~$NAME" beside the workbook, LibreOffice ".~lock.NAME#". The
// program saves over the workbook later from what it read before, so a write made
// meanwhile would be lost.
std::optional<OtherProgramLock> otherProgramLock(const std::filesystem::path &workbook);

// The user name inside such a lock file: Excel and WPS keep it after a length byte (in
// the system code page) and again as UTF-16 further on; LibreOffice's first field is it.
GbkString lockFileUser(const std::filesystem::path &lockFile, bool libreOffice);

// Held by a write that must not run alongside another one of the same roster (the
// second would save over the first one's figures from the cells it read before).
class RosterWriteLock
{
public:
    ~RosterWriteLock();
    RosterWriteLock(const RosterWriteLock &) = delete;
    RosterWriteLock &operator=(const RosterWriteLock &) = delete;

    // The lock of workbook, or null and holder set to the user, computer and time the
    // lock names, when another write holds it. A lock left by a write that was killed
    // is taken over. Throws QuvelaError when no lock file can be made beside the
    // workbook (a folder that refuses new files).
    static std::unique_ptr<RosterWriteLock> tryTake(const std::filesystem::path &workbook, GbkString &holder);

    // ".~quvela.NAME#" beside the workbook.
    static std::filesystem::path lockFileOf(const std::filesystem::path &workbook);

private:
    struct Impl;
    explicit RosterWriteLock(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace quvela::spreadsheet
