#pragma once
// Tab-delimited text: one line per row of the sheet, cells separated by tabs.
// With formulas, each cell is written as it would be typed (formulas with
// "="); values only writes what the cells show. Fields holding a tab, a
// line break or a double quote are quoted, with inner quotes doubled.
#include "EngineStatus.h"

#include <QByteArray>
#include <QString>

namespace orvane::engine {

class Workbook;

QByteArray writeTabText(const Workbook &book, int sheet, bool valuesOnly);
// A cell's value as text files carry it: what the cell shows through its
// number format, except that numbers in the General format are written in
// full (up to 15 significant digits, as other spreadsheets write them), not
// cut to the few digits a column shows.
QString valueText(const Workbook &book, int sheet, int row, int col);
// Fills `sheet` (already empty) from the text; entries are parsed as typed.
EngineStatus readTabText(const QByteArray &data, Workbook &book, int sheet);
// UTF-8, or Windows-1252 when the bytes are not valid UTF-8; a UTF-8 or UTF-16 byte-order mark is honoured.
QString decodeText(const QByteArray &data);

} // namespace orvane::engine
