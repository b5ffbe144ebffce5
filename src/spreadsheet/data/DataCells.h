#pragma once
// Reading a cell record as the data tools see it: numeric cells are cells
// holding a number or a formula giving one; text cells likewise.
#include "Workbook.h"

namespace orvane::spreadsheet::data {

// The number of a numeric cell; false for every other kind (an empty or
// text cell is never taken for 0).
inline bool numberOf(const engine::Workbook &wb, int s, int r, int c, const engine::CellRecord &rec, double &out)
{
    if (rec.kind == engine::StoredKind::Number) {
        out = rec.number;
        return true;
    }
    if (rec.kind != engine::StoredKind::Formula)
        return false;
    const engine::Value v = wb.cellValue(s, r, c);
    if (!v.isNumber())
        return false;
    out = v.number;
    return true;
}

// Whether the cell holds text or a formula giving text.
inline bool isTextCell(const engine::Workbook &wb, int s, int r, int c, const engine::CellRecord &rec)
{
    if (rec.kind == engine::StoredKind::Text)
        return true;
    return rec.kind == engine::StoredKind::Formula && wb.cellValue(s, r, c).isText();
}

} // namespace orvane::spreadsheet::data
