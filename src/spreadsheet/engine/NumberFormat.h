#pragma once
// Number format codes as users type them: up to four sections
// (positive;negative;zero;text), digit placeholders 0 # ?, thousands and
// scaling commas, percent, scientific, fractions, dates and times, literal
// text, [Red]-style colours and [>100]-style conditions.
#include "CellValue.h"

#include <QColor>
#include <QString>
#include <functional>

namespace orvane::engine {

struct FormattedValue {
    QString text;
    QColor colour;        // invalid when the format names no colour
};

FormattedValue formatValue(const Value &v, const QString &formatCode);
// "General": up to 11 significant digits in ordinary notation, scientific
// for very large or small magnitudes.
QString formatGeneral(double d);
// A value as shown in a cell `room` wide, where `width` measures a text in
// the same units. A number whose text is wider than the cell is never cut:
// a General number is rounded to the digits that fit, then put in
// scientific form with as few digits as needed; a number in any other
// format (dates and times included) shows as many "#" as fit, at least one.
// Texts, logicals and errors are returned as formatValue gives them.
FormattedValue formatValueToFit(const Value &v, const QString &formatCode, double room,
                                const std::function<double(const QString &)> &width);
// True when the format shows dates or times (used to pick the input form).
bool isDateFormat(const QString &formatCode);

// The format codes behind the tool bar's number format buttons.
enum class NumberPreset { Currency = 1, Fraction, Percentage, Fixed, FixedNoDecimals, General, Scientific };
QString presetFormatCode(NumberPreset preset);

} // namespace orvane::engine
