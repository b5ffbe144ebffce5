#pragma once
// Sparse cell storage of one sheet, sized for 1,048,576 rows by 16,384
// columns. Each column keeps sorted chunks of 64 rows; a chunk holds compact
// 16-byte records and a bitmap of the rows in use, so a dense numeric block
// costs a little over 16 bytes per cell. Text and formulas live out of line
// and records point at them by index.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orvane::engine {

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

enum class StoredKind : std::uint8_t { Empty = 0, Number, Text, Logical, Error, Formula };

struct CellRecord {
    double number = 0;        // number, logical (0/1)
    std::uint32_t ref = 0;    // text id, error code or formula id
    std::uint16_t style = 0;  // index into the workbook's shared style table
    StoredKind kind = StoredKind::Empty;
    std::uint8_t flags = 0;   // CellFlag bits
};
static_assert(sizeof(CellRecord) == 16, "cell records stay compact");

enum CellFlag : std::uint8_t { FlagQuotedText = 1 };

class SheetCells {
public:
    SheetCells();
    ~SheetCells();
    SheetCells(SheetCells &&) noexcept;
    SheetCells &operator=(SheetCells &&) noexcept;

    const CellRecord *find(int row, int col) const;
    CellRecord *findMutable(int row, int col);
    CellRecord &touch(int row, int col); // creates an empty record when absent
    void erase(int row, int col);
    void clear();

    // Visits the records in use inside the block, column by column, rows ascending.
    void forEach(int r1, int c1, int r2, int c2,
                 const std::function<void(int row, int col, CellRecord &rec)> &fn);
    void forEach(int r1, int c1, int r2, int c2,
                 const std::function<void(int row, int col, const CellRecord &rec)> &fn) const;

    int lastRow() const;   // -1 when the sheet holds nothing
    int lastCol() const;   // -1 when the sheet holds nothing
    int lastUsedColumnOfRow(int row) const; // -1 when the row is empty
    std::size_t cellCount() const;
    std::size_t memoryBytes() const;

    // Structural edits; records move with their cells, records pushed past
    // the last row or column are dropped.
    void insertRows(int at, int count);
    void deleteRows(int at, int count);
    void insertCols(int at, int count);
    void deleteCols(int at, int count);
    // Moves the records of rows [r1, r2] in columns [c1, c2] by dRow (cells only).
    void shiftRowsInCols(int r1, int r2, int c1, int c2, int dRow);
    void shiftColsInRows(int c1, int c2, int r1, int r2, int dCol);

private:
    struct Column;
    std::vector<std::unique_ptr<Column>> columns_;
};

} // namespace orvane::engine
