#pragma once
// The workbook window's undo and redo steps. A step holds either an engine
// buffer (a copy of a range) or a cell's text, with the cell and sheet it
// came from. The undo stack keeps the newest 20 steps; redo has no limit.
// Dropping a step frees its engine buffer through the callback.
#include <QString>
#include <QVector>
#include <functional>

struct TBlobType {
    int buffer = 0; // engine snapshot handle; 0 for a text step
    int column = 0;
    int row = 0;
    int sheet = 0;
    QString text;
};

class UndoSnapshots {
public:
    static constexpr int kLimit = 20;
    using FreeBuffer = std::function<void(int handle)>;

    explicit UndoSnapshots(FreeBuffer freeBuffer = {}) : free_(std::move(freeBuffer)) {}
    ~UndoSnapshots();
    UndoSnapshots(const UndoSnapshots &) = delete;
    UndoSnapshots &operator=(const UndoSnapshots &) = delete;

    void pushUndo(const TBlobType &step); // frees the oldest of 20 first
    void pushRedo(const TBlobType &step);
    bool hasUndo() const { return !undo_.isEmpty(); }
    bool hasRedo() const { return !redo_.isEmpty(); }
    TBlobType popUndo();
    TBlobType popRedo();
    void clearRedo();
    void clear();
    int undoCount() const { return int(undo_.size()); }
    int redoCount() const { return int(redo_.size()); }

    bool ownUndoMode = false; // which undo serves the next Undo or Redo

private:
    void drop(const TBlobType &step);
    QVector<TBlobType> undo_; // newest last
    QVector<TBlobType> redo_;
    FreeBuffer free_;
};
