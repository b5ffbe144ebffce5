#pragma once
// Windows-1252, the 8-bit code page of the suite's older data files, of RTF,
// plain text and CSV, Sumpad and tab text files, and of the rules that work
// on single characters: the one table of the suite. Bytes map one-to-one
// onto 256 code points (the five bytes the code page leaves undefined keep
// their C1 control code points), so decoding and encoding again gives the
// same bytes; characters outside the code page become '?'.
#include <QByteArray>
#include <QString>

namespace Windows1252 {
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// The byte a character has in the code page, or -1 when it has none.
int byteOf(QChar c);
QChar charOf(unsigned char byte);
}
