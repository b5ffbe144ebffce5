#pragma once
// A formula as the workbook keeps it: its code, its cell (the top-left cell
// of its block for an array formula), its last result and where it stands
// in the current recalculation. Private to the engine.
#include "DependencyGraph.h"
#include "FormulaCode.h"

namespace orvane::engine {

struct FormulaCell {
    FormulaCode code;
    int sheet = 0, row = 0, col = 0;
    Value result;
    enum State : std::uint8_t { Clean, Dirty, Active } state = Dirty;
    bool alive = true;
    bool circular = false;
    DependencyGraph::Links links; // what it reads
    // An array formula covers a block from its own cell; 0 for one cell.
    int blockRows = 0, blockCols = 0;
    bool isArray() const { return blockRows > 0; }
    // The value a cell of the block shows: a one-row or one-column result
    // repeats across the block, positions past the result give #N/A.
    Value elementFor(int r, int c) const
    {
        if (!isArray() || !result.isArray())
            return result;
        const Matrix &m = *result.array;
        const int i = m.rows == 1 ? 0 : r - row, j = m.cols == 1 ? 0 : c - col;
        if (i < 0 || j < 0 || i >= m.rows || j >= m.cols)
            return Value::fromError(ErrorCode::NA);
        const Value &v = m.at(i, j);
        return v.isEmpty() ? Value::fromNumber(0) : v;
    }
};

} // namespace orvane::engine
