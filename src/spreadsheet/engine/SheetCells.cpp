/*
 * Keeps one sheet's cell records sparsely: each column holds a sorted list of 64-row chunks, and
 * each chunk has a bitmap of the rows in use, so a lookup finds the chunk by row >> 6 and then
 * tests one bit. touch creates the column, chunk and record on demand, and erase clears the bit
 * and drops a chunk once its bitmap is empty. Row edits pull every record at or past the cut out
 * of a column and put it back shifted. Column edits shift whole column pointers. Block moves copy
 * records out, erase them, then write them at their new place.
 */
#include "SheetCells.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <utility>

namespace orvane::engine {

namespace {
// 64 rows per chunk lets one std::uint64_t bitmap cover a chunk: row 200 lives in chunk 3 (200 >>
// 6), bit 8 (200 & 63).
constexpr int kChunkBits = 6;
constexpr int kChunkRows = 1 << kChunkBits;
constexpr int kChunkMask = kChunkRows - 1;

// Bit b of used is set exactly when cells[b] holds a live record; records whose bit is cleared are
// reset to default.
struct Chunk {
    std::uint64_t used = 0;
    CellRecord cells[kChunkRows];
};
} // namespace

// keys and chunks are parallel vectors that must be inserted into and erased from together; count
// is the number of set bits over all chunks.
struct SheetCells::Column {
    std::vector<std::uint32_t> keys;            // chunk index (row >> 6), ascending
    std::vector<std::unique_ptr<Chunk>> chunks; // same order as keys
    std::size_t count = 0;

    long indexOf(std::uint32_t key) const
    {
        // Appending in row order is the common case: test the last chunk first.
        if (!keys.empty() && keys.back() == key)
            return long(keys.size()) - 1;
        auto it = std::lower_bound(keys.begin(), keys.end(), key);
        if (it != keys.end() && *it == key)
            return long(it - keys.begin());
        return -1;
    }
    Chunk &chunkFor(std::uint32_t key)
    {
        // A key past the last one is appended without searching; otherwise the chunk is found or
        // inserted at its sorted position, with keys and chunks kept aligned.
        if (keys.empty() || keys.back() < key) {
            keys.push_back(key);
            chunks.push_back(std::make_unique<Chunk>());
            return *chunks.back();
        }
        auto it = std::lower_bound(keys.begin(), keys.end(), key);
        const auto pos = it - keys.begin();
        if (it != keys.end() && *it == key)
            return *chunks[pos];
        keys.insert(it, key);
        chunks.insert(chunks.begin() + pos, std::make_unique<Chunk>());
        return *chunks[pos];
    }
    void removeChunkAt(std::size_t pos)
    {
        keys.erase(keys.begin() + long(pos));
        chunks.erase(chunks.begin() + long(pos));
    }
    int lastRow() const
    {
        if (keys.empty())
            return -1;
        const Chunk &c = *chunks.back();
        // The highest set bit of the last chunk gives the last row: key 2 with bit 5 highest gives
        // 2 * 64 + 5 = 133.
        return int(keys.back()) * kChunkRows + (63 - std::countl_zero(c.used));
    }
    // Takes out every record at or beyond row `from`, in row order.
    std::vector<std::pair<int, CellRecord>> extractFrom(int from)
    {
        std::vector<std::pair<int, CellRecord>> out;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Chunk &c = *chunks[i];
            // Iterates over a copy of the bitmap, so clearing bits in c.used does not disturb the
            // loop; bits &= bits - 1 drops the lowest set bit.
            std::uint64_t bits = c.used;
            while (bits) {
                const int b = std::countr_zero(bits);
                bits &= bits - 1;
                const int row = int(keys[i]) * kChunkRows + b;
                if (row >= from) {
                    out.emplace_back(row, c.cells[b]);
                    c.used &= ~(std::uint64_t(1) << b);
                    c.cells[b] = CellRecord();
                    --count;
                }
            }
        }
        // Emptied chunks are removed back to front, so an erase does not shift the indices still
        // to be checked.
        for (std::size_t i = keys.size(); i-- > 0;)
            if (chunks[i]->used == 0)
                removeChunkAt(i);
        return out;
    }
    // count grows only when the row was unused; overwriting a record leaves it unchanged.
    void put(int row, const CellRecord &rec)
    {
        Chunk &c = chunkFor(std::uint32_t(row) >> kChunkBits);
        const int b = row & kChunkMask;
        if (!(c.used & (std::uint64_t(1) << b)))
            ++count;
        c.used |= std::uint64_t(1) << b;
        c.cells[b] = rec;
    }
};

