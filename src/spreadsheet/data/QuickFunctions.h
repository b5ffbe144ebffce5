#pragma once
// The quick functions: MAX, MIN, AVERAGE and COUNT of the first selected
// range written as a formula in the cell below its last row (last column),
// which becomes the active cell; PI() in the active cell; the active cell's
// shown value wrapped in SQRT(). One undoable step each.
#include "RegionCommand.h"

namespace orvane::spreadsheet {

enum class QuickFunction { Max, Min, Average, Count, Pi, Sqrt };

class QuickFunctionCommand final : public RegionCommand {
public:
    // `selection`: the first selected range; `active`: the active cell (x column, y row).
    QuickFunctionCommand(QuickFunction function, const QRect &selection, QPoint active);
    static QString caption(QuickFunction function);
    // The refusal of each function.
    static QString failureText(QuickFunction function);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;
    void postProcessing(engine::GridBook &book) override; // the formula's cell becomes the active cell

private:
    QPoint target() const;
    QString formula(const engine::GridBook &book) const;
    QuickFunction function_;
    QRect selection_;
    QPoint active_;
};

} // namespace orvane::spreadsheet
