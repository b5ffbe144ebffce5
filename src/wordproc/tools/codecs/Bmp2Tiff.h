#pragma once

#include "CodecStatus.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace orvane {

// Writes a bitmap as an uncompressed baseline RGB TIFF (little-endian), laid
// out as: 8-byte header, X and Y resolution (877/10 per inch), bits per
// sample, the software name, the image as one strip from offset 44, then the
// 15-entry directory and a zero next-directory offset.
class Bmp2Tiff {
public:
    static constexpr quint32 imageOffset = 44;
    static constexpr quint32 directorySize = 2 + 15 * 12 + 4;

    // Widths and heights are stored as 16-bit values.
    static constexpr int maxSide = 65535;

    // The directory offset and whole file size for a W × H picture.
    static quint64 directoryOffset(int width, int height);
    static quint64 fileSize(int width, int height);

    // Writes the file to a device positioned at its start. A bitmap of any
    // format is accepted (its colour is written, alpha dropped); a null
    // bitmap writes nothing.
    static CodecStatus writeBitmapTiff(QIODevice &stream, const QImage &bitmap);

    // Creates or replaces the file atomically. A null bitmap is refused and
    // leaves the file alone, since an empty TIFF file opens nowhere.
    static CodecStatus saveBitmapToTiff(const QString &fileName, const QImage &bitmap);
};

} // namespace orvane
