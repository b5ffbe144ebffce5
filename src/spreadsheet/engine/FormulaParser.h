#pragma once
// Turns formula text into FormulaCode and back. The parser is a
// shunting-yard over a small tokenizer: no recursion, so nesting depth is
// bounded only by memory.
#include "FormulaCode.h"

#include <QString>
#include <functional>

namespace orvane::engine {

struct FormulaSyntax {
    // Maps a sheet name to its index, -1 when there is no such sheet.
    std::function<int(QStringView)> sheetIndex;
    std::function<QString(int)> sheetName;
    int hostSheet = 0;
};

struct ParsedFormula {
    bool ok = false;
    FormulaCode code;
    QString error; // user-facing reason when ok is false
};

// `text` is the formula without its leading "=".
ParsedFormula parseFormula(QStringView text, const FormulaSyntax &syntax);
// The formula's text without "=".
QString printFormula(const FormulaCode &code, const FormulaSyntax &syntax);

} // namespace orvane::engine
