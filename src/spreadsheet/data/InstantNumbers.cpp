/*
 * Computes the Instant Numbers statistics of a selection and turns them into the window's row
 * texts. InstantStats::of feeds each numeric cell of the current sheet's range to add, which keeps
 * running sums, extremes and one-pass central moments. rowTexts derives the shown values from
 * those totals. formatted renders each value in the window's number format, or as "-" when it is
 * not finite.
 */
#include "InstantNumbers.h"

#include "DataCells.h"
#include "GridBook.h"
#include "NumberFormat.h"

#include <cmath>

namespace orvane::spreadsheet {

void InstantStats::add(double x)
{
    // The first number sets both extremes, so the initial 0 is never taken as a minimum or
    // maximum.
    if (count == 0)
        min = max = x;
    else {
        min = std::min(min, x);
        max = std::max(max, x);
    }
    ++count;
    sum += x;
    product *= x;
    sumSq += x * x;
    // The one-pass updates of the central moments (Welford, Terriberry).
    const double n = double(count), delta = x - mean, dn = delta / n, dn2 = dn * dn;
    const double term = delta * dn * (n - 1);
    mean += dn;
    // dev4 must be updated before dev3, and dev3 before dev2, as each uses the older values.
    // Adding 1 then 3: the second step has n = 2, delta = 2, dn = 1, term = 2, giving mean 2, dev2
    // = 2, dev3 = 0 and dev4 = 2. These are the sums of the deviations -1 and 1 to those powers.
    dev4 += term * dn2 * (n * n - 3 * n + 3) + 6 * dn2 * dev2 - 4 * dn * dev3;
    dev3 += term * dn * (n - 2) - 3 * dn * dev2;
    dev2 += term;
}

InstantStats InstantStats::of(const engine::GridBook &book, const QRect &range)
{
    InstantStats stats;
    const engine::Workbook &wb = book.book();
    // Sheet() is one-based, while the engine's sheets are zero-based, as are the rows and columns
    // passed to forEach.
    const int s = book.Sheet() - 1;
    const QRect r = range.normalized();
    // Every statistic is a sum, a product or an extreme, which the order of
    // the cells does not change beyond rounding: one pass in the engine's
    // storage order (column by column) reads them fastest.
    wb.sheet(s).cells.forEach(r.top() - 1, r.left() - 1, r.bottom() - 1, r.right() - 1,
                              [&](int row, int c, const engine::CellRecord &rec) {
                                  double v;
                                  if (data::numberOf(wb, s, row, c, rec, v))
                                      stats.add(v);
                              });
    return stats;
}

namespace instant {

QString caption() { return QStringLiteral("Instant Answers To Your Seleted Numbers..."); }
QString header() { return QStringLiteral("Instant Numbers..."); }
QString helpText()
{
    return QStringLiteral(
        "This is a short help tutorial\r\n^^^^^^^^^^^^^^^^^^\r\n\r\n- Make a single selection of numerical values and watch\r\n"
        "  the window show you the various answers instantly.\r\n\r\nOnly data and formula that return a valid numerical "
        "value are considered.\r\n\r\n- Coefficient of Skewness value reflects symmetry of distribution.\r\n- Coefficient of "
        "Kurtosis reflects flatness of distibution.\r\n\r\nThe values for skewness(-0.8 to 0.8) and kurtosis(-3.0 to 3.0) "
        "between -2 and +2 are considered\r\nacceptable in order to prove normal univariate distribution.");
}

const QStringList &labels()
{
    static const QStringList list = {
        QStringLiteral("Sum:"), QStringLiteral("Product:"), QStringLiteral("Sum SQ:"), QStringLiteral("Average:"),
        QStringLiteral("Norm L-2:"), QStringLiteral("Number Count:"), QStringLiteral("Min:"), QStringLiteral("Max:"),
        QStringLiteral("STD Dev:"), QStringLiteral("Pop STD Dev:"), QStringLiteral("Variance:"),
        QStringLiteral("Pop Variance:"), QStringLiteral("Total Variance:"), QStringLiteral("M1 - Mean:"),
        QStringLiteral("M2 - Variance:"), QStringLiteral("M3 - Skewness:"), QStringLiteral("M4 - Kurtosis:"),
        QStringLiteral("Coefficient of Skewness:"), QStringLiteral("Coefficient of Kurtosis:")};
    return list;
}

QString formatted(double value)
{
    // Infinite or NaN values, such as an overflowing product or the sample variance of one number,
    // show "-".
    if (!std::isfinite(value))
        return QStringLiteral("-");
    static const QString code = QStringLiteral("###,###,###,###,###,##0.00###");
    return engine::formatValue(engine::Value::fromNumber(value), code).text;
}

QStringList rowTexts(const InstantStats &st)
{
    QStringList out;
    if (st.count == 0) {
        // With no numbers every row shows a formatted 0, except Number Count at index 5, which
        // shows a plain "0".
        for (int i = 0; i < int(labels().size()); ++i)
            out << (i == 5 ? QStringLiteral("0") : formatted(0));
        return out;
    }
    const double n = double(st.count);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double mean = st.sum / n;
    // T = Σx² − (Σx)²/n and the moments about the mean, from the deviations
    // (the same values, without the cancellation of the raw sums).
    const double total = st.dev2;
    const double m1 = mean;
    const double m2 = st.dev2 / n;
    const double m3 = st.dev3 / n;
    const double m4 = st.dev4 / n;
    const bool one = st.count == 1;
    const bool flat = !(m2 > 0); // all numbers equal: the coefficients have no value
    // For 1 and 3: mean 2, total 2, m2 = 1, m3 = 0, m4 = 1. STD Dev then shows sqrt(2), Pop STD
    // Dev 1, Variance 2, Pop Variance 1, skewness 0 and kurtosis 1. Pop STD Dev clamps total / n
    // at 0 before the square root.
    out << formatted(st.sum) << formatted(st.product) << formatted(st.sumSq) << formatted(mean)
        << formatted(std::sqrt(st.sumSq)) << QString::number(st.count) << formatted(st.min) << formatted(st.max)
        << formatted(one ? nan : std::sqrt(total / (n - 1))) << formatted(std::sqrt(std::max(0.0, total / n)))
        << formatted(one ? nan : total / (n - 1)) << formatted(total / n) << formatted(total) << formatted(m1)
        << formatted(m2) << formatted(m3) << formatted(m4) << formatted(flat ? nan : m3 * std::pow(m2, -1.5))
        << formatted(flat ? nan : m4 / (m2 * m2));
    return out;
}

QStringList rowTexts(const engine::GridBook &book, const QRect &firstRange)
{
    const QRect r = firstRange.normalized();
    // The area is multiplied in 64 bits so a huge selection cannot overflow int; an empty or
    // single-cell selection yields the zero rows.
    if (r.width() * qint64(r.height()) <= 1)
        return rowTexts(InstantStats());
    return rowTexts(InstantStats::of(book, r));
}

} // namespace instant

} // namespace orvane::spreadsheet
