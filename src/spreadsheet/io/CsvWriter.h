#pragma once
// Writes the current sheet as comma-separated values: one line per row from
// row 1 to the last row, each ending in CR LF, holding the cells' values up
// to the row's last used column, joined by commas. Values are what the cells
// show, with General numbers in full (engine::valueText); formulas are saved
// as their values. A text holding a comma, a double quote, CR or LF is
// quoted as RFC 4180 says; every other text is written as it stands. The
// text keeps the encoding the workbook's file was read in (UTF-8 for new
// workbooks); when a character has no place in Windows-1252 the file is
// written as UTF-8 instead and the user is told.
#include "TextFileOutcome.h"

#include <QIODevice>
#include <QString>

namespace orvane::engine { class GridBook; class Workbook; }

namespace orvane::sheetfiles {

// Told once per save when the sheet holds formulas.
inline const QString kFormulasSavedAsValues =
    QStringLiteral("The formulas of this sheet were saved as their values: a CSV file holds no formulas.");
// Told when a Windows-1252 file had to become UTF-8.
inline const QString kSavedAsUtf8 =
    QStringLiteral("Some characters have no place in the Windows-1252 encoding the file was read in, so it was "
                   "saved as UTF-8.");

// Replaces the file at `path` as a whole, or leaves it as it was.
WriteOutcome writeCsvFile(const engine::Workbook &book, int sheet, const QString &path);
WriteOutcome writeCsvFile(const engine::GridBook &grid, const QString &path);
bool writeCsv(const engine::GridBook &grid, QIODevice &out);

// The field as it goes into a line: quoted when it must be.
QString csvField(const QString &text);

} // namespace orvane::sheetfiles
