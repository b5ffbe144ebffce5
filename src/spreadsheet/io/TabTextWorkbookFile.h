#pragma once
// Tab-delimited text files, with formulas or values only, on disk; the
// text itself is engine/TabTextFile.h. Written whole or not at all.
#include "TextFileOutcome.h"

#include <QString>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

// Fills sheet 1 of `book`, which must be empty.
ReadOutcome readTabTextFile(engine::Workbook &book, const QString &path);
WriteOutcome writeTabTextFile(const engine::Workbook &book, int sheet, bool valuesOnly, const QString &path);

} // namespace orvane::sheetfiles
