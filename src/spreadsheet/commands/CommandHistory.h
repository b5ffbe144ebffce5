#pragma once
// The undo and redo history of one workbook window. Each command run
// through it is one step: undo writes back the cells the command wrote (or
// the whole workbook for a structural command) and keeps the present state
// of the same cells for redo, so redo puts back exactly what undo took
// away. The newest kLimit steps are kept; a new step clears the redo side.
#include "RegionCommand.h"

#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace orvane::spreadsheet {

class CommandHistory {
public:
    static constexpr int kLimit = 20;

    CommandHistory();
    ~CommandHistory();
    CommandHistory(const CommandHistory &) = delete;
    CommandHistory &operator=(const CommandHistory &) = delete;

    // Executes the command on the book and, when it was done, keeps it as a step.
    CommandResult run(engine::GridBook &book, RegionCommand &command);
    // Keeps a step for a change made outside the commands: `before` holds the
    // cells as they were; the book's present selection is shown again on undo.
    void record(const engine::GridBook &book, const QString &name, std::unique_ptr<Snapshot> before);

    bool undo(engine::GridBook &book);
    bool redo(engine::GridBook &book);
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    QString undoName() const;
    QString redoName() const;
    int undoCount() const { return int(undo_.size()); }
    int redoCount() const { return int(redo_.size()); }
    void clear();

private:
    struct Step;
    std::deque<std::unique_ptr<Step>> undo_; // newest last
    std::vector<std::unique_ptr<Step>> redo_;
    bool stepOver(engine::GridBook &book, bool undoing);
};

} // namespace orvane::spreadsheet
