#pragma once
// Writes the current sheet as a Sumpad file: for each row from 1 to the last
// row, one line per cell from column A to the row's last used column, with
// the cell's entry, font, alignment, colours and its column's width. Only
// the columns A to Z have names in the format; when cells lie beyond Z the
// outcome carries a notice for the user.
#include "TextFileOutcome.h"

#include <QIODevice>
#include <QString>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

// Told once per save when cells beyond column Z were left out.
inline const QString kCellsBeyondZNotSaved = QStringLiteral("Cells beyond column Z were not saved.");
// Told when a Windows-1252 file had to become UTF-8.
inline const QString kSumpadSavedAsUtf8 =
    QStringLiteral("Some characters have no place in the Windows-1252 encoding the file was read in, so it was "
                   "saved as UTF-8.");

// Replaces the file at `path` as a whole, or leaves it as it was.
WriteOutcome writeSumpadFile(const engine::Workbook &book, int sheet, const QString &path);
// Returns false when the device refused a write; `beyondZ` tells whether cells were left out.
bool writeSumpad(const engine::Workbook &book, int sheet, QIODevice &out, bool &beyondZ);

} // namespace orvane::sheetfiles
