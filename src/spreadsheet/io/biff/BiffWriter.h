#pragma once
// Writes an engine Workbook as an Excel 4.0 worksheet (BIFF4, the active
// sheet only), an Excel 5.0 workbook (BIFF5) or an Excel 97-2003 workbook
// (BIFF8); the last two inside an OLE2 compound file. Values, formulas with
// their last results, styles, the palette, column widths, row heights,
// hidden rows and columns and defined names go into the file; what the
// version cannot hold is reported once per kind.
#include "BiffRecords.h"

#include <QByteArray>
#include <QStringList>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles::biff {

struct BiffWrite {
    QByteArray bytes;      // the whole file
    QStringList notices;   // what could not be written as it is
};

BiffWrite writeBiffWorkbook(const engine::Workbook &book, int activeSheet, Version version);

} // namespace orvane::sheetfiles::biff
