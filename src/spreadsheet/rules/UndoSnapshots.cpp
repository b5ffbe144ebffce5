/*
 * Steps with a nonzero buffer are freed through the callback when evicted from a full undo stack
 * or cleared. A popped step leaves the stack, so its buffer is then the caller's. Popping an empty
 * stack gives a default step with buffer 0.
 */
#include "UndoSnapshots.h"

UndoSnapshots::~UndoSnapshots() { clear(); }

void UndoSnapshots::drop(const TBlobType &step)
{
    if (step.buffer != 0 && free_)
        free_(step.buffer);
}

void UndoSnapshots::pushUndo(const TBlobType &step)
{
    if (undo_.size() >= kLimit) {
        drop(undo_.first());
        undo_.removeFirst();
    }
    undo_.append(step);
}

void UndoSnapshots::pushRedo(const TBlobType &step) { redo_.append(step); }

TBlobType UndoSnapshots::popUndo() { return undo_.isEmpty() ? TBlobType{} : undo_.takeLast(); }
TBlobType UndoSnapshots::popRedo() { return redo_.isEmpty() ? TBlobType{} : redo_.takeLast(); }

void UndoSnapshots::clearRedo()
{
    for (const TBlobType &s : redo_)
        drop(s);
    redo_.clear();
}

void UndoSnapshots::clear()
{
    for (const TBlobType &s : undo_)
        drop(s);
    undo_.clear();
    clearRedo();
}
