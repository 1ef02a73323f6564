/*
 * Returns the program folder that programFolderFor works out from the executable's folder, or from
 * an override held in a function-local static set by setProgramFolderOverride. Paths pass between
 * QString and std::filesystem as wide strings on Windows and in the local 8-bit file-name encoding
 * elsewhere.
 */
#include "widgets/program_folder.h"

#include "common/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quvela::widgets {
namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}

std::filesystem::path toPath(const QString &folder)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(folder.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(folder).toStdString());
#endif
}

QString fromPath(const std::filesystem::path &folder)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(folder.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(folder.string()));
#endif
}
} // namespace

QString programFolder()
{
    const QString executableFolder =
        overrideFolder().isEmpty() ? QCoreApplication::applicationDirPath() : overrideFolder();
    const QString folder = fromPath(programFolderFor(toPath(executableFolder)));
    QString native = QDir::toNativeSeparators(QDir::cleanPath(folder));
    // Trailing separators are dropped, but one character is always kept, so a root such as "/"
    // survives.
    while (native.size() > 1 && native.endsWith(QDir::separator()))
        native.chop(1);
    return native;
}

void setProgramFolderOverride(const QString &folder)
{
    overrideFolder() = folder;
}

} // namespace quvela::widgets
