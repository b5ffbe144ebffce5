#include "DuplicateCommands.h"

#include "DataCells.h"
#include "GridBook.h"

#include <unordered_set>

namespace orvane::spreadsheet {

namespace {

enum class Mode { None, Numbers, Texts };

Mode modeOf(const engine::GridBook &book, int row, int col)
{
    const int k = book.CellKindAt(row, col);
    if (k == 1 || k == -1)
        return Mode::Numbers;
    if (k == 2 || k == -2)
        return Mode::Texts;
    return Mode::None;
}

// Remembers the values met so far; `seen` says whether a value came before.
class SeenValues {
public:
    explicit SeenValues(Mode mode) : mode_(mode) {}
    // True when the cell is of the mode's kind and its value was met before.
    bool repeat(const engine::Workbook &wb, int s, int r, int c, const engine::CellRecord &rec)
    {
        if (mode_ == Mode::Numbers) {
            double v;
            if (!data::numberOf(wb, s, r, c, rec, v))
                return false;
            return !numbers_.insert(v == 0 ? 0.0 : v).second; // -0 equals 0
        }
        if (!data::isTextCell(wb, s, r, c, rec))
            return false;
        const QString text = wb.displayText(s, r, c);
        if (texts_.contains(text))
            return true;
        texts_.insert(text);
        return false;
    }

private:
    Mode mode_;
    std::unordered_set<double> numbers_;
    QSet<QString> texts_;
};

} // namespace

QString clearDuplicatesQuestion() { return QStringLiteral("Clear each cell with a duplicate value in selected range?"); }
QString removeDuplicateRowsQuestion() { return QStringLiteral("Delete rows with a duplicate value in selected column?"); }

ClearDuplicatesCommand::ClearDuplicatesCommand(const QRect &range)
    : RegionCommand(QStringLiteral("Clear Duplicates"), {range}, Ranges::First)
{
}

void ClearDuplicatesCommand::process(engine::GridBook &book, const QRect &range)
{
    const Mode mode = modeOf(book, range.top(), range.left());
    if (mode == Mode::None)
        return;
    engine::Workbook &wb = book.book();
    const int s = sheet();
    SeenValues seen(mode);
    std::vector<std::pair<int, int>> clear;
    // forEach walks column by column, rows ascending: the order of the scan.
    wb.sheet(s).cells.forEach(range.top() - 1, range.left() - 1, range.bottom() - 1, range.right() - 1,
                              [&](int r, int c, const engine::CellRecord &rec) {
                                  if (seen.repeat(wb, s, r, c, rec))
                                      clear.emplace_back(r, c);
                              });
    for (auto [r, c] : clear)
        wb.clearContents(s, r, c);
    cleared_ = int(clear.size());
}

RemoveDuplicateRowsCommand::RemoveDuplicateRowsCommand(const QRect &range)
    : RegionCommand(QStringLiteral("Remove Duplicate Rows"), {range}, Ranges::First)
{
}

std::vector<SheetArea> RemoveDuplicateRowsCommand::writeExtent(const engine::GridBook &book) const
{
    rows_.clear();
    const QRect range = region().front();
    const Mode mode = modeOf(book, range.top(), range.left());
    const int last = book.LastRow();
    if (mode == Mode::None || range.top() > last)
        return {};
    const engine::Workbook &wb = book.book();
    const int s = sheet();
    SeenValues seen(mode);
    // Top down: every later row repeating a value above it goes, which is
    // what walking up from the last row and looking above each row removes.
    wb.sheet(s).cells.forEach(range.top() - 1, range.left() - 1, last - 1, range.left() - 1,
                              [&](int r, int c, const engine::CellRecord &rec) {
                                  if (seen.repeat(wb, s, r, c, rec))
                                      rows_.push_back(r);
                              });
    std::vector<SheetArea> out;
    out.reserve(rows_.size());
    const int lastCol = std::max(1, book.LastCol());
    for (int r : rows_)
        out.push_back({s, QRect(QPoint(1, r + 1), QPoint(lastCol, r + 1))});
    return out;
}

CommandResult RemoveDuplicateRowsCommand::check(const engine::GridBook &book) const
{
    // Removing rows reshapes the sheet, which a protected sheet does not allow.
    if (book.view().EnableProtection && !rows_.empty())
        return CommandResult::refused(Refusal::Protected, book.Row(), book.Col());
    return CommandResult::done();
}

void RemoveDuplicateRowsCommand::process(engine::GridBook &book, const QRect &)
{
    book.book().deleteRowSet(sheet(), rows_);
}

} // namespace orvane::spreadsheet
