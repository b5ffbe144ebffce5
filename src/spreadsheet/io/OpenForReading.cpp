/*
 * Refuses an existing path that is not a regular file before opening, so folders, pipes and
 * devices never reach QFile::open; a missing path fails in open with Qt's error text.
 */
#include "OpenForReading.h"

#include <QFileInfo>

namespace orvane::sheetfiles {

bool openForReading(QFile &file, const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        error = QStringLiteral("\"%1\" is not a file.").arg(path);
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The file \"%1\" cannot be opened: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace orvane::sheetfiles
