#pragma once
// Duplicate values in the selection. The kind of the selection's first cell
// chooses the mode: numbers (numeric cells only, compared by value; an empty
// or text cell is never taken for 0) or texts (text cells, compared exactly
// as shown). Any other first cell does nothing. The first occurrence of each
// value stays.
#include "RegionCommand.h"

namespace orvane::spreadsheet {

QString clearDuplicatesQuestion();
QString removeDuplicateRowsQuestion();

// Clears the later cells of each repeated value in the first range, walked
// column by column, each column top to bottom.
class ClearDuplicatesCommand final : public RegionCommand {
public:
    explicit ClearDuplicatesCommand(const QRect &range);
    int clearedCount() const { return cleared_; }

protected:
    void process(engine::GridBook &book, const QRect &range) override;

private:
    int cleared_ = 0;
};

// Removes the whole rows whose cell in the first column repeats a value of a
// row above it, from the selection's first row to the sheet's last used row.
// Undone as a whole.
class RemoveDuplicateRowsCommand final : public RegionCommand {
public:
    explicit RemoveDuplicateRowsCommand(const QRect &range);
    int removedCount() const { return int(rows_.size()); }

protected:
    bool structural() const override { return true; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    mutable std::vector<int> rows_; // zero-based rows to remove, found by writeExtent
};

} // namespace orvane::spreadsheet
