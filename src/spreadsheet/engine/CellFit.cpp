/*
 * Measures text in twips and fits column widths and row heights to it. Font sizes convert at 15
 * twips per pixel. Qt font metrics are used when a GUI application exists; otherwise the size is
 * estimated. The fitting functions walk a block's stored cells through forEach and write results
 * with the Workbook setters.
 */
#include "CellFit.h"

#include "CellStyle.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace orvane::engine {

namespace {
constexpr int kCellMarginsTwips = 90;  // room left and right of a cell's text
constexpr int kRowMarginTwips = 30;    // room above and below
}

QSizeF textSizeTwips(const QString &text, const CellStyle &s, bool wrap, double widthTwips)
{
    QFont font(s.fontName);
    // 200 twips is 13.33 pixels, which rounds to 13; tiny fonts still get at least 1 pixel.
    font.setPixelSize(std::max(1, int(std::lround(s.fontTwips / 15.0))));
    font.setBold(s.bold);
    font.setItalic(s.italic);
    // Font metrics need a GUI application, so without one the size is estimated. With wrap, the
    // line count is ceil(width / room). For 10 characters at 200 twips, w is 1000, and a 400-twip
    // room gives 3 lines of 250, so the height is 750.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Without a display connection estimate: an average character is half the font size wide.
        const double w = text.size() * s.fontTwips * 0.5;
        return QSizeF(w, s.fontTwips * 1.25 * (wrap ? std::max(1.0, std::ceil(w / std::max(1.0, widthTwips))) : 1.0));
    }
    const QFontMetricsF fm(font);
    if (wrap) {
        // The very tall box leaves only the width as a limit. The room is converted to pixels, and
        // a non-positive room becomes 1 pixel.
        const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, widthTwips / 15.0), 1e6), Qt::TextWordWrap, text);
        return QSizeF(r.width() * 15, r.height() * 15);
    }
    return QSizeF(fm.horizontalAdvance(text) * 15, fm.height() * 15);
}

void fitColumnWidths(Workbook &book, int sheet, int r1, int c1, int r2, int c2, bool includeEmpty)
{
    for (int c = c1; c <= c2; ++c) {
        double widest = 0;
        book.sheet(sheet).cells.forEach(r1, c, r2, c, [&](int r, int, const CellRecord &rec) {
            if (rec.kind == StoredKind::Empty) return;
            const CellStyle &s = book.styles().style(rec.style);
            // Wrapped text breaks inside the column, so it does not widen it.
            if (s.wrap) return;
            widest = std::max(widest, textSizeTwips(book.displayText(sheet, r, c), s, false, 0).width());
        });
        // A widest text of 1234.2 twips gives 1235 + 90 = 1325.
        if (widest > 0)
            book.setColTwips(sheet, c, int(std::ceil(widest)) + kCellMarginsTwips);
        else if (includeEmpty)
            book.setColTwips(sheet, c, kDefaultColTwips);
    }
}

void fitRowHeights(Workbook &book, int sheet, int r1, int c1, int r2, int c2, bool includeEmpty)
{
    for (int r = r1; r <= r2; ++r) {
        double tallest = 0;
        book.sheet(sheet).cells.forEach(r, c1, r, c2, [&](int, int c, const CellRecord &rec) {
            const CellStyle &s = book.styles().style(rec.style);
            // An empty cell is measured as "X", so a large font on it still raises the row.
            const QString text = rec.kind == StoredKind::Empty ? QStringLiteral("X") : book.displayText(sheet, r, c);
            tallest = std::max(tallest,
                               textSizeTwips(text, s, s.wrap, book.colTwips(sheet, c) - kCellMarginsTwips).height());
        });
        if (tallest > 0)
            book.setRowTwips(sheet, r, std::max(kDefaultRowTwips, int(std::ceil(tallest)) + kRowMarginTwips));
        else if (includeEmpty)
            book.setRowTwips(sheet, r, kDefaultRowTwips);
    }
}

} // namespace orvane::engine
