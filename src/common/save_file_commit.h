// Ending a QSaveFile so that a failure is reported as one and the old file stays.
#pragma once

#include <QSaveFile>
#include <QString>

namespace quvela {

// QSaveFile::commit() alone reports success when the bytes it still buffered cannot be
// written (a full disk), putting an empty file in place of the old one, and after a
// failed write it gives "Unknown error" as the reason. This flushes first and looks at
// the errors of the writes before; on any failure the writing is cancelled, so the old
// file stays as it was. Returns the empty text on success, else the reason: "磁盘已满"
// for a full disk or quota, else the system's text.
QString commitSaveFile(QSaveFile &file);

// After a write into file failed: cancels the writing (the old file stays) and returns
// the reason as commitSaveFile does.
QString cancelSaveFile(QSaveFile &file);

} // namespace quvela