SheetCells::SheetCells() = default;
SheetCells::~SheetCells() = default;
SheetCells::SheetCells(SheetCells &&) noexcept = default;
SheetCells &SheetCells::operator=(SheetCells &&) noexcept = default;

const CellRecord *SheetCells::find(int row, int col) const
{
    // A negative row is rejected here, before the cast to std::uint32_t would turn it into a huge
    // chunk key.
    if (col < 0 || col >= int(columns_.size()) || row < 0 || !columns_[col])
        return nullptr;
    const Column &column = *columns_[col];
    const long i = column.indexOf(std::uint32_t(row) >> kChunkBits);
    if (i < 0)
        return nullptr;
    const Chunk &c = *column.chunks[i];
    const int b = row & kChunkMask;
    return (c.used & (std::uint64_t(1) << b)) ? &c.cells[b] : nullptr;
}

CellRecord *SheetCells::findMutable(int row, int col)
{
    // The const lookup is reused; casting away const is sound because *this is non-const here.
    return const_cast<CellRecord *>(std::as_const(*this).find(row, col));
}

// Grows the column vector to col + 1 when needed. An existing record is returned unchanged, and a
// new one starts as a default CellRecord.
CellRecord &SheetCells::touch(int row, int col)
{
    if (col >= int(columns_.size()))
        columns_.resize(col + 1);
    if (!columns_[col])
        columns_[col] = std::make_unique<Column>();
    Column &column = *columns_[col];
    Chunk &c = column.chunkFor(std::uint32_t(row) >> kChunkBits);
    const int b = row & kChunkMask;
    const std::uint64_t bit = std::uint64_t(1) << b;
    if (!(c.used & bit)) {
        c.used |= bit;
        c.cells[b] = CellRecord();
        ++column.count;
    }
    return c.cells[b];
}

void SheetCells::erase(int row, int col)
{
    if (col < 0 || col >= int(columns_.size()) || !columns_[col])
        return;
    Column &column = *columns_[col];
    const long i = column.indexOf(std::uint32_t(row) >> kChunkBits);
    if (i < 0)
        return;
    Chunk &c = *column.chunks[i];
    const std::uint64_t bit = std::uint64_t(1) << (row & kChunkMask);
    if (!(c.used & bit))
        return;
    c.used &= ~bit;
    c.cells[row & kChunkMask] = CellRecord();
    --column.count;
    // Dropping an emptied chunk keeps lastRow reading the top bit of a chunk that holds records.
    if (c.used == 0)
        column.removeChunkAt(std::size_t(i));
}

void SheetCells::clear() { columns_.clear(); }

// Templated on Rec so the const and non-const forEach share one walk. Columns are clamped to those
// stored, and r2 needs no clamp because the chunk keys bound the scan.
template <typename Rec, typename Cols, typename Fn>
static void visitBlock(Cols &columns, int r1, int c1, int r2, int c2, const Fn &fn)
{
    c1 = std::max(c1, 0);
    r1 = std::max(r1, 0);
    c2 = std::min(c2, int(columns.size()) - 1);
    for (int col = c1; col <= c2; ++col) {
        auto *column = columns[col].get();
        if (!column || column->keys.empty())
            continue;
        const std::uint32_t k1 = std::uint32_t(r1) >> kChunkBits, k2 = std::uint32_t(r2) >> kChunkBits;
        // Starts at the first chunk whose key is at least r1's chunk and stops once keys pass r2's
        // chunk.
        auto it = std::lower_bound(column->keys.begin(), column->keys.end(), k1);
        for (std::size_t i = std::size_t(it - column->keys.begin()); i < column->keys.size() && column->keys[i] <= k2; ++i) {
            Chunk &c = *column->chunks[i];
            std::uint64_t bits = c.used;
            const int base = int(column->keys[i]) * kChunkRows;
            while (bits) {
                const int b = std::countr_zero(bits);
                bits &= bits - 1;
                const int row = base + b;
                // Bits come in ascending row order, so rows below r1 are skipped and the first row
                // past r2 ends this chunk.
                if (row < r1)
                    continue;
                if (row > r2)
                    break;
                fn(row, col, static_cast<Rec &>(c.cells[b]));
            }
        }
    }
}

void SheetCells::forEach(int r1, int c1, int r2, int c2,
                         const std::function<void(int, int, CellRecord &)> &fn)
{
    visitBlock<CellRecord>(columns_, r1, c1, r2, c2, fn);
}

void SheetCells::forEach(int r1, int c1, int r2, int c2,
                         const std::function<void(int, int, const CellRecord &)> &fn) const
{
    visitBlock<const CellRecord>(columns_, r1, c1, r2, c2, fn);
}

int SheetCells::lastRow() const
{
    int last = -1;
    for (const auto &column : columns_)
        if (column)
            last = std::max(last, column->lastRow());
    return last;
}

