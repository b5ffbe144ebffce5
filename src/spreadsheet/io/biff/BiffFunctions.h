#pragma once
// The built-in function numbers of Excel's binary formulas (the same in
// Excel 4.0, 5.0 and 97-2003; later versions only added numbers) and the
// engine's functions they stand for.
#include <QString>

namespace orvane::sheetfiles::biff {

// The function's name in upper case, or empty when the number is none we know.
QString functionName(int number);
// The number of a function name (any case), or -1 when the binary formats
// have none for it.
int functionNumber(QStringView name);

} // namespace orvane::sheetfiles::biff
