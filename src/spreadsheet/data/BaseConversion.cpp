/*
 * Converts numeric cells between decimal and base 2, 8 or 16 by reading the text each cell shows.
 * The helpers in base parse and format 64-bit values with overflow checks. BaseConversionCommand
 * gathers a range's numeric cells, converts them in row order, and keeps the first failure in
 * error_, which also makes every later range a no-op.
 */
#include "BaseConversion.h"

#include "DataCells.h"
#include "GridBook.h"

#include <algorithm>
#include <limits>

namespace orvane::spreadsheet {

namespace base {

QString notValidText(const QString &text) { return QStringLiteral("'%1' is not a valid integer value").arg(text); }

std::optional<qint64> toDecimal(const QString &text, int base)
{
    QStringView digits = QStringView(text).trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits = digits.mid(1);
    // Only one leading minus is stripped, so "--5" and "+5" fail later at the digit test; an empty
    // or over-64-digit string fails here.
    if (digits.isEmpty() || digits.size() > kMaxDigits)
        return std::nullopt;
    // Magnitudes up to 2^63 (the most negative value) fit in an unsigned 64-bit sum.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 value = 0;
    for (QChar ch : digits) {
        const char16_t c = QChar::toLower(ch.unicode());
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else
            return std::nullopt;
        // The test value > (limit - d) / base rejects exactly the steps where value * base + d
        // would pass the limit, without overflowing. A digit at or above the base, such as 8 in
        // base 8, is refused too. For "ff" in base 16: 15, then 15 * 16 + 15 = 255.
        if (d >= base || value > (limit - quint64(d)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    if (negative)
        return value == limit ? std::numeric_limits<qint64>::min() : -qint64(value);
    return qint64(value);
}

QString fromDecimal(qint64 value, int base)
{
    if (value == 0)
        return QStringLiteral("0");
    static const char digits[] = "0123456789ABCDEF";
    // Unsigned subtraction gives the magnitude even of the most negative value. For example, -10
    // in base 2 gives "1010", then the minus makes "-1010".
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString out;
    while (magnitude) {
        out.prepend(QLatin1Char(digits[magnitude % quint64(base)]));
        magnitude /= quint64(base);
    }
    if (value < 0)
        out.prepend(u'-');
    return out;
}

std::optional<qint64> readDecimal(const QString &text)
{
    bool ok = false;
    // toLongLong reads base 10 only, so a shown fraction such as "1.5" is refused.
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace base

BaseConversionCommand::BaseConversionCommand(std::vector<QRect> region, BaseDirection direction, int base)
    : RegionCommand(caption(direction, base), std::move(region), Ranges::Each), direction_(direction), base_(base)
{
}

QString BaseConversionCommand::caption(BaseDirection direction, int base)
{
    // Any base other than 2 or 8 is named Hex: base 8 to decimal gives "OctToDec()", decimal to
    // base 16 gives "DecToHex()".
    const QString name = base == 2 ? QStringLiteral("Bin") : base == 8 ? QStringLiteral("Oct") : QStringLiteral("Hex");
    return direction == BaseDirection::ToDecimal ? name + QStringLiteral("ToDec()") : QStringLiteral("DecTo") + name + QStringLiteral("()");
}

void BaseConversionCommand::process(engine::GridBook &book, const QRect &range)
{
    if (!error_.isEmpty())
        return; // an earlier range stopped the command
    engine::Workbook &wb = book.book();
    const int s = sheet();
    // The numeric cells, row by row (the engine hands them out column by column).
    std::vector<std::pair<int, int>> cells;
    wb.sheet(s).cells.forEach(range.top() - 1, range.left() - 1, range.bottom() - 1, range.right() - 1,
                              [&](int r, int c, const engine::CellRecord &rec) {
                                  double v;
                                  if (data::numberOf(wb, s, r, c, rec, v))
                                      cells.emplace_back(r, c);
                              });
    // Sorting the (row, column) pairs turns the engine's column order into row order. Conversion,
    // and any stop on failure, then run top to bottom and left to right within each row. All cells
    // are gathered before any is written.
    std::sort(cells.begin(), cells.end());
    for (auto [r, c] : cells) {
        // The shown text, not the stored number, is converted, so the cell's format decides what
        // is read.
        const QString shown = wb.displayText(s, r, c);
        if (direction_ == BaseDirection::ToDecimal) {
            const auto v = base::toDecimal(shown, base_);
            if (!v) {
                error_ = base::notValidText(shown);
                return;
            }
            wb.setNumber(s, r, c, double(*v));
        } else {
            const auto v = base::readDecimal(shown);
            if (!v) {
                error_ = base::notValidText(shown);
                return;
            }
            wb.setText(s, r, c, base::fromDecimal(*v, base_));
        }
    }
}

} // namespace orvane::spreadsheet
