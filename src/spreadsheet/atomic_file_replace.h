// Replacing a file so that a failure at any point leaves the original as it was.
//
// The one place that knows how each system puts a new file in place of an old one, and
// what a file carries besides its bytes (links, owner, permissions, the read-only mark).
#pragma once

#include <filesystem>
#include <string>

namespace quvela::spreadsheet {

// The file a save of target must write: the file a chain of symbolic links at target
// leads to (the links stay links), or target itself. Then refuses a read-only file and
// removes the hidden temporaries that an earlier save of that file left when it was
// killed midway (see isLeftoverTemporary). Throws QuvelaError.
std::filesystem::path prepareSave(const std::filesystem::path &target);

// A file whose read-only mark is set (no write permission bits; on Windows the
// read-only attribute), or that this user may not write.
bool isReadOnlyFile(const std::filesystem::path &file);

// "工作簿 NAME 是只读文件，没有写入。…": the message of a refused read-only roster.
std::string readOnlyMessageUtf8(const std::filesystem::path &file);

// A name temporarySibling(target) gives, or one the zip writer derives from it
// (".NAME.123.tmp" or ".NAME.123.tmp.Ab12Cd").
bool isLeftoverTemporary(const std::filesystem::path &target, const std::filesystem::path &candidate);

// What a clerk is told of a failed write with the system's error number: "磁盘已满" for
// a full disk or quota, "磁盘只读", "没有写入权限", else the system's own text.
std::string writeFailureReason(int error);

// A name for a temporary file in the folder of target, not yet taken.
std::filesystem::path temporarySibling(const std::filesystem::path &target);

// Flushes temporary to disk and puts its content in place of target (which prepareSave
// returned). Target keeps its permissions and its owner and group. A target with more
// than one hard link, or whose owner this user cannot give to a new file, stays the
// same file: its content is overwritten from the verified temporary, after the space
// for it has been reserved. Otherwise temporary is renamed over target. Throws
// QuvelaError (and removes temporary) on failure; target is then unchanged.
void replaceFile(const std::filesystem::path &temporary, const std::filesystem::path &target);

} // namespace quvela::spreadsheet
