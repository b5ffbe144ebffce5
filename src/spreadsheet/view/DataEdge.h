#pragma once
// Where Ctrl+arrow lands: from a filled cell with a filled neighbour, the
// last filled cell before a gap; otherwise the next filled cell, or the
// sheet's edge when there is none. Empty cells that only carry a format do
// not count as filled. One-based rows and columns.
namespace orvane::engine {
class GridBook;
}

namespace orvane::spreadsheet {

struct CellPos {
    int row = 1, col = 1;
    bool operator==(const CellPos &) const = default;
};

// `dRow`/`dCol` give the direction (one of them +1 or -1, the other 0).
CellPos dataEdge(const engine::GridBook &book, CellPos from, int dRow, int dCol);

} // namespace orvane::spreadsheet
