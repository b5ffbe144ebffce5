#pragma once
// Reads Excel 4.0 worksheets (BIFF4), Excel 5.0/95 workbooks (BIFF5) and
// Excel 97-2003 workbooks (BIFF8) into an engine Workbook: cell values,
// formulas (shared and array formulas too), fonts, number formats, fills,
// borders, alignment, the palette, column widths, row heights, hidden rows
// and columns, and defined names.
#include "BiffRecords.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles::biff {

struct BiffRead {
    QString error;        // not empty: the file was refused and the workbook holds nothing from it
    QStringList notices;  // what was read only in part, one sentence each
    Version version = Version::Biff8;
    int activeSheet = 0;
    bool ok() const { return error.isEmpty(); }
};

// `file` is a compound file holding a workbook stream, or a bare BIFF stream.
BiffRead readBiffWorkbook(QByteArrayView file, engine::Workbook &book);

} // namespace orvane::sheetfiles::biff
