/*
 * Ends a QSaveFile write and turns any failure into one reason text. commitSaveFile flushes,
 * checks the errors of earlier writes and then commits, while cancelSaveFile abandons the write.
 * Both pass the system's text through reason, so a full disk or quota reads the same whichever
 * call reported it.
 */
#include "common/save_file_commit.h"

#include <cerrno>
#include <cstring>

namespace quvela {
namespace {

QString reason(const QString &systemText, int error)
{
    // The disk counts as full when errno says so, or when the error text equals the system's own
    // text for those codes, because calls after a failed write pass 0 as errno.
    const bool full = error == ENOSPC
#ifdef EDQUOT
        || error == EDQUOT
#endif
        || systemText == QString::fromLocal8Bit(std::strerror(ENOSPC))
#ifdef EDQUOT
        || systemText == QString::fromLocal8Bit(std::strerror(EDQUOT))
#endif
        ;
    if (full)
        return QStringLiteral("磁盘已满");
    return systemText.isEmpty() ? QStringLiteral("写入出错") : systemText;
}

QString cancel(QSaveFile &file, const QString &why)
{
    file.cancelWriting();
    // A commit after cancelWriting discards the temporary file instead of replacing the target.
    file.commit();
    return why;
}

} // namespace

QString commitSaveFile(QSaveFile &file)
{
    if (!file.isOpen())
        return reason(file.errorString(), 0);
    // A write that failed earlier left its reason; later calls would replace it.
    if (file.error() != QFileDevice::NoError)
        return cancel(file, reason(file.errorString(), 0));
    // Cleared so that errno, when read after flush, belongs to this flush and not to an earlier
    // call.
    errno = 0;
    if (!file.flush()) {
        const int error = errno;
        return cancel(file, reason(file.errorString(), error));
    }
    if (file.error() != QFileDevice::NoError)
        return cancel(file, reason(file.errorString(), 0));
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        return reason(file.errorString(), error);
    }
    return {};
}

QString cancelSaveFile(QSaveFile &file)
{
    return cancel(file, reason(file.errorString(), 0));
}

} // namespace quvela
