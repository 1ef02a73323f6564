/*
 * Turns rendered pages into pixels and PNG files. renderPageImage paints a white image sized from
 * the page's millimetres, and writePng encodes it in memory before committing it through a save
 * file. PngFolderWriter writes each page of a job as a hidden part file and gives the parts their
 * numbered names only in commit(). Part files still pending when the writer is destroyed are
 * removed.
 */
#include "report/page_image.h"

#include "common/errors.h"
#include "common/save_file_commit.h"
#include "report/output_file.h"
#include "report/page_painter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSaveFile>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace quvela::report {

QImage renderPageImage(const RenderedPage &page, double dpi)
{
    // At 300 dpi this is 11.811 dots per mm. A page 182 mm wide gets ceil(2149.6) = 2150 pixels,
    // and 11811 dots per metre are recorded.
    const double dotsPerMm = dpi / 25.4;
    QImage image(static_cast<int>(std::ceil(page.widthMm * dotsPerMm)),
                 static_cast<int>(std::ceil(page.heightMm * dotsPerMm)), QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerMm * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dotsPerMm);
    painter.end();
    return image;
}

void writePng(const RenderedPage &page, const QString &fileName, double dpi)
{
    // Encoded in memory first: the PNG encoder gives up on a failing file without
    // freeing what it holds, and its reason would not say the disk is full.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!renderPageImage(page, dpi).save(&buffer, "PNG"))
        throw QuvelaError(writeFailure(fileName, QStringLiteral("PNG")));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw QuvelaError(writeFailure(fileName, file.errorString()));
    if (file.write(png) != png.size())
        throw QuvelaError(writeFailure(fileName, cancelSaveFile(file)));
    if (const QString why = commitSaveFile(file); !why.isEmpty())
        throw QuvelaError(writeFailure(fileName, why));
}

PngFolderWriter::PngFolderWriter(const QString &folder, double dpi) : m_folder(folder), m_dpi(dpi)
{
}

PngFolderWriter::~PngFolderWriter()
{
    // Only the names still pending are removed: after a full commit() the list is empty, and after
    // a failed rename it holds only the parts not yet renamed.
    for (const QString &file : m_pending)
        QFile::remove(file);
}

QString PngFolderWriter::pageFileName(int pageNumber)
{
    return QStringLiteral("form-%1.png").arg(pageNumber, 4, 10, QLatin1Char('0'));
}

void PngFolderWriter::printJob(const RenderedPage &page)
{
    // The number is the count of pages taken so far plus one. Page 3 of process 4321 becomes
    // .form-0003.png.4321.part.
    const QString name = QDir(m_folder).filePath(
        QStringLiteral(".%1.%2.part").arg(pageFileName(static_cast<int>(m_pending.size()) + 1))
            .arg(QCoreApplication::applicationPid()));
    // The name is appended before writing, so a part left behind by a failed write is still
    // removed by the destructor.
    m_pending.append(name);
    writePng(page, name, m_dpi);
}

void PngFolderWriter::commit()
{
    for (int i = 0; i < m_pending.size(); ++i) {
        const QString target = QDir(m_folder).filePath(pageFileName(i + 1));
        std::error_code ec;
        // rename() replaces an older file of that name in one step.
        std::filesystem::rename(std::filesystem::path(m_pending[i].toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), ec);
        if (ec) {
            // The pages already renamed are dropped from the list, so the destructor removes only
            // the parts that did not reach their names.
            m_pending.erase(m_pending.begin(), m_pending.begin() + i);
            throw QuvelaError(writeFailure(target, QString::fromStdString(ec.message())));
        }
    }
    m_pending.clear();
}

} // namespace quvela::report
