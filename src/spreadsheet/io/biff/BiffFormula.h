#pragma once
// Formulas of Excel's binary workbooks: the token stream (reverse Polish,
// like the engine's compiled formulas) turned into formula text the engine
// parses, and the engine's compiled formulas turned into tokens.
#include "BiffRecords.h"

#include <QString>
#include <functional>

namespace orvane::engine {
class Workbook;
struct FormulaCode;
}

namespace orvane::sheetfiles::biff {

struct FormulaNames {
    Version version = Version::Biff8;
    // Sheet names by index (empty when there is no such sheet).
    std::function<QString(int)> sheetName;
    // Defined names, one-based as tokens count them.
    std::function<QString(int)> definedName;
    // Excel 97-2003: an EXTERNSHEET entry's first and last sheet (-1 when it
    // points into another workbook); a NameX token's name.
    std::function<bool(int ixti, int &first, int &last)> externSheet;
    std::function<QString(int ixti, int index)> externName;
};

// The formula's text without "=". `host` is the cell the formula sits in
// (shared formulas hold offsets from it); `extra` is what follows the tokens
// in the record (array constants). False when a token is unknown or damaged.
bool decodeFormula(QByteArrayView tokens, QByteArrayView extra, const FormulaNames &names,
                   int hostRow, int hostCol, QString &text);

struct FormulaTarget {
    Version version = Version::Biff8;
    const engine::Workbook *book = nullptr;
    int hostSheet = 0;
    // One-based index of a defined name, 0 when the file holds none by that name.
    std::function<int(const QString &)> nameIndex;
    // Excel 97-2003: the EXTERNSHEET entry of a sheet; Excel 5.0: unused.
    std::function<int(int sheet)> externSheet;
    // Defined names hold every reference with its sheet.
    bool alwaysSheet = false;
};

// Tokens and trailing data of a compiled formula; false when the format
// cannot hold it (a function it lacks, a reference past its rows ...).
bool encodeFormula(const engine::FormulaCode &code, const FormulaTarget &target, QByteArray &tokens,
                   QByteArray &extra);

// Error codes as the binary formats number them.
int errorToBiff(int engineError);
int errorFromBiff(int biffError); // 0 when unknown

} // namespace orvane::sheetfiles::biff