// A column can remain allocated with count 0 after its records are erased, so the count, not the
// pointer, decides.
int SheetCells::lastCol() const
{
    for (int col = int(columns_.size()) - 1; col >= 0; --col)
        if (columns_[col] && columns_[col]->count > 0)
            return col;
    return -1;
}

int SheetCells::lastUsedColumnOfRow(int row) const
{
    for (int col = int(columns_.size()) - 1; col >= 0; --col) {
        const CellRecord *rec = find(row, col);
        // A record of kind Empty, for example one that touch created and left unset, does not
        // count as used.
        if (rec && rec->kind != StoredKind::Empty)
            return col;
    }
    return -1;
}

std::size_t SheetCells::cellCount() const
{
    std::size_t n = 0;
    for (const auto &column : columns_)
        if (column)
            n += column->count;
    return n;
}

std::size_t SheetCells::memoryBytes() const
{
    // An estimate from capacities: every chunk counts at full size, however few of its rows are in
    // use.
    std::size_t bytes = sizeof(*this) + columns_.capacity() * sizeof(void *);
    for (const auto &column : columns_) {
        if (!column)
            continue;
        bytes += sizeof(Column) + column->keys.capacity() * sizeof(std::uint32_t)
                 + column->chunks.capacity() * sizeof(void *) + column->chunks.size() * sizeof(Chunk);
    }
    return bytes;
}

// Columns whose last row lies above at are untouched. With at = 10 and count = 3, row 12 moves to
// 15. Records that would land at kMaxRows or beyond are dropped.
void SheetCells::insertRows(int at, int count)
{
    for (auto &column : columns_) {
        if (!column || column->lastRow() < at)
            continue;
        auto moved = column->extractFrom(at);
        for (auto &[row, rec] : moved)
            if (row + count < kMaxRows)
                column->put(row + count, rec);
    }
}

// With at = 10 and count = 3, records in rows 10 to 12 are dropped and row 15 moves up to 12.
void SheetCells::deleteRows(int at, int count)
{
    for (auto &column : columns_) {
        if (!column || column->lastRow() < at)
            continue;
        auto moved = column->extractFrom(at);
        for (auto &[row, rec] : moved)
            if (row >= at + count)
                column->put(row - count, rec);
    }
}

// Inserts empty column slots. If nothing is stored at or past at, nothing needs to move. Columns
// pushed past kMaxCols are cut off.
void SheetCells::insertCols(int at, int count)
{
    if (at >= int(columns_.size()))
        return;
    for (int i = 0; i < count; ++i)
        columns_.insert(columns_.begin() + at, nullptr);
    if (int(columns_.size()) > kMaxCols)
        columns_.resize(kMaxCols);
}

void SheetCells::deleteCols(int at, int count)
{
    if (at >= int(columns_.size()))
        return;
    // end is clamped to the stored columns, so a count reaching past them erases only what exists.
    const int end = std::min(int(columns_.size()), at + count);
    columns_.erase(columns_.begin() + at, columns_.begin() + end);
}

// For each column, records are collected first, then erased, then written. When the target
// overlaps the source, this keeps an early write from being erased or read back as a source.
// Targets outside 0 to kMaxRows - 1 are dropped, and existing records at a target are overwritten.
void SheetCells::shiftRowsInCols(int r1, int r2, int c1, int c2, int dRow)
{
    for (int col = std::max(0, c1); col <= c2 && col < int(columns_.size()); ++col) {
        if (!columns_[col])
            continue;
        std::vector<std::pair<int, CellRecord>> moved;
        forEach(r1, col, r2, col, [&](int row, int, CellRecord &rec) { moved.emplace_back(row, rec); });
        for (auto &m : moved)
            erase(m.first, col);
        for (auto &[row, rec] : moved) {
            const int to = row + dRow;
            if (to >= 0 && to < kMaxRows)
                touch(to, col) = rec;
        }
    }
}

// Works on the whole block at once, in the same collect, erase, write order, so overlapping moves
// do not lose records; targets outside 0 to kMaxCols - 1 are dropped.
void SheetCells::shiftColsInRows(int c1, int c2, int r1, int r2, int dCol)
{
    std::vector<std::tuple<int, int, CellRecord>> moved;
    forEach(r1, c1, r2, c2, [&](int row, int col, CellRecord &rec) { moved.emplace_back(row, col, rec); });
    for (auto &[row, col, rec] : moved)
        erase(row, col);
    for (auto &[row, col, rec] : moved) {
        const int to = col + dCol;
        if (to >= 0 && to < kMaxCols)
            touch(row, to) = rec;
    }
}

} // namespace orvane::engine
