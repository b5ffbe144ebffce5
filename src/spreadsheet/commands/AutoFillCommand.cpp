/*
 * Carries out the fill handle. The constructor fixes the drag's direction once, from the
 * normalized source and target. writeExtent gives only the strip beyond the source. process walks
 * each column (or row) of the source and chooses, for that line alone, between continuing a number
 * step, continuing a fill list or repeating the seeds; postProcessing then selects the whole
 * target.
 */
#include "AutoFillCommand.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

using engine::StoredKind;

AutoFillCommand::AutoFillCommand(const QRect &source, const QRect &target)
    : RegionCommand(QStringLiteral("Fill"), {target}, Ranges::First), source_(source.normalized()),
      direction_(directionOf(source.normalized(), target.normalized()))
{
}

AutoFillCommand::Direction AutoFillCommand::directionOf(const QRect &s, const QRect &t)
{
    // The target must keep three of the source's edges and move the fourth outward. Source B2:B3
    // with target B2:B6 is Down, with B1:B3 it is Up; a target equal to the source, or grown on
    // two sides, is None.
    if (t.left() == s.left() && t.right() == s.right()) {
        if (t.top() == s.top() && t.bottom() > s.bottom()) return Direction::Down;
        if (t.bottom() == s.bottom() && t.top() < s.top()) return Direction::Up;
    }
    if (t.top() == s.top() && t.bottom() == s.bottom()) {
        if (t.left() == s.left() && t.right() > s.right()) return Direction::Right;
        if (t.right() == s.right() && t.left() < s.left()) return Direction::Left;
    }
    return Direction::None;
}

std::vector<SheetArea> AutoFillCommand::writeExtent(const engine::GridBook &) const
{
    const QRect t = region().front();
    QRect strip = t;
    switch (direction_) {
    case Direction::None: return {};
    // Down with source rows 2–3 and target rows 2–6 writes rows 4–6, so the seeds are never in the
    // extent.
    case Direction::Down: strip.setTop(source_.bottom() + 1); break;
    case Direction::Up: strip.setBottom(source_.top() - 1); break;
    case Direction::Right: strip.setLeft(source_.right() + 1); break;
    case Direction::Left: strip.setRight(source_.left() - 1); break;
    }
    return {{sheet(), strip}};
}

void AutoFillCommand::process(engine::GridBook &book, const QRect &target)
{
    if (direction_ == Direction::None)
        return;
    engine::Workbook &wb = book.book();
    const int s = sheet();
    const bool vertical = direction_ == Direction::Down || direction_ == Direction::Up;
    const bool forward = direction_ == Direction::Down || direction_ == Direction::Right;
    const int lines = vertical ? source_.width() : source_.height();
    const int seedCount = vertical ? source_.height() : source_.width();
    const int fillCount = (vertical ? target.height() : target.width()) - seedCount;

    // Cell k along a line, counted in the drag's direction from the source's
    // first cell: seeds are 0 .. seedCount-1, the filled cells follow.
    auto cellAt = [&](int line, int k) {
        // For Up and Left, k counts back from the source's bottom or right edge. With source rows
        // 5–6 dragged up, k=0 is row 6, k=1 is row 5 and k=2 is row 4, the first filled cell.
        const int along = forward ? k : -k;
        if (vertical)
            return QPoint(source_.left() + line, (forward ? source_.top() : source_.bottom()) + along);
        return QPoint((forward ? source_.left() : source_.right()) + along, source_.top() + line);
    };
    auto kindAt = [&](QPoint p) {
        const engine::CellRecord *rec = wb.sheet(s).cells.find(p.y() - 1, p.x() - 1);
        return rec ? rec->kind : StoredKind::Empty;
    };
    auto copy = [&](QPoint from, QPoint to) { wb.copyCell(s, from.y() - 1, from.x() - 1, s, to.y() - 1, to.x() - 1); };

    for (int line = 0; line < lines; ++line) {
        const QPoint last = cellAt(line, seedCount - 1);
        bool numbers = true;
        // Every seed must be a stored number; an empty cell, a text or a formula sends the line to
        // the list or repeat cases.
        for (int k = 0; k < seedCount && numbers; ++k)
            numbers = kindAt(cellAt(line, k)) == StoredKind::Number;
        if (numbers) {
            const double first = wb.cellValue(s, cellAt(line, 0).y() - 1, cellAt(line, 0).x() - 1).number;
            const double end = wb.cellValue(s, last.y() - 1, last.x() - 1).number;
            // Seeds 2, 5, 8 dragged down give step 3 and fill 11, 14. Rows 5–6 holding 10 and 20
            // dragged up take 20 as first and 10 as end, so the step is −10 and row 4 gets 0. A
            // single seed steps by one in the drag's direction.
            const double step = seedCount > 1 ? (end - first) / (seedCount - 1) : (forward ? 1 : -1);
            for (int k = 1; k <= fillCount; ++k) {
                const QPoint to = cellAt(line, seedCount - 1 + k);
                copy(last, to); // the format comes along
                wb.setNumber(s, to.y() - 1, to.x() - 1, end + step * k);
            }
            continue;
        }
        // A fill list continues from the last seed, forwards or backwards.
        QStringList items;
        qsizetype at = -1;
        if (kindAt(last) == StoredKind::Text) {
            const QString text = wb.displayText(s, last.y() - 1, last.x() - 1);
            // Lists are tried from 1 upward until one holds the last seed's shown text exactly;
            // only the last seed decides. Lists 1 to 4 are always tried even when empty, and the
            // search ends at the first empty list after them.
            for (int list = 1; at < 0; ++list) {
                const QString joined = book.FillListText(list);
                if (joined.isEmpty() && list > 4)
                    break;
                items = joined.split(u';', Qt::SkipEmptyParts);
                at = items.indexOf(text);
            }
        }
        if (at >= 0) {
            const qsizetype n = items.size();
            for (int k = 1; k <= fillCount; ++k) {
                const QPoint to = cellAt(line, seedCount - 1 + k);
                copy(last, to);
                // Wraps in both directions: with seven items, index 1 and a backward step of 3
                // give ((1−3) % 7 + 7) % 7 = 5.
                const qsizetype index = ((at + (forward ? k : -k)) % n + n) % n;
                wb.setText(s, to.y() - 1, to.x() - 1, items[index]);
            }
            continue;
        }
        // Anything else repeats with the period of the seeds.
        for (int k = 1; k <= fillCount; ++k)
            copy(cellAt(line, (k - 1) % seedCount), cellAt(line, seedCount - 1 + k));
    }
}

void AutoFillCommand::postProcessing(engine::GridBook &book)
{
    const QRect t = region().front();
    if (direction_ != Direction::None)
        book.SelectRange(t.top(), t.left(), t.bottom(), t.right());
}

} // namespace orvane::spreadsheet
