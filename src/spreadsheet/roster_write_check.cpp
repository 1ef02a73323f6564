/*
 * Runs the checks a roster write needs, in a fixed order: a read-only file is refused before any
 * lock file is made, Quvela's own write lock is taken next, and only then is the clerk asked about
 * another program's lock, so that lock is already held while the question is open.
 */
#include "spreadsheet/roster_write_check.h"

#include "spreadsheet/atomic_file_replace.h"

namespace quvela::spreadsheet {

bool beginRosterWrite(Prompts &prompts, const std::filesystem::path &workbook,
                      std::unique_ptr<RosterWriteLock> &lock)
{
    // Any lock from an earlier call is dropped first, so every early return leaves lock empty; a
    // throw from tryTake also leaves it empty, since the assignment never happens.
    lock.reset();
    std::error_code error;
    if (!std::filesystem::is_regular_file(workbook, error))
        return true;
    const std::string name = gbk::toUtf8(gbk::fromPath(workbook.filename()));
    if (isReadOnlyFile(workbook)) {
        prompts.message(gbk::fromUtf8(readOnlyMessageUtf8(workbook)), {}, MessageIcon::Warning);
        return false;
    }
    GbkString holder;
    lock = RosterWriteLock::tryTake(workbook, holder);
    if (!lock) {
        const std::string who = holder.empty() ? std::string() : "（" + gbk::toUtf8(holder) + "）";
        prompts.message(gbk::fromUtf8("工作簿 " + name + " 正在由另一个 Quvela 写入" + who + "，请等它完成后再试。"), {},
                        MessageIcon::Warning);
        return false;
    }
    if (const auto other = otherProgramLock(workbook)) {
        const std::string user = other->user.empty() ? std::string() : "（" + gbk::toUtf8(other->user) + "）";
        const Answer answer = prompts.askYesNo(
            gbk::fromUtf8("工作簿 " + name + " 正被 " + other->program + " 打开" + user
                          + "。\n现在写入的数据会在该程序保存时被覆盖，请先在该程序中关闭这个工作簿。\n\n仍然写入吗？"),
            gbk::fromUtf8("工作簿已被打开"), MessageIcon::Warning);
        if (answer != Answer::Yes) {
            // Cancelling releases the lock taken just above, so no lock file is left beside the
            // workbook.
            lock.reset();
            return false;
        }
    }
    return true;
}

} // namespace quvela::spreadsheet
