#pragma once
// The format a formula's result is shown in when its cell has none of its
// own (General): a result built from dates reads as a date, as spreadsheets
// show it, without changing the value. Adding days to a date cell, DATE,
// TODAY, EDATE, EOMONTH, WORKDAY and their kin give a date; NOW gives a date
// and time; TIME and TIMEVALUE a time. A difference of two dates stays a
// number of days.
#include <QString>
#include <functional>

namespace orvane::engine {

struct FormulaCode;
struct FormulaItem;
class Workbook;

namespace ResultFormat {

inline const QString kDate = QStringLiteral("yyyy-mm-dd");
inline const QString kDateTime = QStringLiteral("yyyy-mm-dd hh:mm");
inline const QString kTime = QStringLiteral("h:mm");

// True for "General" and an empty code.
bool isGeneral(const QString &formatCode);

// The format a formula's result takes; empty when it takes none. `cellFormat`
// gives the format shown by the cell a reference (or an area's first cell)
// points at.
QString infer(const FormulaCode &code, const std::function<QString(const FormulaItem &reference)> &cellFormat);

// The number format a cell is shown in: its own, or for a General formula
// cell the one its formula infers (following references to other General
// formula cells a few steps deep).
QString shownFormat(const Workbook &book, int sheet, int row, int col);

} // namespace ResultFormat
} // namespace orvane::engine
