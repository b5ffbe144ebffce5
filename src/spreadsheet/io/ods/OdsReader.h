#pragma once
// Reads an OpenDocument spreadsheet (".ods"): every sheet with its values,
// formulas (OpenFormula translated to the engine's syntax; cached results
// kept for formulas the engine cannot read), cell styles (data styles as
// number formats, fonts, fills, borders, alignment), column widths, row
// heights, hidden rows and columns, merged cells and named ranges.
// Repeated rows and cells are expanded under a cell budget, so a small
// file cannot ask for billions of cells.
#include "OfficeReadLimits.h"
#include "TextFileOutcome.h"

#include <QByteArrayView>
#include <QString>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

ReadOutcome readOdsFile(engine::Workbook &book, const QString &path, const OfficeReadLimits &limits = {});
ReadOutcome readOdsBytes(engine::Workbook &book, QByteArrayView data, const OfficeReadLimits &limits = {});

} // namespace orvane::sheetfiles
