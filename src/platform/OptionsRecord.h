#pragma once
// The start-up options records of the two editors: one fixed-size,
// little-endian record per file ("QmkOptions.bin", 148 bytes;
// "TabulonOptions.bin", 116 bytes). Short strings are a length byte and that
// many Windows-1252 characters; a length above the field's room is clamped.
// A file shorter than one record cannot be read.
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

struct QuillmarkOptions {
    static constexpr int kSize = 148;
    static QString fileName() { return QStringLiteral("QmkOptions.bin"); }

    QString fontName;          // 0, max 50
    QString folder;            // 51, max 50: Open and Save dialogs
    QString spellingLanguage;  // 102, max 13
    int32_t fontSize = 12;     // 116
    uint8_t zoomStep = 1;      // 120
    int32_t textWidth = 0;     // 124: pixels of text in the centred layout
    bool afrikaansHelp = false;// 128
    uint8_t reserved129 = 0;
    bool rightToLeft = false;  // 130
    uint8_t reserved131 = 0;
    int32_t marginTop = 25;    // 132..144, millimetres
    int32_t marginRight = 25;
    int32_t marginBottom = 25;
    int32_t marginLeft = 25;

    // The frame keeps only the low 16 bits of the size, as a signed value.
    int16_t frameFontSize() const { return static_cast<int16_t>(fontSize & 0xFFFF); }
};

struct TabulonOptions {
    static constexpr int kSize = 116;
    static QString fileName() { return QStringLiteral("TabulonOptions.bin"); }

    QString fontName;          // 0, max 50
    QString folder;            // 51, max 50
    int32_t fontSize = 10;     // 104
    int16_t viewScale = 100;   // 108, percent
    bool afrikaansHelp = false;// 112
};

namespace OptionsRecord {
Result<QuillmarkOptions> decodeQuillmark(const QByteArray &bytes);
Result<TabulonOptions> decodeTabulon(const QByteArray &bytes);
QByteArray encode(const QuillmarkOptions &options);
QByteArray encode(const TabulonOptions &options);

// Reads the record from a file; the error is the file system's message.
Result<QuillmarkOptions> readQuillmark(const QString &path);
Result<TabulonOptions> readTabulon(const QString &path);
// Replaces the file atomically.
Status write(const QString &path, const QByteArray &record);

// Defaults of a fresh installation; the text width suits the given screen width.
QuillmarkOptions defaultQuillmark(int screenWidth);
TabulonOptions defaultTabulon();
}
