#pragma once
// A sheet's drawing objects as one CBOR item, the form the native workbook
// file (".vts") keeps them in under the sheet's "objects" key, and the
// clipboard carries a copied object in.
//
// The item is an array of maps, back to front. Keys of a map:
//   "kind" uint (ObjectKind), "name" text, "box" [x, y, width, height] in twips,
//   "points" bytes: x, y pairs of little-endian 64-bit floats (twips),
//   "fill" [pattern, 0xRRGGBB foreground, 0xRRGGBB background],
//   "line" [style, 0xRRGGBB colour, weight],
//   "chart" map: "type", "title", "xTitle", "yTitle", "legend", "format",
//           "range" [sheet, row1, col1, row2, col2] zero-based, "columns" bool,
//   "picture" bytes: a PNG file,
//   "text" text, "checked" bool, "items" array of text, "selected" int.
// Readers skip keys they do not know. Everything read is checked against the
// bounds of SheetObjects.h; a bad item is refused whole.
#include "SheetObjects.h"

#include <QByteArray>

namespace orvane::engine {

QByteArray encodeObjects(const std::vector<const SheetObject *> &objects);
QByteArray encodeObjects(const SheetObjects &objects);
// Appends the objects the item holds (with fresh ids); false, adding
// nothing, when the item is damaged or breaks a bound. `sheetCount` bounds
// the sheets a chart's range may name.
bool decodeObjects(const QByteArray &cbor, SheetObjects &into, int sheetCount);

} // namespace orvane::engine
