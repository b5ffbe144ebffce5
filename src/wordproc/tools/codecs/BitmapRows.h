#pragma once

#include <QImage>

namespace orvane::bitmaprows {

// The bitmap in a form whose rows read as 32-bit 0xAARRGGBB words with
// straight (not premultiplied) colour. Shares the data when the bitmap is
// already in such a format.
QImage asArgbWords(const QImage &bitmap);

// Writes the colour of row `y` of an asArgbWords() image as width × 3 bytes
// red, green, blue. Alpha is not looked at: the codecs write the colour a
// pixel holds, as a screen bitmap without alpha would.
void copyRgbRow(const QImage &argbWords, int y, unsigned char *out);

} // namespace orvane::bitmaprows
