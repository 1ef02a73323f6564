/*
 * Writes one output file through m_file, opening it the first time it is needed. Every failure to
 * open, write or commit becomes a QuvelaError whose GBK message names the file and gives the
 * reason.
 */
#include "report/output_file.h"

#include "common/errors.h"
#include "common/save_file_commit.h"

namespace quvela::report {

GbkString writeFailure(const QString &fileName, const QString &why)
{
    return gbk::fromQString(QStringLiteral("无法写入文件 %1：%2").arg(fileName, why));
}

void OutputFile::open()
{
    if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly))
        throw QuvelaError(writeFailure(m_file.fileName(), m_file.errorString()));
}

void OutputFile::write(std::string_view bytes)
{
    open();
    // A short write cancels the file through cancelSaveFile, and the reason it returns goes into
    // the message.
    if (m_file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw QuvelaError(writeFailure(m_file.fileName(), cancelSaveFile(m_file)));
}

void OutputFile::commit()
{
    // commit() opens the file as well, so a file that was never written to is still committed,
    // empty.
    open();
    if (const QString why = commitSaveFile(m_file); !why.isEmpty())
        throw QuvelaError(writeFailure(m_file.fileName(), why));
}

} // namespace quvela::report
