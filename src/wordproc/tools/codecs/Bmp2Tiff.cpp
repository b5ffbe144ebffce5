/*
 * Writes a bitmap as a single-strip uncompressed RGB TIFF. The file is a fixed 44-byte block, then
 * width × 3 bytes per row from top to bottom, then the directory. Because the header names the
 * directory's offset before any pixel is written, directoryOffset computes it from the size alone.
 * Values too big for an entry's 4-byte field sit in the fixed block, and the entries point at
 * them. saveBitmapToTiff runs writeBitmapTiff into a QSaveFile and commits only if every write
 * succeeded.
 */
#include "Bmp2Tiff.h"

#include "BitmapRows.h"
#include "WriteFully.h"

#include <QSaveFile>

#include <new>
#include <vector>

namespace orvane {
namespace {

enum : quint16 { Ascii = 2, Short = 3, Long = 4, Rational = 5 };

// The 8-byte header ends at 8, each rational takes 8 bytes (at 8 and 16), and three 2-byte bit
// counts run from 24 to 30.
constexpr quint32 xResolutionOffset = 8;
constexpr quint32 yResolutionOffset = 16;
constexpr quint32 bitsPerSampleOffset = 24;
constexpr quint32 softwareOffset = 30;
constexpr char softwareName[] = "Orvane Office"; // 13 characters and the NUL
// 14 bytes from offset 30 end exactly at imageOffset 44.
static_assert(sizeof softwareName == 14);

// Writes low byte first, matching the "II" byte order of the header.
class LittleEndianBuffer {
public:
    void u16(quint16 v)
    {
        bytes.append(char(v & 0xff));
        bytes.append(char(v >> 8));
    }
    void u32(quint32 v)
    {
        // Example: 0x12345678 appends 78 56 34 12.
        u16(quint16(v & 0xffff));
        u16(quint16(v >> 16));
    }
    // A directory entry; a SHORT value sits in the first two bytes of the
    // value field.
    void entry(quint16 tag, quint16 type, quint32 count, quint32 value)
    {
        u16(tag);
        u16(type);
        u32(count);
        if (type == Short && count == 1) {
            u16(quint16(value));
            u16(0);
        } else {
            // A value needing more than 4 bytes (three SHORTs, a rational, the 14-byte name) is
            // stored here as an offset into the fixed block.
            u32(value);
        }
    }
    QByteArray bytes;
};

QByteArray headerBlock(quint32 directoryOffset)
{
    LittleEndianBuffer b;
    // "II" selects little-endian, 42 identifies TIFF, and the directory offset follows.
    b.bytes.append("II", 2);
    b.u16(42);
    b.u32(directoryOffset);
    b.u32(877); // X resolution 87.7 pixels per inch
    b.u32(10);
    b.u32(877); // Y resolution
    b.u32(10);
    b.u16(8); // bits per sample, red, green, blue
    b.u16(8);
    b.u16(8);
    b.bytes.append(softwareName, sizeof softwareName);
    // 8 + 8 + 8 + 6 + 14 = 44.
    Q_ASSERT(b.bytes.size() == qsizetype(Bmp2Tiff::imageOffset));
    return b.bytes;
}

QByteArray directoryBlock(quint32 width, quint32 height)
{
    LittleEndianBuffer b;
    // Entry count; the entries follow in ascending tag order.
    b.u16(15);
    b.entry(254, Long, 1, 0);                        // NewSubfileType
    b.entry(256, Short, 1, width);                   // ImageWidth
    b.entry(257, Short, 1, height);                  // ImageLength
    b.entry(258, Short, 3, bitsPerSampleOffset);     // BitsPerSample
    b.entry(259, Short, 1, 1);                       // Compression: none
    b.entry(262, Short, 1, 2);                       // Photometric: RGB
    b.entry(273, Long, 1, Bmp2Tiff::imageOffset);    // StripOffsets
    b.entry(277, Short, 1, 3);                       // SamplesPerPixel
    b.entry(278, Long, 1, height);                   // RowsPerStrip
    // Fits in 32 bits because writeBitmapTiff refuses files whose size exceeds 0xffffffff.
    b.entry(279, Long, 1, width * 3 * height);       // StripByteCounts
    b.entry(282, Rational, 1, xResolutionOffset);    // XResolution
    b.entry(283, Rational, 1, yResolutionOffset);    // YResolution
    b.entry(284, Short, 1, 1);                       // PlanarConfiguration: chunky
    b.entry(296, Short, 1, 2);                       // ResolutionUnit: inch
    b.entry(305, Ascii, sizeof softwareName, softwareOffset); // Software
    b.u32(0);                                        // no next directory
    Q_ASSERT(b.bytes.size() == qsizetype(Bmp2Tiff::directorySize));
    return b.bytes;
}

QString writeFailure(const QIODevice &stream)
{
    return QStringLiteral("The TIFF file could not be written: ") + stream.errorString();
}

} // namespace

quint64 Bmp2Tiff::directoryOffset(int width, int height)
{
    // Computed in 64 bits; for example, 100 × 50 gives 44 + 15000 = 15044, and fileSize gives
    // 15230.
    return imageOffset + 3 * quint64(width) * quint64(height);
}

quint64 Bmp2Tiff::fileSize(int width, int height)
{
    return directoryOffset(width, height) + directorySize;
}

CodecStatus Bmp2Tiff::writeBitmapTiff(QIODevice &stream, const QImage &bitmap)
{
    if (bitmap.isNull())
        return CodecStatus::success();
    const int width = bitmap.width();
    const int height = bitmap.height();
    // Larger sides do not fit the SHORT entries, and larger files cannot be reached by 32-bit
    // offsets.
    if (width > maxSide || height > maxSide || fileSize(width, height) > 0xffffffffu)
        return CodecStatus::failure(QStringLiteral("The picture is too large for a TIFF file."));

    try {
        const QImage words = bitmaprows::asArgbWords(bitmap);
        // A null conversion result is treated as lack of memory and reported by the catch below.
        if (words.isNull())
            throw std::bad_alloc();
        const quint32 dirOffset = quint32(directoryOffset(width, height));
        if (!writeFully(stream, headerBlock(dirOffset)))
            return CodecStatus::failure(writeFailure(stream));

        // One reused row buffer; a failed allocation also lands in the catch.
        std::vector<unsigned char> row(size_t(width) * 3);
        // A failed write returns with the device's error text, and whatever was already written
        // stays on the device.
        for (int y = 0; y < height; ++y) {
            bitmaprows::copyRgbRow(words, y, row.data());
            if (!writeFully(stream, reinterpret_cast<const char *>(row.data()), qint64(row.size())))
                return CodecStatus::failure(writeFailure(stream));
        }
        // The directory lands at dirOffset, the offset the header already gave.
        if (!writeFully(stream, directoryBlock(quint32(width), quint32(height))))
            return CodecStatus::failure(writeFailure(stream));
    } catch (const std::bad_alloc &) {
        return CodecStatus::failure(QStringLiteral("Not enough memory to write the TIFF file."));
    }
    return CodecStatus::success();
}

CodecStatus Bmp2Tiff::saveBitmapToTiff(const QString &fileName, const QImage &bitmap)
{
    // Refused here, whereas writeBitmapTiff accepts a null bitmap and writes nothing.
    if (bitmap.isNull())
        return CodecStatus::failure(QStringLiteral("There is no picture to write."));
    QSaveFile file(fileName);
    // Unbuffered, so a failing write is seen at once, with its cause.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CodecStatus::failure(QStringLiteral("Cannot create file \"%1\". %2")
                                        .arg(fileName, file.errorString()));
    const CodecStatus written = writeBitmapTiff(file, bitmap);
    if (!written.ok()) {
        // Discards the temporary output, so an existing file keeps its old contents.
        file.cancelWriting();
        return written;
    }
    // Only committing replaces the target; a failure here is reported with the file's error text.
    if (!file.commit())
        return CodecStatus::failure(writeFailure(file));
    return CodecStatus::success();
}

} // namespace orvane
