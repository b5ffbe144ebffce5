#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Writes PNG test files of any colour type, bit depth and interlace method
// through libpng directly, so the reader can be checked against samples the
// test chose itself. Samples are given one value per channel (0 … 2^depth − 1).
struct PngFixture {
    int width = 0;
    int height = 0;
    int colourType = 0;  // libpng's PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    QList<quint16> samples;               // rows × width × channels
    QList<quint32> palette;               // 0xRRGGBB, palette images only
    QList<quint8> paletteAlpha;           // tRNS of a palette image
    std::optional<QList<quint16>> colourKey; // tRNS of a grey (1 value) or RGB (3 values) image

    int channels() const;
    QByteArray encode() const; // the whole file
};

// Chunk walker for checking files we wrote; returns the chunk names in order
// and the data of each.
struct PngChunk {
    QByteArray name;
    QByteArray data;
};
QList<PngChunk> pngChunks(const QByteArray &file);

// A file's bytes with one chunk's data replaced and its CRC recomputed.
QByteArray withChunkData(const QByteArray &file, int chunkIndex, const QByteArray &data);
