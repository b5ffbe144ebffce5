#pragma once
// The native workbook file (".vts", also templates ".tbt") on disk: read
// from a mapped file into an engine Workbook, and written by streaming the
// engine's encoder straight into the file, which replaces the old one only
// when everything was written. The format itself is engine/VtsFile.h.
#include "TextFileOutcome.h"

#include <QString>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

// Fills `book` (replacing what it held); `activeSheet` gets the sheet the file had selected.
ReadOutcome readNativeFile(engine::Workbook &book, const QString &path, int &activeSheet);
WriteOutcome writeNativeFile(const engine::Workbook &book, int activeSheet, const QString &path);

} // namespace orvane::sheetfiles
