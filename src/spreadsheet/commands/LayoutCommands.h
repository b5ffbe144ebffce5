#pragma once
// Commands that change a sheet's layout rather than its cells: row heights
// and column widths (set or fitted to their content), hidden rows and
// columns, page breaks and the sheet's background colour. Their undo keeps
// the sheet's layout (a LayoutSnapshot); fitting sizes reads cells only.
#include "RegionCommand.h"

#include <QRgb>
#include <functional>
#include <map>
#include <set>

namespace orvane::spreadsheet {

// The layout of one sheet as it was.
class LayoutSnapshot final : public Snapshot {
public:
    static std::unique_ptr<LayoutSnapshot> take(const engine::GridBook &book, int sheet);
    void restore(engine::GridBook &book) const override;
    std::unique_ptr<Snapshot> retake(const engine::GridBook &book) const override;

private:
    int sheet_ = 0;
    std::map<int, int> rowTwips_, colTwips_;
    std::set<int> hiddenRows_, hiddenCols_, rowBreaks_, colBreaks_;
    QRgb backColour_ = 0xffffffff;
};

class LayoutCommand : public RegionCommand {
public:
    // `change` runs once for each range, on the book's current sheet.
    using Change = std::function<void(engine::GridBook &book, const QRect &range)>;
    LayoutCommand(QString name, std::vector<QRect> region, Change change);

    // Whole columns (rows) of a selection reach as far as the sheet is in
    // use, so a selected column does not set a million row heights.
    static QRect usedLines(const engine::GridBook &book, const QRect &range);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    std::unique_ptr<Snapshot> takeSnapshot(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    Change change_;
};

namespace layout {
enum class Lines { Rows, Columns };
std::unique_ptr<LayoutCommand> size(std::vector<QRect> region, Lines lines, int twips);
std::unique_ptr<LayoutCommand> fit(std::vector<QRect> region, Lines lines);
std::unique_ptr<LayoutCommand> hide(std::vector<QRect> region, Lines lines, bool hidden);
enum class Break { Page, Row, Column };
// At the active cell: a page break above and left of it, or a row or column break.
std::unique_ptr<LayoutCommand> pageBreak(const engine::GridBook &book, Break kind, bool add);
std::unique_ptr<LayoutCommand> sheetColour(QRgb colour);
} // namespace layout

} // namespace orvane::spreadsheet
