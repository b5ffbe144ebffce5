#pragma once
// Commands that write cells where they stand: an entry typed into a cell,
// an array formula over a block, clearing, filling down or right, sorting.
#include "RegionCommand.h"

namespace orvane::spreadsheet {

// What a user typed into one cell: a number, text, date, "=formula" ...
class EntryCommand final : public RegionCommand {
public:
    EntryCommand(int row, int col, QString entry);

protected:
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    QString entry_;
};

// One formula over a block, computed as arrays (Ctrl+Shift+Enter). `formula` has no "=".
class ArrayFormulaCommand final : public RegionCommand {
public:
    ArrayFormulaCommand(const QRect &block, QString formula);

protected:
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    QString formula_;
};

// The block Ctrl+Shift+Enter in cell (row, col) puts its formula over,
// one-based: the block of the array formula the cell belongs to, else the
// first selected range when it holds the cell, else the cell alone.
QRect arrayFormulaTarget(const engine::GridBook &book, int row, int col, const std::vector<QRect> &selection);

class ClearCommand final : public RegionCommand {
public:
    enum class What { Contents, Formats, All };
    ClearCommand(std::vector<QRect> region, What what);

protected:
    void process(engine::GridBook &book, const QRect &range) override;

private:
    What what_;
};

// Fill Down copies each range's first row into its other rows; Fill Right its first column.
class FillCommand final : public RegionCommand {
public:
    enum class Direction { Down, Right };
    FillCommand(std::vector<QRect> region, Direction direction);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    QRect target(const engine::GridBook &book, const QRect &range) const;
    Direction direction_;
};

// Reorders the rows (byRows) or columns of one block by up to three signed
// keys: a column (row) of the block counted from 1, negative for descending.
class SortCommand final : public RegionCommand {
public:
    SortCommand(const QRect &range, bool byRows, std::vector<int> keys);

protected:
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    bool byRows_;
    std::vector<int> keys_;
};

} // namespace orvane::spreadsheet
