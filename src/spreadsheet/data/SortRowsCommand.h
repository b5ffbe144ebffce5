#pragma once
// Sorting the rows of the first selected range by up to three columns of
// it, each ascending or descending, through the engine's sort. With
// headings the range's first row stays where it is. Undone as one step.
#include "RegionCommand.h"

#include <array>

namespace orvane::spreadsheet {

class SortRowsCommand final : public RegionCommand {
public:
    // Keys are columns inside the range counted from 1, negative for
    // descending, 0 for none; keys past the range's width are dropped.
    SortRowsCommand(const QRect &range, std::array<int, 3> keys, bool headings = false);

    // The keys of the tool bar's sort buttons for a range this many columns wide:
    // the first one, two or three columns, all ascending or all descending.
    static std::array<int, 3> buttonKeys(int width, bool ascending);

protected:
    CommandResult check(const engine::GridBook &book) const override;
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    QRect rows(const engine::GridBook &book) const; // the rows sorted, within the used part of the sheet
    std::array<int, 3> keys_;
    bool headings_;
};

} // namespace orvane::spreadsheet
