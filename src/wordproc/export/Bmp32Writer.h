#pragma once
// Windows bitmap files of 32 bits per pixel (Qt's own writer makes 24-bit
// files): a 14-byte file header, a 40-byte info header (BI_RGB, rows bottom
// up) and the pixels as blue, green, red and an unused fourth byte.
#include <QByteArray>
#include <QImage>

namespace Bmp32Writer {
// The whole file for `bitmap` (any format; its colour is written).
QByteArray encode(const QImage &bitmap);
}
