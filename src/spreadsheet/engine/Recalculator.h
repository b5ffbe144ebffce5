#pragma once
// Brings formula results up to date: marks the formulas a change makes
// stale (through the dependency graph, and tells watchers), computes stale
// formulas with those they need first (deep chains through an explicit
// work stack, never deep recursion), and keeps what one recalculation reads
// many times.
#include "CellValue.h"
#include "RecalcCache.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane::engine {

class DependencyGraph;
class EvalContext;
class Workbook;
struct FormulaCell;

class Recalculator {
public:
    Recalculator(Workbook &book, std::vector<std::unique_ptr<FormulaCell>> &formulas, DependencyGraph &deps);

    // Cells changed: their readers, and theirs, are computed again, in one recalculation.
    void cellsChanged(const RangeRef &block);
    // A formula to compute at the next recalculation.
    void queue(std::uint32_t id);
    // Cells changed while automatic calculation was off: the next
    // recalculation computes everything.
    void needFullRecalc() { fullRecalcNeeded_ = true; }
    void recalcDirty();
    void recalcAll();

    // The value cell (row, col) of formula `id` shows, computed first when
    // stale; a formula that needs its own result gives #REF!.
    Value read(EvalContext &ctx, std::uint32_t id, int row, int col);

    RecalcCache &cache() { return cache_; }
    // The workbook whose cells formulas read, after two workbooks swapped contents.
    void setBook(Workbook &book) { book_ = &book; }

private:
    void evaluate(std::uint32_t id);
    Value compute(FormulaCell &f, int depth, bool &pending);

    Workbook *book_;
    std::vector<std::unique_ptr<FormulaCell>> &formulas_;
    DependencyGraph &deps_;
    std::vector<std::uint32_t> dirty_;
    std::vector<std::uint32_t> pendingIds_;
    bool fullRecalcNeeded_ = false;
    RecalcCache cache_;
};

} // namespace orvane::engine
