#pragma once
// Writes an engine Workbook as an Office Open XML workbook (".xlsx"):
// every sheet with values, formulas in Excel's syntax with their last
// results, the cell formats, the palette, column widths, row heights,
// hidden rows and columns, merged cells and workbook names. The file
// replaces the old one only when everything was written.
#include "TextFileOutcome.h"

#include <QString>

class QIODevice;

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

WriteOutcome writeXlsxFile(const engine::Workbook &book, int activeSheet, const QString &path);
// Into any device; `notice` tells what could not be written as it stands.
bool writeXlsx(const engine::Workbook &book, int activeSheet, QIODevice &out, QString &notice);

} // namespace orvane::sheetfiles
