#pragma once
// Paste at the top-left cell of the first selected range: the cells of a
// clip copied in Tabulon (formulas shifted like a copy, formats along; a cut
// clip also clears its source, once), or text from another program as
// tab-separated lines of entries. "Values only" writes what the cells
// showed and keeps the target's formats.
#include "CellClip.h"
#include "RegionCommand.h"

namespace orvane::spreadsheet {

class PasteCommand final : public RegionCommand {
public:
    PasteCommand(std::vector<QRect> region, std::shared_ptr<CellClip> clip, bool valuesOnly);
    PasteCommand(std::vector<QRect> region, const QString &text, bool valuesOnly);

    // The block written, one-based (known after execute).
    QRect pastedBlock() const;

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;
    void postProcessing(engine::GridBook &book) override;

private:
    bool movesSource(const engine::GridBook &book) const;
    void pasteClip(engine::GridBook &book, const QPoint &at);
    void pasteText(engine::GridBook &book, const QPoint &at);

    std::shared_ptr<CellClip> clip_;
    std::vector<QStringList> lines_; // text from another program, split into fields
    int textCols_ = 0;
    bool valuesOnly_ = false;
};

} // namespace orvane::spreadsheet
