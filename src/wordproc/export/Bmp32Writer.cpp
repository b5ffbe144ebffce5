/*
 * Writes a 32-bit uncompressed BMP file in memory. It first converts the image to RGB32, then
 * writes both headers field by field in little-endian order through `put16` and `put32`. The rows
 * follow bottom-up, copied straight from the image's scan lines.
 */
#include "Bmp32Writer.h"

#include <QtEndian>
#include <cstring>

namespace Bmp32Writer {

namespace {
void put16(char *&p, quint16 v) { qToLittleEndian(v, p); p += 2; }
void put32(char *&p, quint32 v) { qToLittleEndian(v, p); p += 4; }
}

QByteArray encode(const QImage &bitmap)
{
    const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    const quint32 w = quint32(image.width()), h = quint32(image.height());
    const quint32 headers = 14 + 40;
    // Four bytes per pixel with no row padding needed; a 2 x 1 image gives 8 pixel bytes and a
    // 62-byte file.
    const quint64 pixels = quint64(w) * h * 4;
    QByteArray out(qsizetype(headers + pixels), Qt::Uninitialized);
    char *p = out.data();
    *p++ = 'B';
    *p++ = 'M';
    put32(p, quint32(headers + pixels));
    put32(p, 0);
    put32(p, headers);
    put32(p, 40);
    put32(p, w);
    put32(p, h); // positive: the last row comes first
    put16(p, 1);
    put16(p, 32);
    put32(p, 0); // BI_RGB
    put32(p, quint32(pixels));
    put32(p, 3780); // 96 per inch, in pixels per metre
    put32(p, 3780);
    put32(p, 0);
    put32(p, 0);
    // RGB32 rows in memory are 0xffRRGGBB words, little-endian: B G R FF.
    for (quint32 y = 0; y < h; ++y) {
        // Output row y takes scan line h - 1 - y, so the image's bottom row is written first.
        std::memcpy(p, image.constScanLine(int(h - 1 - y)), w * 4);
        // On big-endian hosts each word is byte-swapped so the file still holds B, G, R, then the
        // unused byte.
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            auto *row = reinterpret_cast<quint32 *>(p);
            for (quint32 x = 0; x < w; ++x) row[x] = qbswap(row[x]);
        }
        p += w * 4;
    }
    return out;
}

}
