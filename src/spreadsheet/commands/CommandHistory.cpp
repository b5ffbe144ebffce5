/*
 * Runs commands and keeps each successful one as an undo step holding a snapshot plus the
 * selection before and after it. Undo and redo both go through stepOver. It takes a fresh snapshot
 * of the same cells, restores the step's snapshot, shows the matching selection, and pushes the
 * fresh step to the opposite stack. In this way each side always holds the state to go back to.
 */
#include "CommandHistory.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

namespace {
// The sheet, ranges and active cell a step is shown with.
struct SelectionState {
    int sheet = 1;
    std::vector<QRect> ranges;
    int row = 1, col = 1;

    // Ranges are read by index until ReadSelectionRange returns false, and turned into one-based
    // rectangles.
    static SelectionState of(const engine::GridBook &book)
    {
        SelectionState s;
        s.sheet = book.Sheet();
        s.row = book.Row();
        s.col = book.Col();
        for (int i = 0, r1, c1, r2, c2; book.ReadSelectionRange(i, r1, c1, r2, c2); ++i)
            s.ranges.push_back(QRect(QPoint(c1, r1), QPoint(c2, r2)));
        return s;
    }
    void apply(engine::GridBook &book) const
    {
        // The first range replaces the selection and the others are added to it, in their kept
        // order.
        book.setSheet(sheet);
        book.PlaceActiveCell(row, col);
        if (ranges.empty())
            return;
        book.SelectRange(ranges.front().top(), ranges.front().left(), ranges.front().bottom(), ranges.front().right());
        for (std::size_t i = 1; i < ranges.size(); ++i)
            book.AddSelectedRange(ranges[i].top(), ranges[i].left(), ranges[i].bottom(), ranges[i].right());
    }
};
} // namespace

struct CommandHistory::Step {
    QString name;
    std::unique_ptr<Snapshot> state; // before the command on the undo side, after it on the redo side
    SelectionState before, after;    // shown after undo and after redo
};

CommandHistory::CommandHistory() = default;
CommandHistory::~CommandHistory() = default;

CommandResult CommandHistory::run(engine::GridBook &book, RegionCommand &command)
{
    // The selection is read before the command runs, so undo can show it as it was.
    const SelectionState selection = SelectionState::of(book);
    const CommandResult result = command.execute(book);
    // A refused or failed command leaves both stacks untouched.
    if (!result.ok())
        return result;
    auto step = std::make_unique<Step>();
    step->name = command.name();
    step->state = command.takeUndoSnapshot();
    step->before = selection;
    step->after = SelectionState::of(book);
    // The oldest step is dropped to make room, so at most kLimit steps are kept; the 21st command
    // drops the first.
    if (undo_.size() >= std::size_t(kLimit))
        undo_.pop_front();
    undo_.push_back(std::move(step));
    // A new step makes the redo side meaningless, since it was taken from a different state.
    redo_.clear();
    return result;
}

void CommandHistory::record(const engine::GridBook &book, const QString &name, std::unique_ptr<Snapshot> before)
{
    // Without a snapshot nothing is recorded and the redo side stays.
    if (!before)
        return;
    auto step = std::make_unique<Step>();
    step->name = name;
    step->state = std::move(before);
    // Undo and redo both show the selection as it is now.
    step->before = step->after = SelectionState::of(book);
    if (undo_.size() >= std::size_t(kLimit))
        undo_.pop_front();
    undo_.push_back(std::move(step));
    redo_.clear();
}

bool CommandHistory::stepOver(engine::GridBook &book, bool undoing)
{
    std::unique_ptr<Step> step;
    if (undoing) {
        if (undo_.empty())
            return false;
        step = std::move(undo_.back());
        undo_.pop_back();
    } else {
        if (redo_.empty())
            return false;
        step = std::move(redo_.back());
        redo_.pop_back();
    }
    // The present state of the same cells goes to the other side first.
    auto present = std::make_unique<Step>();
    present->name = step->name;
    // The retake has to come before the restore, or it would capture the restored state instead of
    // the present one. For example, undoing a fill keeps the filled cells for redo, then writes
    // back the cells from before the fill.
    present->state = step->state->retake(book);
    present->before = step->before;
    present->after = step->after;
    step->state->restore(book);
    (undoing ? step->before : step->after).apply(book);
    if (undoing)
        redo_.push_back(std::move(present));
    else
        undo_.push_back(std::move(present));
    return true;
}

bool CommandHistory::undo(engine::GridBook &book) { return stepOver(book, true); }
bool CommandHistory::redo(engine::GridBook &book) { return stepOver(book, false); }

// An empty string when there is nothing to undo.
QString CommandHistory::undoName() const { return undo_.empty() ? QString() : undo_.back()->name; }
QString CommandHistory::redoName() const { return redo_.empty() ? QString() : redo_.back()->name; }

void CommandHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

} // namespace orvane::spreadsheet
