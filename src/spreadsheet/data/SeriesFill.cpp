#include "SeriesFill.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

std::unique_ptr<AutoFillCommand> fillSeries(const engine::GridBook &book, const QRect &selection)
{
    const QRect t = selection.normalized();
    const bool down = t.height() > 1 && (t.width() == 1 || t.height() >= t.width());
    const int length = down ? t.height() : t.width();
    // The seeds: the filled cells the first line starts with, leaving at least one cell to fill.
    int seeds = 1;
    while (seeds < length - 1) {
        const int r = down ? t.top() + seeds : t.top(), c = down ? t.left() : t.left() + seeds;
        if (book.CellKindAt(r, c) == 0)
            break;
        ++seeds;
    }
    const QRect source = down ? QRect(t.left(), t.top(), t.width(), seeds) : QRect(t.left(), t.top(), seeds, t.height());
    return std::make_unique<AutoFillCommand>(source, t);
}

} // namespace orvane::spreadsheet
