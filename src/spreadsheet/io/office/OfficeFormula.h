#pragma once
// Formulas as .xlsx and .ods files spell them, to and from the engine.
// .xlsx keeps Excel's A1 text without "=", with "_xlfn." before functions
// Excel added after 2007. .ods keeps OpenFormula: "of:=" first, references
// in brackets ("[.A1:.B2]", "[$Sheet2.C3]"), ";" between arguments and
// some functions under other names.
#include "FormulaParser.h"

#include <QString>

namespace orvane::sheetfiles {

// The longest formula Excel keeps in a cell.
constexpr int kMaxXlsxFormulaChars = 8192;

QString xlsxFormulaText(const engine::FormulaCode &code, const engine::FormulaSyntax &syntax);
// The text of an .xlsx formula as the engine's parser reads it.
QString formulaFromXlsx(QStringView text);

// With its "of:=" prefix.
QString odsFormulaText(const engine::FormulaCode &code, const engine::FormulaSyntax &syntax);
// OpenFormula text ("of:=..." or "=...") turned into the engine's A1 text;
// false when it refers to another document or across sheets (a 3-D range),
// which the engine does not hold.
bool formulaFromOds(QStringView text, QString &out);
// A range address of an .ods named range ("$Sheet1.$A$1:.$B$2") as A1 text.
bool rangeFromOds(QStringView address, QString &out);

} // namespace orvane::sheetfiles
