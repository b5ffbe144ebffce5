#pragma once
// The fill handle: a source block dragged out to a larger target in one
// direction (down, up, right or left). Along each column (row) of the
// source, the cells of the source are the seeds, taken in the direction of
// the drag:
//  - plain numbers continue their step (one number counts on by one in the
//    direction of the drag: up and left count down);
//  - a text found in a fill list continues the list;
//  - anything else repeats, formulas shifted like a copy.
// Only the cells beyond the source are written; the whole block ends selected.
#include "RegionCommand.h"

#include <functional>

namespace orvane::spreadsheet {

class AutoFillCommand final : public RegionCommand {
public:
    enum class Direction { None, Down, Up, Right, Left };
    AutoFillCommand(const QRect &source, const QRect &target);

    // How `target` extends `source`: None unless it grows it on one side only.
    static Direction directionOf(const QRect &source, const QRect &target);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;
    void postProcessing(engine::GridBook &book) override; // the filled block ends selected

private:
    QRect source_;
    Direction direction_;
};

} // namespace orvane::spreadsheet
