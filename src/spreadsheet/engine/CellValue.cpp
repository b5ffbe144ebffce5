/*
 * Maps error codes to the text a cell shows and back.
 */
#include "CellValue.h"

namespace orvane::engine {

QString errorText(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Null: return QStringLiteral("#NULL!");
    case ErrorCode::Div0: return QStringLiteral("#DIV/0!");
    case ErrorCode::Value: return QStringLiteral("#VALUE!");
    case ErrorCode::Ref: return QStringLiteral("#REF!");
    case ErrorCode::Name: return QStringLiteral("#NAME?");
    case ErrorCode::Num: return QStringLiteral("#NUM!");
    case ErrorCode::NA: return QStringLiteral("#N/A");
    // None has no text and yields an empty string.
    case ErrorCode::None: break;
    }
    return QString();
}

std::optional<ErrorCode> errorFromText(QStringView text)
{
    // This test rejects most input before any comparison.
    if (!text.startsWith(u'#')) // every error value starts with "#"
        return std::nullopt;
    // Tries codes 1..NA in order, relying on them following None consecutively. The comparison
    // ignores case, so "#n/a" gives NA.
    for (int i = 1; i <= int(ErrorCode::NA); ++i)
        if (text.compare(errorText(ErrorCode(i)), Qt::CaseInsensitive) == 0)
            return ErrorCode(i);
    return std::nullopt;
}

} // namespace orvane::engine
