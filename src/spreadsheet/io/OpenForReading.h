#pragma once
// Opens a workbook file for reading, with the texts the window shows when
// it cannot. Folders, pipes and devices are refused before opening: a pipe
// would wait for a writer and a device might never end.
#include <QFile>
#include <QString>

namespace orvane::sheetfiles {

// False with `error` set when the file cannot be read.
bool openForReading(QFile &file, const QString &path, QString &error);

} // namespace orvane::sheetfiles
