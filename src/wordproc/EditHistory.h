#pragma once
// The kind of every undo and redo step, kept beside the text document's own
// undo stack so the Undo and Redo items can say what they will undo:
// "&Undo typing", "&Redo paste" and so on.
#include <QString>
#include <QVector>

class EditHistory {
public:
    enum class Kind { Unknown = 0, Typing, Delete, DragDrop, Cut, Paste };

    // The kind the next undo step will get; set before an edit begins.
    void expect(Kind kind) { pending_ = kind; }
    Kind expected() const { return pending_; }

    // A new undo step was added: it takes the expected kind; redo is gone.
    void stepAdded();
    void undone();
    void redone();
    void clear();
    // Keeps the stacks as deep as the document's, should they drift.
    void sync(int undoSteps, int redoSteps);

    Kind undoKind() const { return undo_.isEmpty() ? Kind::Unknown : undo_.last(); }
    Kind redoKind() const { return redo_.isEmpty() ? Kind::Unknown : redo_.last(); }

    static QString name(Kind kind);
    QString undoCaption() const { return QStringLiteral("&Undo ") + name(undoKind()); }
    QString redoCaption() const { return QStringLiteral("&Redo ") + name(redoKind()); }

private:
    QVector<Kind> undo_;
    QVector<Kind> redo_;
    Kind pending_ = Kind::Unknown;
};
