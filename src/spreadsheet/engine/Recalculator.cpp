#include "Recalculator.h"

#include "EvalContext.h"
#include "FormulaCell.h"
#include "Workbook.h"

#include <cmath>
#include <new>
#include <tuple>
#include <unordered_set>

namespace orvane::engine {

namespace {
// Formulas needed by a formula are computed by direct calls up to this
// depth, past it through an explicit work stack.
constexpr int kMaxNestedEval = 48;
} // namespace

Recalculator::Recalculator(Workbook &book, std::vector<std::unique_ptr<FormulaCell>> &formulas, DependencyGraph &deps)
    : book_(&book), formulas_(formulas), deps_(deps)
{
}

void Recalculator::queue(std::uint32_t id) { dirty_.push_back(id); }

void Recalculator::cellsChanged(const RangeRef &block)
{
    // Mark every formula that depends on the cells, directly or through others.
    std::vector<std::tuple<int, int, int>> positions;
    positions.reserve(std::size_t(block.rows()) * std::size_t(block.cols()));
    for (int r = block.r1; r <= block.r2; ++r)
        for (int c = block.c1; c <= block.c2; ++c)
            positions.emplace_back(block.sheet, r, c);
    std::size_t i = 0;
    auto mark = [&](std::uint32_t id) {
        FormulaCell &f = *formulas_[id];
        if (f.state != FormulaCell::Clean)
            return;
        f.state = FormulaCell::Dirty;
        f.circular = false; // found again if its new calculation still needs its own result
        dirty_.push_back(id);
        if (!f.isArray()) {
            positions.emplace_back(f.sheet, f.row, f.col);
            return;
        }
        for (int r = f.row; r < f.row + f.blockRows; ++r)
            for (int c = f.col; c < f.col + f.blockCols; ++c)
                positions.emplace_back(f.sheet, r, c);
    };
    while (i < positions.size()) {
        auto [ps, pr, pc] = positions[i++];
        deps_.forReaders(ps, pr, pc, mark);
    }
    std::unordered_set<int> watchers;
    if (deps_.hasWatchers())
        for (auto [ps, pr, pc] : positions)
            deps_.watchersOf(ps, pr, pc, watchers);
    recalcDirty();
    for (int w : watchers)
        deps_.notify(w);
}

void Recalculator::recalcDirty()
{
    if (fullRecalcNeeded_) {
        recalcAll();
        return;
    }
    cache_.clear();
    for (auto id : deps_.volatiles()) {
        auto &f = formulas_[id];
        if (f && f->state == FormulaCell::Clean) {
            f->state = FormulaCell::Dirty;
            dirty_.push_back(id);
        }
    }
    std::vector<std::uint32_t> work;
    work.swap(dirty_);
    for (auto id : work)
        if (id < formulas_.size() && formulas_[id] && formulas_[id]->state == FormulaCell::Dirty)
            evaluate(id);
}

void Recalculator::recalcAll()
{
    fullRecalcNeeded_ = false;
    dirty_.clear();
    cache_.clear();
    for (auto &f : formulas_)
        if (f) {
            f->state = FormulaCell::Dirty;
            f->circular = false;
        }
    for (std::uint32_t id = 0; id < formulas_.size(); ++id)
        if (formulas_[id] && formulas_[id]->state == FormulaCell::Dirty)
            evaluate(id);
}

static Value finalResult(EvalContext &ctx, Value v)
{
    if (v.isRange() || v.isArray())
        v = ctx.scalar(v);
    if (v.isEmpty())
        return Value::fromNumber(0);
    if (v.isNumber() && !std::isfinite(v.number))
        return Value::fromError(ErrorCode::Num);
    return v;
}

// An array formula keeps its whole result, cut to its block: a range is
// read into an array, a single value stands for the whole block.
static Value finalArrayResult(EvalContext &ctx, const Value &v, int blockRows, int blockCols)
{
    if (!v.isRange() && !v.isArray())
        return finalResult(ctx, v);
    const int rows = std::min(EvalContext::argRows(v), blockRows), cols = std::min(EvalContext::argCols(v), blockCols);
    auto m = std::make_shared<Matrix>();
    m->rows = EvalContext::argRows(v) == 1 ? 1 : rows;
    m->cols = EvalContext::argCols(v) == 1 ? 1 : cols;
    m->cells.reserve(m->size());
    for (int i = 0; i < m->rows; ++i)
        for (int j = 0; j < m->cols; ++j) {
            Value e = ctx.elementAt(v, i, j);
            if (e.isNumber() && !std::isfinite(e.number))
                e = Value::fromError(ErrorCode::Num);
            m->cells.push_back(std::move(e));
        }
    return Value::fromArray(std::move(m));
}

Value Recalculator::compute(FormulaCell &f, int depth, bool &pending)
{
    // A formula that runs out of memory gives #NUM! like one that runs out
    // of its budget; it never ends the program and the workbook with it.
    try {
        EvalContext ctx(*book_, f.sheet, f.row, f.col, depth);
        ctx.arrayFormula = f.isArray();
        Value v = ctx.evaluate(f.code);
        pending = ctx.pending;
        if (pending)
            return Value();
        return f.isArray() ? finalArrayResult(ctx, v, f.blockRows, f.blockCols) : finalResult(ctx, std::move(v));
    } catch (const std::bad_alloc &) {
        pending = false;
        return Value::fromError(ErrorCode::Num);
    }
}

void Recalculator::evaluate(std::uint32_t id)
{
    // Computes a stale formula. Formulas it needs are computed first, by
    // direct calls up to a small depth and past that through an explicit
    // work stack, so long chains never exhaust the call stack.
    std::vector<std::uint32_t> stack{id};
    while (!stack.empty()) {
        const std::uint32_t top = stack.back();
        FormulaCell *f = formulas_[top].get();
        if (!f || f->state == FormulaCell::Clean) {
            stack.pop_back();
            continue;
        }
        f->state = FormulaCell::Active;
        pendingIds_.clear();
        bool pending = false;
        Value v = compute(*f, 0, pending);
        if (pending) {
            const auto waiting = pendingIds_;
            for (auto p : waiting)
                stack.push_back(p);
            continue; // stays Active: it waits on the formulas above it
        }
        f->result = std::move(v);
        f->state = FormulaCell::Clean;
        stack.pop_back();
    }
}

Value Recalculator::read(EvalContext &ctx, std::uint32_t id, int r, int c)
{
    FormulaCell *f = formulas_[id].get();
    if (!f)
        return Value();
    if (f->state == FormulaCell::Clean)
        return f->elementFor(r, c);
    if (f->state == FormulaCell::Active) {
        // The formula needs its own result: a circular reference.
        f->circular = true;
        return Value::fromError(ErrorCode::Ref);
    }
    if (ctx.depth >= kMaxNestedEval) {
        ctx.pending = true;
        pendingIds_.push_back(id);
        return Value();
    }
    f->state = FormulaCell::Active;
    const std::size_t mark = pendingIds_.size();
    bool pending = false;
    Value v = compute(*f, ctx.depth + 1, pending);
    if (pending) {
        f->state = FormulaCell::Dirty;
        pendingIds_.insert(pendingIds_.begin() + long(mark), id);
        ctx.pending = true;
        return Value();
    }
    f->result = std::move(v);
    f->state = FormulaCell::Clean;
    return f->elementFor(r, c);
}


} // namespace orvane::engine
