#pragma once
// Reads what a user types into a cell as the value a spreadsheet would
// store: numbers with separators, percentages, currency, dates and times,
// logicals and error values. Formulas and leading apostrophes are handled
// by the caller.
#include "CellValue.h"

#include <QString>

namespace orvane::engine {

struct ParsedEntry {
    Value value;          // Number, Logical, Error or Text
    QString impliedFormat; // number format the entry suggests ("0%", "m/d/yyyy" ...), empty for none
};

ParsedEntry parseEntry(const QString &entry);
// Only the numeric readings (used when formulas turn text into numbers).
bool parseNumericEntry(QStringView text, double &out, QString *impliedFormat = nullptr);

} // namespace orvane::engine
