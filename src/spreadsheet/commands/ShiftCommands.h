#pragma once
// Inserting and deleting cells inside the first selected range's columns
// or rows: "Cells - Shift Down", "Cells - Shift Right" and deleting cells
// with those to the right shifting left. Formulas everywhere follow the
// moved cells, so these are undone as a whole, like rows and columns.
#include "RegionCommand.h"

namespace orvane::spreadsheet {

enum class Shift { Down, Right, Up, Left };

class ShiftCellsCommand final : public RegionCommand {
public:
    // Down and Right insert empty cells at the range; Up and Left delete its cells.
    ShiftCellsCommand(std::vector<QRect> region, Shift shift);

protected:
    bool structural() const override { return true; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    Shift shift_;
};

} // namespace orvane::spreadsheet
