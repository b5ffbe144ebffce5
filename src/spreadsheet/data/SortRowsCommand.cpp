/*
 * Sorts the rows of the first range in place through the book's SortRange. rows() narrows the
 * range to the used part of the sheet and drops the heading row. writeExtent() and process() work
 * from that narrowed range, while check() and process() filter the keys by the range's full width.
 */
#include "SortRowsCommand.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

SortRowsCommand::SortRowsCommand(const QRect &range, std::array<int, 3> keys, bool headings)
    : RegionCommand(QStringLiteral("Sort"), {range}, Ranges::First), keys_(keys), headings_(headings)
{
}

// For example, width 2 descending gives {-1, -2, 0}, and any width above 3 still gives only three
// keys.
std::array<int, 3> SortRowsCommand::buttonKeys(int width, bool ascending)
{
    const int sign = ascending ? 1 : -1;
    std::array<int, 3> keys{};
    for (int i = 0; i < std::min(width, 3); ++i)
        keys[std::size_t(i)] = sign * (i + 1);
    return keys;
}

QRect SortRowsCommand::rows(const engine::GridBook &book) const
{
    QRect r = region().front();
    if (headings_)
        r.setTop(r.top() + 1);
    // A whole column sorts as far as the sheet is in use.
    r.setBottom(std::min(r.bottom(), std::max(1, book.LastRow())));
    r.setRight(std::min(r.right(), std::max(1, book.LastCol())));
    return r;
}

std::vector<SheetArea> SortRowsCommand::writeExtent(const engine::GridBook &book) const
{
    const QRect r = rows(book);
    // With fewer than two rows there is nothing to reorder, so no area is reported and process()
    // returns early.
    if (r.height() < 2)
        return {};
    return {{sheet(), r}};
}

CommandResult SortRowsCommand::check(const engine::GridBook &book) const
{
    const int width = region().front().width();
    // Refused only when no key names a column within the range's width.
    if (std::none_of(keys_.begin(), keys_.end(), [&](int k) { return k != 0 && std::abs(k) <= width; }))
        return CommandResult::refused(Refusal::Unsuitable, book.Row(), book.Col(),
                                      QStringLiteral("Choose a column to sort by."));
    return CommandResult::done();
}

void SortRowsCommand::process(engine::GridBook &book, const QRect &)
{
    const QRect r = rows(book);
    if (r.height() < 2)
        return;
    const int width = region().front().width();
    std::array<int, 3> keys{};
    std::size_t n = 0;
    // The usable keys are moved to the front in their given order: keys {0, 2, 5} on a range 3
    // wide become {2, 0, 0}.
    for (int k : keys_)
        if (k != 0 && std::abs(k) <= width)
            keys[n++] = k;
    book.SortRange(r.top(), r.left(), r.bottom(), r.right(), true, keys[0], keys[1], keys[2]);
}

} // namespace orvane::spreadsheet
