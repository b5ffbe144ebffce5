#pragma once
// Conversions between decimal and base 2, 8 or 16 of the selected numeric
// cells, read from the text each cell shows. To decimal: the digits "0" to
// "9" and "a" to "f" in either case, each below the base, at most 64 of
// them, the value within 64 bits, written as a number. From decimal: a
// whole number within 64 bits, written as text with the digits "0" to "9"
// and "A" to "F". A minus sign goes through both ways, so no value is lost.
#include "RegionCommand.h"

#include <optional>

namespace orvane::spreadsheet {

enum class BaseDirection { ToDecimal, FromDecimal };

namespace base {
// The longest digit string converted to decimal.
constexpr int kMaxDigits = 64;
// The message for a text that is not a number of the expected form.
QString notValidText(const QString &text);
std::optional<qint64> toDecimal(const QString &digits, int base);
QString fromDecimal(qint64 value, int base);
// Reads a whole decimal number as a cell shows it.
std::optional<qint64> readDecimal(const QString &text);
} // namespace base

// Every selected range, each cell row by row; only numeric cells are
// converted. A text that cannot be read stops the walk with its message;
// the cells converted before it stay converted (and undo as one step).
class BaseConversionCommand final : public RegionCommand {
public:
    BaseConversionCommand(std::vector<QRect> region, BaseDirection direction, int base);
    static QString caption(BaseDirection direction, int base); // "BinToDec()" ...
    const QString &error() const { return error_; }

protected:
    void process(engine::GridBook &book, const QRect &range) override;

private:
    BaseDirection direction_;
    int base_;
    QString error_;
};

} // namespace orvane::spreadsheet
