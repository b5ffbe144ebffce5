#include "DataEdge.h"

#include "GridBook.h"

#include <algorithm>

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;
using engine::StoredKind;

namespace {

bool filled(const engine::GridBook &book, int row, int col)
{
    const engine::CellRecord *rec = book.book().sheet(book.Sheet() - 1).cells.find(row - 1, col - 1);
    return rec && rec->kind != StoredKind::Empty;
}

// The nearest filled cell after `from` along the line, searched in windows of
// growing size so that a sparse column of a million rows costs a few visits
// of the records that exist, not a million look-ups.
int nextFilled(const engine::GridBook &book, int row, int col, int dRow, int dCol)
{
    const engine::SheetCells &cells = book.book().sheet(book.Sheet() - 1).cells;
    const int limit = dRow ? kMaxRows : kMaxCols;
    int pos = dRow ? row : col;
    const int step = dRow ? dRow : dCol;
    long long window = 64;
    while (true) {
        const int a = pos + step;
        if (a < 1 || a > limit) return 0;
        const int b = int(std::clamp<long long>(pos + step * window, 1, limit));
        const int lo = std::min(a, b), hi = std::max(a, b);
        int best = 0;
        auto visit = [&](int r, int c, const engine::CellRecord &rec) {
            if (rec.kind == StoredKind::Empty) return;
            const int p = (dRow ? r : c) + 1;
            if (!best || (step > 0 ? p < best : p > best)) best = p;
        };
        if (dRow) cells.forEach(lo - 1, col - 1, hi - 1, col - 1, visit);
        else cells.forEach(row - 1, lo - 1, row - 1, hi - 1, visit);
        if (best) return best;
        pos = b;
        window *= 8;
    }
}

} // namespace

CellPos dataEdge(const engine::GridBook &book, CellPos from, int dRow, int dCol)
{
    const int limit = dRow ? kMaxRows : kMaxCols;
    const int step = dRow ? dRow : dCol;
    int pos = dRow ? from.row : from.col;
    auto at = [&](int p) { return dRow ? filled(book, p, from.col) : filled(book, from.row, p); };
    auto result = [&](int p) { return dRow ? CellPos{p, from.col} : CellPos{from.row, p}; };
    const int next = pos + step;
    if (next < 1 || next > limit) return from;
    if (at(pos) && at(next)) {
        // Walk to the end of the filled block.
        while (pos + step >= 1 && pos + step <= limit && at(pos + step)) pos += step;
        return result(pos);
    }
    const int found = nextFilled(book, from.row, from.col, dRow, dCol);
    return result(found ? found : (step > 0 ? limit : 1));
}

} // namespace orvane::spreadsheet
