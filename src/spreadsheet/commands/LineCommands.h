#pragma once
// Inserting and deleting whole rows or columns at the first selected range.
// Formulas everywhere follow the moved cells, so these commands are undone
// as a whole, from a copy of the workbook.
#include "RegionCommand.h"

namespace orvane::spreadsheet {

enum class Lines { Rows, Columns };

class InsertLinesCommand final : public RegionCommand {
public:
    InsertLinesCommand(std::vector<QRect> region, Lines lines);

protected:
    bool structural() const override { return true; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    Lines lines_;
};

class DeleteLinesCommand final : public RegionCommand {
public:
    DeleteLinesCommand(std::vector<QRect> region, Lines lines);

protected:
    bool structural() const override { return true; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    Lines lines_;
};

} // namespace orvane::spreadsheet
