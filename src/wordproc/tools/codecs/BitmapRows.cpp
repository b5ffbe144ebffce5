/*
 * Helpers the codecs share to read any bitmap as 32-bit ARGB words and to unpack one row into red,
 * green, blue bytes.
 */
#include "BitmapRows.h"

namespace orvane::bitmaprows {

QImage asArgbWords(const QImage &bitmap)
{
    // These formats' rows already read as 0xAARRGGBB words.
    if (bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32)
        return bitmap;
    return bitmap.convertToFormat(QImage::Format_ARGB32);
}

void copyRgbRow(const QImage &argbWords, int y, unsigned char *out)
{
    // out must hold at least width × 3 bytes.
    const auto *words = reinterpret_cast<const QRgb *>(argbWords.constScanLine(y));
    const int width = argbWords.width();
    for (int x = 0; x < width; ++x) {
        *out++ = static_cast<unsigned char>(qRed(words[x]));
        *out++ = static_cast<unsigned char>(qGreen(words[x]));
        *out++ = static_cast<unsigned char>(qBlue(words[x]));
    }
}

} // namespace orvane::bitmaprows
