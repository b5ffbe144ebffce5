#pragma once
// A1-style names of columns and cells. Rows and columns are zero-based here.
#include <QString>
#include <QStringView>

namespace orvane::engine {

QString columnName(int col);
// Parses letters "A".."XFD" into a zero-based column; -1 when invalid.
int parseColumnName(QStringView letters);
QString cellName(int row, int col, bool rowAbs = false, bool colAbs = false);
// Parses "B7" or "$B$7"; false when the text is not one cell reference.
bool parseCellName(QStringView text, int &row, int &col, bool *rowAbs = nullptr, bool *colAbs = nullptr);

} // namespace orvane::engine
