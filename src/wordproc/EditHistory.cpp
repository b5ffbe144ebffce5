/*
 * Keeps two stacks of edit kinds beside the document's undo and redo stacks. A new step pushes the
 * expected kind and empties redo, undo and redo move the top kind between the stacks, and sync
 * pads or trims at the bottom when the depths differ.
 */
#include "EditHistory.h"

void EditHistory::stepAdded()
{
    undo_.append(pending_);
    redo_.clear();
}

void EditHistory::undone()
{
    if (!undo_.isEmpty())
        redo_.append(undo_.takeLast());
}

void EditHistory::redone()
{
    if (!redo_.isEmpty())
        undo_.append(redo_.takeLast());
}

void EditHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

void EditHistory::sync(int undoSteps, int redoSteps)
{
    // Steps we did not see being added are of unknown kind; the oldest go first.
    while (undo_.size() > undoSteps)
        undo_.removeFirst();
    while (undo_.size() < undoSteps)
        undo_.prepend(Kind::Unknown);
    while (redo_.size() > redoSteps)
        redo_.removeFirst();
    while (redo_.size() < redoSteps)
        redo_.prepend(Kind::Unknown);
}

QString EditHistory::name(Kind kind)
{
    switch (kind) {
    // Unknown names nothing, so the caption is the bare prefix, such as "&Undo ".
    case Kind::Unknown: return {};
    case Kind::Typing: return QStringLiteral("typing");
    case Kind::Delete: return QStringLiteral("delete");
    case Kind::DragDrop: return QStringLiteral("drag and drop");
    case Kind::Cut: return QStringLiteral("cut");
    case Kind::Paste: return QStringLiteral("paste");
    }
    return {};
}
