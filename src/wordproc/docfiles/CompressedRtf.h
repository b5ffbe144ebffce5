#pragma once
// The ".rtc" format: exactly one zlib stream (RFC 1950) of the document's
// RTF, and nothing else. Written with window bits 15, memory level 8 and the
// default strategy; level 9 for Save, level 1 for Save Selected Text and the
// save before an e-mail hand-over. Any valid zlib stream is read.
#include <QByteArray>
#include <QString>

enum class CompressionLevel { Fastest = 1, Best = 9 };

namespace CompressedRtf {
QByteArray compress(QByteArrayView data, CompressionLevel level);

struct Inflated {
    QByteArray data;
    QString error;  // why the stream was refused; empty on success
    bool ok() const { return error.isEmpty(); }
};
// Refuses a bad header, a truncated stream, a wrong checksum, bytes after
// the stream and output beyond `maxSize`. Output is counted while it is
// inflated, so a refused stream never holds more than `maxSize` in memory.
// Past kRatioCheckFrom bytes of output, a stream that has expanded more
// than kMaxRatio times is refused too: real documents compress far less,
// while a crafted stream reaches about 1000:1.
inline constexpr qsizetype kRatioCheckFrom = qsizetype(16) << 20;
inline constexpr qsizetype kMaxRatio = 256;
Inflated decompress(QByteArrayView stream, qsizetype maxSize);
}
