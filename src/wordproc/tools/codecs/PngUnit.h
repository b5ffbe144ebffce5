#pragma once

#include "CodecStatus.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <optional>

class QIODevice;

namespace orvane {

// PNG files in and out of bitmaps, through libpng.
//
// Reading accepts every colour type and bit depth: palettes, greyscale and
// 16-bit samples are converted to 8-bit RGB(A), and the picture is
// composited over white, so the bitmap never carries alpha. Writing makes
// an 8-bit RGB file, or RGBA when a transparent colour is named.
// Sizes a PNG file may claim before anything is allocated for it.
struct PngLimits {
    quint32 maxSide = 32767;
    quint64 maxPixels = quint64(1) << 26; // 64 Mi pixels, 256 MiB decoded
};

class PngUnit {
public:
    using Limits = PngLimits;

    struct LoadResult {
        QImage bitmap;  // RGB without alpha, null on failure
        CodecStatus status;
        bool ok() const { return status.ok(); }
    };

    static QString openErrorText(const QString &fileName); // "Error Opening File <name>!"
    static QString readErrorText();                        // "Error Reading File!"
    static QString writeErrorText();                       // "Error Writing PNG File!"

    // Identification written into the "Software" text chunk.
    static QString softwareText();

    static LoadResult loadPngToBitmap(const QString &fileName, const Limits &limits = {});

    // The same reader on any readable device (files, memory buffers).
    static LoadResult decodePng(QIODevice &source, const Limits &limits = {});

    // With no transparent colour the file is RGB; otherwise RGBA, where the
    // pixels of exactly that colour (alpha of the bitmap ignored) get alpha 0
    // and all others 255. The file is replaced atomically: a failed write
    // leaves an existing file as it was.
    static CodecStatus saveBitmapToPng(const QString &fileName, const QImage &bitmap,
                                       std::optional<QRgb> transparentColour);
};

} // namespace orvane
