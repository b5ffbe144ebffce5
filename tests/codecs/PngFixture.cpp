/*
 * Builds PNG test files from a PngFixture by driving libpng's writer into a QByteArray, and walks
 * or rewrites the chunks of such files. encode lays the samples out as byte rows, converts the
 * palette and transparency data to libpng's types, then hands everything to writeFixture.
 * writeFixture sets up the header, the optional PLTE and tRNS chunks and the row transforms, and
 * returns false if libpng jumps back on an error. pngChunks and withChunkData both step over the
 * 8-byte signature and then over chunks laid out as length, name, data and CRC.
 */
#include "PngFixture.h"

#include <png.h>
#include <zlib.h>

#include <QtEndian>

#include <csetjmp>
#include <stdexcept>
#include <vector>

namespace {

// libpng write callback: the io pointer is the QByteArray that png_set_write_fn was given, so each
// block of encoded bytes is appended to it.
void PNGCBAPI appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void PNGCBAPI noFlush(png_structp) {}

// Kept apart from encode so that the setjmp frame holds no objects of its own. Every buffer lives
// in the caller and outlives a jump back from a libpng error.
bool writeFixture(png_structp png, png_infop info, const PngFixture &f, std::vector<png_bytep> &rows,
                  std::vector<png_color> &palette, std::vector<png_byte> &alpha, png_color_16 &key,
                  QByteArray &out)
{
    // libpng longjmps here on any write error, and the function then reports failure instead of
    // returning normally.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!alpha.empty())
        png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
    // A colour key is a grey or RGB tRNS entry with no palette alpha, so only the key argument is
    // passed.
    if (f.colourKey)
        png_set_tRNS(png, info, nullptr, 0, &key);
    png_write_info(png, info);
    // The rows hold one sample per byte even below depth 8, and packing makes libpng squeeze them
    // into 1, 2 or 4 bits.
    if (f.bitDepth < 8)
        png_set_packing(png);
    // Lets png_write_image take whole rows and produce each Adam7 pass from them.
    if (f.interlaced)
        png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

// Samples per pixel in the samples list. A palette image stores one index per pixel, which the
// default case also returns.
int PngFixture::channels() const
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1; // palette index
    }
}

QByteArray PngFixture::encode() const
{
    // 16-bit samples take two bytes each, written big-endian as PNG requires. All smaller depths
    // take one byte each until libpng packs them. Example: a 7-wide RGBA 16 image has a stride of
    // 7·4·2 = 56 bytes.
    const int bytesPerSample = bitDepth == 16 ? 2 : 1;
    const int stride = width * channels() * bytesPerSample;
    std::vector<png_byte> pixels(size_t(stride) * height);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        if (bytesPerSample == 2)
            qToBigEndian(samples[i], pixels.data() + 2 * i);
        else
            pixels[size_t(i)] = png_byte(samples[i]);
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = pixels.data() + size_t(y) * stride;

    std::vector<png_color> pngPalette;
    for (quint32 c : palette)
        pngPalette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    std::vector<png_byte> alpha(paletteAlpha.begin(), paletteAlpha.end());
    png_color_16 key{};
    if (colourKey) {
        const auto &k = *colourKey;
        // One key value means a grey image, three mean RGB, matching the fixture's colourKey rule.
        if (k.size() == 1)
            key.gray = k[0];
        else {
            key.red = k[0];
            key.green = k[1];
            key.blue = k[2];
        }
    }

    QByteArray out;
    // With null error handlers libpng uses its defaults, which longjmp into writeFixture's setjmp
    // on failure.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = writeFixture(png, info, *this, rows, pngPalette, alpha, key, out);
    // Frees both structs whether writing succeeded or not, before any exception is thrown.
    png_destroy_write_struct(&png, &info);
    if (!ok)
        throw std::runtime_error("fixture could not be encoded");
    return out;
}

QList<PngChunk> pngChunks(const QByteArray &file)
{
    QList<PngChunk> chunks;
    qsizetype at = 8;
    // Stops when fewer than 12 bytes remain or a declared length runs past the end. A truncated
    // file therefore yields only its whole chunks, and CRCs are neither checked nor returned.
    while (at + 12 <= file.size()) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        if (length > quint32(file.size() - at - 12))
            break;
        chunks.append({file.mid(at + 4, 4), file.mid(at + 8, length)});
        at += 12 + qsizetype(length);
    }
    return chunks;
}

QByteArray withChunkData(const QByteArray &file, int chunkIndex, const QByteArray &data)
{
    QByteArray out = file.left(8);
    qsizetype at = 8;
    // Copies every whole chunk and swaps in the new data at chunkIndex. The length and CRC are
    // rewritten so that the only fault left in the file is whatever the new data carries.
    for (int i = 0; at + 12 <= file.size(); ++i) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        const QByteArray name = file.mid(at + 4, 4);
        const QByteArray body = i == chunkIndex ? data : file.mid(at + 8, length);
        char header[4];
        qToBigEndian(quint32(body.size()), header);
        out.append(header, 4);
        out.append(name);
        out.append(body);
        // The PNG CRC covers the chunk name and its data but not the length, and zlib's crc32
        // starting from 0 computes that same CRC.
        const QByteArray crcInput = name + body;
        char crc[4];
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(crcInput.constData()), uInt(crcInput.size()))), crc);
        out.append(crc, 4);
        at += 12 + qsizetype(length);
    }
    return out;
}
