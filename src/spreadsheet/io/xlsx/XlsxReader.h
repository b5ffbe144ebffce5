#pragma once
// Reads an Office Open XML workbook (".xlsx"): every sheet with its values,
// formulas (cached results kept for formulas the engine cannot read), the
// cell formats (number formats, fonts, fills, borders, alignment), column
// widths, row heights, hidden rows and columns, merged cells and workbook
// names, into a fresh engine Workbook.
#include "OfficeReadLimits.h"
#include "TextFileOutcome.h"

#include <QByteArrayView>
#include <QString>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

ReadOutcome readXlsxFile(engine::Workbook &book, const QString &path, const OfficeReadLimits &limits = {});
ReadOutcome readXlsxBytes(engine::Workbook &book, QByteArrayView data, const OfficeReadLimits &limits = {});

} // namespace orvane::sheetfiles
