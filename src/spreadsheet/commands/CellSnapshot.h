#pragma once
// What a command is about to overwrite, kept so that undo can put it back.
// A cell snapshot keeps the entries of a set of blocks as the engine holds
// them (numbers, texts, logicals, errors, formulas, array formulas) and their
// formats, and on request the workbook's colour palette; restoring clears the blocks and writes them back, so a formula
// returns as a formula, never as the value it showed. A book snapshot keeps
// the whole workbook, for commands that move cells about (inserting or
// deleting rows and columns).
#include <QByteArray>
#include <QRect>
#include <memory>
#include <vector>

namespace orvane::engine {
class GridBook;
class Workbook;
}

namespace orvane::spreadsheet {

// A block of cells on one sheet: `sheet` zero-based, `cells` one-based
// (left/top/right/bottom = first column/row, last column/row).
struct SheetArea {
    int sheet = 0;
    QRect cells;
    bool operator==(const SheetArea &) const = default;
};

class Snapshot {
public:
    virtual ~Snapshot();
    // Writes the kept state back into the book.
    virtual void restore(engine::GridBook &book) const = 0;
    // A snapshot of the same cells as they are now (what redo needs after an undo).
    virtual std::unique_ptr<Snapshot> retake(const engine::GridBook &book) const = 0;
};

class CellSnapshot final : public Snapshot {
public:
    // Blocks that cut through an array formula grow to take all of it, since
    // an array formula is written and restored as a whole.
    // With `palette` the 56 palette colours are kept as well, for commands that write them.
    static std::unique_ptr<CellSnapshot> take(const engine::Workbook &book, std::vector<SheetArea> areas,
                                              bool palette = false);
    ~CellSnapshot() override;

    void restore(engine::GridBook &book) const override;
    std::unique_ptr<Snapshot> retake(const engine::GridBook &book) const override;

    const std::vector<SheetArea> &areas() const { return areas_; }
    int cellCount() const;   // cells holding an entry or a format

private:
    struct Data;
    CellSnapshot();
    std::vector<SheetArea> areas_;
    std::unique_ptr<Data> d;
};

class BookSnapshot final : public Snapshot {
public:
    static std::unique_ptr<BookSnapshot> take(const engine::GridBook &book);
    void restore(engine::GridBook &book) const override;
    std::unique_ptr<Snapshot> retake(const engine::GridBook &book) const override;

private:
    QByteArray native_;  // the workbook in its native file form
    int sheet_ = 1;
};

} // namespace orvane::spreadsheet
