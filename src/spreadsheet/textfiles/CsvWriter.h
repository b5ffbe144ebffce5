#pragma once
// Writes the current sheet as comma-separated values: one line per row from
// row 1 to the last row, each ending in CR LF, holding the shown texts of
// the row's cells up to its last used column, joined by commas. A text
// holding a comma, a double quote, CR or LF is quoted as RFC 4180 says;
// every other text is written as it stands. Text is UTF-8.
#include "TextFileOutcome.h"

#include <QIODevice>
#include <QString>

namespace orvane::engine { class GridBook; }

namespace orvane::sheetfiles {

// Replaces the file at `path` as a whole, or leaves it as it was.
WriteOutcome writeCsvFile(const engine::GridBook &grid, const QString &path);
bool writeCsv(const engine::GridBook &grid, QIODevice &out);

// The field as it goes into a line: quoted when it must be.
QString csvField(const QString &text);

} // namespace orvane::sheetfiles
