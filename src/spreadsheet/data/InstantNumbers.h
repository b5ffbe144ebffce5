#pragma once
// The statistics of Instant Numbers: the numeric cells (numbers and formulas
// giving numbers) of the first selected range, row by row. They are shown
// whenever at least one number is selected; a single selected cell, or a
// selection without numbers, shows 0 in every row. A statistic without a
// value (the sample variance of one number, the coefficients of numbers
// that are all equal, a product past the largest double) shows "-".
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvane::engine {
class GridBook;
}

namespace orvane::spreadsheet {

struct InstantStats {
    long long count = 0;
    double sum = 0, product = 1, sumSq = 0;
    double min = 0, max = 0;
    // The running mean and the sums of the deviations from it to the powers
    // 2, 3 and 4, kept exact for large, close values (where Σx² − (Σx)²/n
    // and the like lose every digit to cancellation).
    double mean = 0, dev2 = 0, dev3 = 0, dev4 = 0;

    void add(double x);
    // Reads the numeric cells of `range` on the book's current sheet.
    static InstantStats of(const engine::GridBook &book, const QRect &range);
};

namespace instant {
QString caption();     // the window's caption
QString header();      // the title panel's label
QString helpText();
const QStringList &labels(); // "Sum:" ... "Coefficient of Kurtosis:", top to bottom
// The texts of the rows, in the order of labels().
QStringList rowTexts(const InstantStats &stats);
// The rows for a selection: zeros for one cell.
QStringList rowTexts(const engine::GridBook &book, const QRect &firstRange);
// A value in the window's number format "###,###,###,###,###,##0.00###".
QString formatted(double value);
} // namespace instant

} // namespace orvane::spreadsheet
