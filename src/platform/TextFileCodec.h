#pragma once
// Decoding of the suite's text data files: UTF-8 (a byte-order mark is
// skipped), and Windows-1252 for files that are not valid UTF-8 so files from
// older installations read correctly.
#include <QByteArray>
#include <QString>

namespace TextFileCodec {
QString decodeDataFile(const QByteArray &bytes);
}
