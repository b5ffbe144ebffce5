#pragma once
// How much an .xlsx or .ods file may ask of memory before it is refused.
// The defaults fit any real workbook; tests and fuzzing lower them.
#include <QtGlobal>

namespace orvane::sheetfiles {

struct OfficeReadLimits {
    qint64 inflateBudget = qint64(1) << 31; // bytes all parts may inflate to together
    qint64 maxCells = 60'000'000;           // cells a file may fill (repeats counted)
};

} // namespace orvane::sheetfiles
