#pragma once
// Windows-1252, the 8-bit code page of the suite's older data files and of
// the rules that work on single characters. Bytes map one-to-one onto 256
// code points; characters outside the code page become '?'.
#include <QByteArray>
#include <QString>

namespace Windows1252 {
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// The byte a character has in the code page, or -1 when it has none.
int byteOf(QChar c);
QChar charOf(unsigned char byte);
}
