#pragma once
// The character map's grid: 20 columns by 13 rows of the 256 codes of the
// 8-bit code page, cell (row, column) holding code (20 * row + column) mod 256,
// so the last four cells repeat codes 0 to 3. Codes 128 to 255 are the
// characters of Windows-1252, the suite's one 8-bit table.
#include <QChar>
#include <QString>

namespace CharacterMapRules {
constexpr int kColumns = 20;
constexpr int kRows = 13;
constexpr int kFirstAddRow = 3;    // the letter A
constexpr int kFirstAddColumn = 5;

int codeAt(int row, int column);
QChar characterOf(int code);
// "ALT + " and "0" before the decimal code: "ALT + 065" for A, "ALT + 00" for code 0.
QString altLabel(int code);
}
