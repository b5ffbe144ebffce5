#pragma once
// Moving the entries of the first selected range about: flipping it upside
// down or left to right, and pivoting it (a transpose written beside or
// below itself). Entries move as they were typed; formats stay where they
// are. Array formulas cannot be taken apart, so a range holding one is
// refused.
#include "RegionCommand.h"

namespace orvane::spreadsheet {

class FlipCommand final : public RegionCommand {
public:
    enum class Axis { Vertically, Horizontally };
    FlipCommand(std::vector<QRect> region, Axis axis);

    // Where the entry of (row, col) of `range` goes, one-based.
    static QPoint target(const QRect &range, Axis axis, int row, int col);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    Axis axis_;
};

// "Pivot Data Horizontally": a range with more rows than columns becomes a
// block that starts at its last column and runs to the right, its first row
// holding the first selected column. "Pivot Data Vertically": a range with
// more columns than rows becomes a block that starts at its last row and
// runs down, its first column holding the first selected row. The cells of
// the range outside the new block are cleared and the first cell selected.
class PivotCommand final : public RegionCommand {
public:
    enum class Direction { Horizontally, Vertically };
    PivotCommand(std::vector<QRect> region, Direction direction);

    static QString refusalFor(Direction direction); // the size rule's message
    static QString kInvalidSelection;               // a range without entries
    // The block the pivoted entries fill, one-based.
    static QRect resultBlock(const QRect &range, Direction direction);
    // Where the entry of (row, col) of `range` goes, one-based.
    static QPoint target(const QRect &range, Direction direction, int row, int col);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;
    void postProcessing(engine::GridBook &book) override;

private:
    Direction direction_;
};

// Whether any cell of the block belongs to an array formula.
bool holdsArrayFormula(const engine::GridBook &book, int sheet, const QRect &block);

} // namespace orvane::spreadsheet
