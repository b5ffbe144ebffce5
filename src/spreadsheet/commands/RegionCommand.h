#pragma once
// The base of every cell command. A command acts on a region (the selected
// ranges) of the current sheet in a fixed order:
//   1. the region is cut to its first range, or kept whole up to kMaxRanges;
//   2. the cells it will write (writeExtent) are approved: none may be a
//      locked cell of a protected sheet, none may be part of an array
//      formula that reaches outside them, and the command's own check passes;
//   3. the undo snapshot of exactly those cells is taken (the whole workbook
//      for structural commands);
//   4. preProcessing(), process(range) for each range, postProcessing().
// A refusal comes back as a value with the text to show; nothing is written.
#include "CellSnapshot.h"
#include "GridSelection.h"

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

namespace orvane::engine {
class GridBook;
}

namespace orvane::spreadsheet {

enum class Refusal {
    None,
    Protected,       // a locked cell of a protected sheet
    PartOfArray,     // the change would split an array formula
    TooManyRanges,   // more ranges than a command walks
    InvalidEntry,    // the engine refuses the entry (message from the engine)
    NothingToPaste,
    OffTheSheet,     // cells would be written or pushed past the sheet's edge
    Unsuitable,      // the selection or workbook does not suit the command (message from the command)
};

// The text shown for a refusal; InvalidEntry carries the engine's own message.
QString refusalText(Refusal refusal);

struct CommandResult {
    Refusal refusal = Refusal::None;
    QString message;   // user-facing; empty when the command was done
    int row = 0, col = 0; // the cell the refusal is about, one-based

    bool ok() const { return refusal == Refusal::None; }
    static CommandResult done() { return {}; }
    static CommandResult refused(Refusal why, int row, int col, const QString &message = {});
};

class RegionCommand {
public:
    // Every range of a selection is walked up to this many; the selection holds no more.
    static constexpr int kMaxRanges = engine::GridSelection::kMaxRanges;
    enum class Ranges { First, Each };
    static const QString kNoSelection; // a command given no range at all

    // `region`: one-based ranges (left/top/right/bottom = first column/row, last column/row).
    RegionCommand(QString name, std::vector<QRect> region, Ranges ranges = Ranges::Each);
    virtual ~RegionCommand();
    RegionCommand(const RegionCommand &) = delete;
    RegionCommand &operator=(const RegionCommand &) = delete;

    const QString &name() const { return name_; }
    const std::vector<QRect> &region() const { return region_; }

    // Runs the whole sequence on the book's current sheet.
    CommandResult execute(engine::GridBook &book);
    // The state before a successful execute, handed to the undo history once.
    std::unique_ptr<Snapshot> takeUndoSnapshot() { return std::move(undo_); }
    // The cells the command writes (known after execute; the approval and snapshot cover them).
    const std::vector<SheetArea> &extent() const { return extent_; }

protected:
    // The cells the command will write; by default its ranges on the current sheet.
    virtual std::vector<SheetArea> writeExtent(const engine::GridBook &book) const;
    // Commands that move cells about are undone by a copy of the whole workbook.
    virtual bool structural() const { return false; }
    // Commands that act on the workbook rather than on cells run without a selection.
    virtual bool needsCells() const { return true; }
    // Commands that write the workbook's colour palette keep it in their snapshot too.
    virtual bool changesPalette() const { return false; }
    // The state undo goes back to, taken once the command is approved and
    // before its first write: by default the written cells, or the whole
    // workbook for a structural command. Commands that change more than
    // cells (row heights, sheet settings) keep what they change as well.
    virtual std::unique_ptr<Snapshot> takeSnapshot(const engine::GridBook &book) const;
    // The command's own test of its input, before anything is written.
    virtual CommandResult check(const engine::GridBook &book) const;
    virtual void preProcessing(engine::GridBook &book);
    virtual void process(engine::GridBook &book, const QRect &range) = 0;
    virtual void postProcessing(engine::GridBook &book);

    int sheet() const { return sheet_; } // zero-based, set by execute

private:
    CommandResult approve(const engine::GridBook &book) const;

    QString name_;
    std::vector<QRect> region_;
    bool tooManyRanges_ = false;
    int sheet_ = 0;
    std::vector<SheetArea> extent_;
    std::unique_ptr<Snapshot> undo_;
};

// Protection rules, shared with the view (which refuses to start an edit on a locked cell).
bool areaLocked(const engine::GridBook &book, const SheetArea &area);
// Whether writing these blocks would change part of an array formula and not the rest.
bool splitsArrayFormula(const engine::GridBook &book, const std::vector<SheetArea> &areas);

} // namespace orvane::spreadsheet
