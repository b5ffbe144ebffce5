#pragma once
// Excel workbook files (".xls") on disk: Excel 4.0 worksheets, Excel 5.0
// and Excel 97-2003 workbooks, read into and written from an engine
// Workbook. A save replaces the old file only when everything was written.
#include "BiffRecords.h"
#include "TextFileOutcome.h"

#include <QString>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

// Fills `book` (replacing what it held); `activeSheet` and `version` tell
// what the file had selected and which Excel version wrote it.
ReadOutcome readXlsFile(engine::Workbook &book, const QString &path, int &activeSheet, biff::Version &version);
WriteOutcome writeXlsFile(const engine::Workbook &book, int activeSheet, const QString &path, biff::Version version);

} // namespace orvane::sheetfiles
