#pragma once
// The native workbook file (".vts").
//
// Layout, all integers big-endian:
//   offset 0   4 bytes  magic "OVTS"
//   offset 4   2 bytes  format version (currently 1)
//   offset 6   2 bytes  reserved, 0
//   offset 8   4 bytes  length of the CBOR document after inflating
//   offset 12  ...      the CBOR document, compressed with zlib (RFC 1950)
//
// The CBOR document is a map:
//   "app"     text   "Orvane Tabulon"
//   "active"  uint   index of the selected sheet
//   "palette" array of 56 uint   0xRRGGBB per entry
//   "styles"  array of style arrays (see VtsFile.cpp, writeStyle); index = style id
//   "names"   array of [name, formula text without "="]
//   "sheets"  array of maps: "name", "cells", "rowTwips", "colTwips",
//             "hiddenRows", "hiddenCols", "rowBreaks", "colBreaks", "protected", "back"
//   A sheet's "cells" is a flat array of five items per cell:
//     row, column (zero-based), kind, value, style id
//   with kind 0 empty (style only, value null), 1 number (float), 2 text,
//   3 logical (bool), 4 error (code 1..7), 5 formula (text without "="),
//   6 text typed with a leading apostrophe.
// Readers ignore map keys they do not know, so later versions may add keys.
#include "EngineStatus.h"

#include <QByteArray>
#include <QString>

namespace orvane::engine {

class Workbook;

constexpr char kVtsMagic[4] = {'O', 'V', 'T', 'S'};
constexpr int kVtsVersion = 1;

bool looksLikeVts(const QByteArray &head);

// Where the file's bytes go while it is written: pieces in order, then the
// CBOR length into the header's field at offset 8 once it is known.
class VtsOutput {
public:
    virtual ~VtsOutput() = default;
    virtual bool write(const char *data, qsizetype size) = 0;
    virtual bool patchLength(quint32 length) = 0;
};
// Streams the file: the CBOR document is encoded and compressed piece by
// piece, never held whole. False when `out` refused a piece or the document
// is too large for the format.
bool writeVts(const Workbook &book, int activeSheet, VtsOutput &out);
QByteArray writeVts(const Workbook &book, int activeSheet);
// Replaces the workbook's content; on failure the workbook is left empty.
EngineStatus readVts(const QByteArray &data, Workbook &book, int *activeSheet = nullptr);

} // namespace orvane::engine
