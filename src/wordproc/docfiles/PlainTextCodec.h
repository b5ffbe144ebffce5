#pragma once
// Plain-text documents. "ANSI" text is UTF-8 on this system; reading also
// recognises UTF-16 by its byte-order mark and takes bytes that are not
// valid UTF-8 as Windows-1252. "UniCode" text is UTF-16 little-endian with
// a byte-order mark. Lines end with LF when written; CR, LF and CR LF are
// all read as line ends.
#include <QByteArray>
#include <QString>

namespace PlainTextCodec {
QString decode(QByteArrayView bytes);
QByteArray encodeAnsi(QStringView text);
QByteArray encodeUtf16(QStringView text);
}
