/*
 * Evaluates compiled formula code on a value stack and supplies the value conversions, comparisons
 * and criteria matching that functions rely on. `evaluate` walks the items in order: references
 * push ranges, names go through `evaluateName` and the recalculation cache, and functions go
 * through `callFunction`. Operators reduce ranges to one cell with `scalar` outside an array
 * context and otherwise run element by element through `liftElements`. Every item, every lifted
 * element and every name's own code spend from one budget shared with sub-contexts, and running it
 * out gives #NUM!. `rangeMatrix` reads ranges into matrices that keep only their used block and
 * caches them while they hold only constants.
 */
#include "EvalContext.h"

#include "ColumnTotals.h"
#include "DateSerial.h"
#include "EntryParser.h"
#include "FormulaCode.h"
#include "FunctionTable.h"
#include "NumberFormat.h"
#include "RecalcCache.h"
#include "Workbook.h"

#include <QDateTime>
#include <cfloat>
#include <cmath>

namespace orvane::engine {

namespace {

// Texts longer than a cell may hold are an error, so repeated joining cannot exhaust memory.
constexpr qsizetype kMaxTextLength = 32767;

// True for any array, even one of 1x1, and for a range of more than one cell; a single-cell range
// counts as one value.
bool isMulti(const Value &v)
{
    return v.isArray() || (v.isRange() && (v.range.rows() > 1 || v.range.cols() > 1));
}

// The elements of the operands at one position while an array is computed
// element by element: the matrix element of a lifted operand, the operand
// itself otherwise. Elements are read in place, never copied.
class Elements {
public:
    // `mats_` is kept by reference, so the vector passed in must outlive this object; in
    // `liftElements` it is a local that does.
    Elements(std::span<const Value> operands, const std::vector<std::shared_ptr<const Matrix>> &mats)
        : operands_(operands), mats_(mats) {}
    void moveTo(int r, int c) { r_ = r; c_ = c; }
    std::size_t size() const { return operands_.size(); }
    bool lifted(std::size_t i) const { return mats_[i] != nullptr; }
    // Example: a 1x3 matrix read at position (2,1) gives its element (0,1), while a 2x2 matrix
    // read at (2,0) gives #N/A. The #N/A value is static so the returned reference stays valid.
    const Value &operator[](std::size_t i) const
    {
        const Matrix *m = mats_[i].get();
        if (!m)
            return operands_[i];
        // Operands of one row or one column repeat across the other dimension.
        const int rr = m->rows == 1 ? 0 : r_, cc = m->cols == 1 ? 0 : c_;
        static const Value notAvailable = Value::fromError(ErrorCode::NA);
        return rr < m->rows && cc < m->cols ? m->at(rr, cc) : notAvailable;
    }

private:
    std::span<const Value> operands_;
    const std::vector<std::shared_ptr<const Matrix>> &mats_;
    int r_ = 0, c_ = 0;
};

// Applies `fn` element by element over the operands marked in `lift` (each
// a range, an array or a single value) and gives the array of results.
// Positions outside an operand's size give #N/A. Where every lifted operand
// has the same size and keeps only a block of cells, the result does too:
// outside that block every operand is at its fill value, so `fn` runs once
// for all of it.
template <typename Fn>
Value liftElements(EvalContext &ctx, std::span<const Value> operands, const std::vector<bool> &lift, Fn fn)
{
    const std::size_t n = operands.size();
    // A null entry marks an operand that is read as it stands: either it is not lifted, or it is
    // lifted but is a single value.
    std::vector<std::shared_ptr<const Matrix>> mats(n);
    int rows = 1, cols = 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (!lift[i])
            continue;
        const Value &v = operands[i];
        if (v.isRange()) {
            mats[i] = ctx.rangeMatrix(v.range);
            if (!mats[i])
                return Value::fromError(ErrorCode::Num);
        } else if (v.isArray()) {
            mats[i] = v.array;
        } else {
            // A lifted single value keeps a null matrix and takes no part in the result size.
            continue;
        }
        // The result takes the largest size in each dimension: a 3x1 and a 1x4 operand give 3x4,
        // each repeated along its single row or column.
        rows = std::max(rows, mats[i]->rows);
        cols = std::max(cols, mats[i]->cols);
    }
    // Multiplied as long long so that two large int sizes cannot overflow before the check.
    const long long total = (long long)rows * cols;
    if (total > EvalContext::kMaxArrayElements)
        return Value::fromError(ErrorCode::Num);

    bool sameShape = true, anySparse = false;
    int denseRows = 0, denseCols = 0;
    const Matrix *origin = nullptr;
    for (const auto &m : mats) {
        if (!m)
            continue;
        if (!origin)
            origin = m.get();
        if (m->rows != rows || m->cols != cols)
            sameShape = false;
        anySparse = anySparse || !m->isDense();
        // A dense matrix counts with its full size, so any dense operand of the result's shape
        // widens the block to the whole result and turns the sparse path off.
        denseRows = std::max(denseRows, m->isDense() ? m->rows : m->denseRows);
        denseCols = std::max(denseCols, m->isDense() ? m->cols : m->denseCols);
    }
    // Example: two 1000x1 ranges whose used parts are 10 and 20 rows give a block of 20 rows, so
    // `fn` runs 20 times plus once for the fill, not 1000 times.
    const bool sparse = sameShape && anySparse && (denseRows < rows || denseCols < cols);
    if (!sparse) {
        denseRows = rows;
        denseCols = cols;
    }
    // Separate from the element limit above: a huge result may pass if only a small block of it is
    // stored.
    if ((long long)denseRows * denseCols > EvalContext::kMaxStoredElements)
        return Value::fromError(ErrorCode::Num);
    // The extra unit pays for the call that computes the fill value.
    if (!ctx.spend((long long)denseRows * denseCols + 1))
        return Value::fromError(ErrorCode::Num);

    auto out = std::make_shared<Matrix>();
    out->rows = rows;
    out->cols = cols;
    // The origin is copied from the first lifted matrix so that `scalar` can still pick the
    // element in the formula's own row or column.
    if (origin) {
        out->originSheet = origin->originSheet;
        out->originRow = origin->originRow;
        out->originCol = origin->originCol;
    }
    Elements elements(operands, mats);
    // Cells are laid out row by row over the dense block only.
    out->cells.reserve(std::size_t(denseRows) * std::size_t(denseCols));
    for (int r = 0; r < denseRows; ++r)
        for (int c = 0; c < denseCols; ++c) {
            elements.moveTo(r, c);
            out->cells.push_back(fn(elements));
        }
    if (sparse) {
        out->denseRows = denseRows;
        out->denseCols = denseCols;
        // The bottom-right position lies past the dense block in at least one dimension, so every
        // operand reads its fill value there.
        elements.moveTo(rows - 1, cols - 1);
        out->fill = fn(elements);
    }
    return Value::fromArray(out);
}

// Both operands go through `toNumber`; text that parses as a number is used as that number, and
// the left operand's error is reported first.
Value arith(Op op, const Value &a, const Value &b)
{
    double x, y;
    ErrorCode e;
    if (!EvalContext::toNumber(a, x, e)) return Value::fromError(e);
    if (!EvalContext::toNumber(b, y, e)) return Value::fromError(e);
    double r = 0;
    switch (op) {
    case Op::Add:
    case Op::Sub: {
        r = op == Op::Add ? x + y : x - y;
        // A sum that cancels to within the last of 15 significant digits of
        // its operands is zero, as spreadsheets show it: 0.1+0.2-0.3 is 0,
        // not 5.55E-17.
        const double scale = std::max(std::fabs(x), std::fabs(y));
        // Only the two operands of this one step set the scale, so in 0.1+0.2-0.3 the cancelling
        // happens at the subtraction.
        if (r != 0 && std::fabs(r) < scale * 1e-15)
            r = 0;
        break;
    }
    case Op::Mul: r = x * y; break;
    case Op::Div:
        // 0/0 also gives #DIV/0! here rather than #NUM!.
        if (y == 0) return Value::fromError(ErrorCode::Div0);
        r = x / y;
        break;
    case Op::Pow:
        // 0^0 is #NUM! and 0 raised to a negative power is #DIV/0!; a negative base with a
        // fractional exponent gives NaN from pow, which becomes #NUM! below.
        if (x == 0 && y == 0) return Value::fromError(ErrorCode::Num);
        if (x == 0 && y < 0) return Value::fromError(ErrorCode::Div0);
        r = std::pow(x, y);
        break;
    default: break;
    }
    // Also turns overflow into #NUM!, as in 1E308*10.
    if (!std::isfinite(r)) return Value::fromError(ErrorCode::Num);
    return Value::fromNumber(r);
}

Value compareOp(Op op, const Value &a, const Value &b)
{
    // Errors pass through before any comparison, the left one first.
    if (a.isError()) return a;
    if (b.isError()) return b;
    int c;
    if (a.isNumber() && b.isNumber()) {
        c = compareValues(a, b);
    } else {
        // Empty cells compare as the other side's zero value.
        Value x = a, y = b;
        // `x` is replaced before `y` is tested, so two empty operands both become 0 and compare
        // equal.
        if (x.isEmpty()) x = y.isText() ? Value::fromText(QString()) : y.isLogical() ? Value::fromBool(false) : Value::fromNumber(0);
        if (y.isEmpty()) y = x.isText() ? Value::fromText(QString()) : x.isLogical() ? Value::fromBool(false) : Value::fromNumber(0);
        // No type conversion happens: `compareValues` orders numbers before text before logicals,
        // so 5<"a" is TRUE and 1="1" is FALSE.
        c = compareValues(x, y);
    }
    bool r = false;
    switch (op) {
    case Op::Eq: r = c == 0; break;
    case Op::Ne: r = c != 0; break;
    case Op::Lt: r = c < 0; break;
    case Op::Le: r = c <= 0; break;
    case Op::Gt: r = c > 0; break;
    case Op::Ge: r = c >= 0; break;
    default: break;
    }
    return Value::fromBool(r);
}

Value concatOp(const Value &x, const Value &y)
{
    if (x.isError()) return x;
    if (y.isError()) return y;
    QString joined = EvalContext::toText(x);
    const QString right = EvalContext::toText(y);
    // The length is checked before joining, so a text over the limit is never built.
    if (joined.size() + right.size() > kMaxTextLength) return Value::fromError(ErrorCode::Value);
    return Value::fromText(joined + right);
}

Value unaryOp(Op op, const Value &v)
{
    double x;
    ErrorCode e;
    // Unary plus returns the operand unchanged, even text or an error, without converting it.
    if (op == Op::Pos) return v;
    if (!EvalContext::toNumber(v, x, e)) return Value::fromError(e);
    // Percent divides by 100: 50% is 0.5. Text such as "3" is parsed first, so -"3" is -3.
    return Value::fromNumber(op == Op::Neg ? -x : x / 100.0);
}

Value binaryOp(Op op, const Value &x, const Value &y)
{
    if (op == Op::Concat)
        return concatOp(x, y);
    if (op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge)
        return compareOp(op, x, y);
    return arith(op, x, y);
}

} // namespace

std::shared_ptr<const Matrix> EvalContext::rangeMatrix(const RangeRef &r)
{
    // A range cached earlier in this recalculation is reused as it is.
    if (auto known = book.recalcCache().knownRange(r))
        return known;
    const Value whole = Value::fromRange(r);
    // Clipped to the sheet's used area, so a whole-column reference stores only the rows up to the
    // last used one.
    const int usedRowCount = std::min(usedRows(whole), r.rows());
    const int usedColCount = std::min(usedCols(whole), r.cols());
    // Null means the range is too large; the callers in this file turn that into #NUM!.
    if ((long long)r.rows() * r.cols() > EvalContext::kMaxArrayElements
        || (long long)usedRowCount * usedColCount > EvalContext::kMaxStoredElements)
        return nullptr;
    auto m = std::make_shared<Matrix>();
    m->rows = r.rows();
    m->cols = r.cols();
    // When the used block is smaller than the range, only that block is stored and the rest reads
    // as the matrix's fill.
    if (usedRowCount < m->rows || usedColCount < m->cols) {
        m->denseRows = usedRowCount;
        m->denseCols = usedColCount;
    }
    const int stride = m->isDense() ? m->cols : usedColCount;
    // Default-constructed slots stay empty for the cells `forEach` skips.
    m->cells.resize(std::size_t(usedRowCount) * std::size_t(usedColCount));
    m->originSheet = r.sheet;
    m->originRow = r.r1;
    m->originCol = r.c1;
    bool formulas = false;
    if (usedRowCount > 0 && usedColCount > 0 && r.sheet >= 0 && r.sheet < book.sheetCount())
        book.sheet(r.sheet).cells.forEach(
            r.r1, r.c1, r.r1 + usedRowCount - 1, r.c1 + usedColCount - 1, [&](int row, int col, const CellRecord &rec) {
                Value &slot = m->cells[std::size_t(row - r.r1) * stride + (col - r.c1)];
                // Stored numbers are read directly; any other record goes through `cell`, which
                // can compute a formula on the way.
                if (rec.kind == StoredKind::Number) {
                    slot = Value::fromNumber(rec.number);
                } else if (rec.kind != StoredKind::Empty) {
                    formulas = formulas || rec.kind == StoredKind::Formula;
                    slot = cell(r.sheet, row, col);
                }
            });
    // Constants read the same all through a recalculation; formula results
    // may still be waiting to be computed.
    if (!formulas && !pending)
        book.recalcCache().rememberRange(r, m);
    return m;
}

bool EvalContext::sumOfConstants(const RangeRef &r, double &out, Value &error)
{
    // Returning false means this fast path does not apply and the caller must add the cells
    // itself; `error` is reset so that a stale error cannot leak out.
    error = Value();
    // Worth it for tall ranges; a few cells are quicker to add one by one.
    if (r.sheet < 0 || r.sheet >= book.sheetCount() || r.cols() > 16 || r.rows() < 64)
        return false;
    // Sixteen slots match the column limit checked just above.
    const ColumnTotals *columns[16];
    for (int c = r.c1; c <= r.c2; ++c) {
        columns[c - r.c1] = book.recalcCache().columnTotals(book.sheet(r.sheet).cells, r.sheet, c);
        // Each column's totals must reach past the range's last row, or the whole shortcut is
        // abandoned.
        if (!columns[c - r.c1] || columns[c - r.c1]->rowsKnown() <= r.r2)
            return false;
    }
    out = 0;
    for (int c = r.c1; c <= r.c2; ++c) {
        double part;
        // On failure `out` holds only the sum of the earlier columns and `error` may have been
        // set.
        if (!columns[c - r.c1]->sum(r.r1, r.r2, part, error))
            return false;
        out += part;
    }
    return true;
}

// The budget is shared through a pointer with sub-contexts and keeps going negative after it runs
// out. Example: from 5, spend(3) leaves 2 and returns true, then spend(3) leaves -1 and returns
// false.
bool EvalContext::spend(std::int64_t units)
{
    *budget_ -= units;
    return *budget_ >= 0;
}

Value EvalContext::evaluateName(const FormulaItem &item, const FormulaCode &code, bool inArrayContext)
{
    // For a name item `fn` indexes the formula's string table.
    const QString name = code.strings.value(item.fn);
    const FormulaCode *nc = nameCode(name);
    // Names made of names nest at most this deep; a name that uses itself
    // ends here too.
    constexpr int kMaxNameNesting = 64;
    // A name that refers to itself recurses until it reaches this depth and then gives #NAME?, the
    // same as a name that is not defined.
    if (!nc || nameDepth >= kMaxNameNesting)
        return Value::fromError(ErrorCode::Name);
    // A name is computed once per recalculation and context, so names built
    // from other names cost their number, not the product of their uses.
    const bool arrays = arrayFormula || inArrayContext;
    // The cache key holds the name, the array mode, its code and the formula's row and column, so
    // implicit intersection inside a name gives a separate result for each cell.
    if (const Value *known = book.recalcCache().knownName(name, arrays, *nc, row, col))
        return *known;
    // A fresh context with the caller's book, sheet, position and depth evaluates the name's code
    // on its own stack.
    EvalContext sub(book, sheet, row, col, depth);
    sub.nameDepth = nameDepth + 1;
    sub.arrayFormula = arrays;
    // Sharing the budget charges the name's items to the formula that uses it.
    sub.shareBudgetOf(*this);
    Value v = sub.evaluate(*nc);
    // A result that depends on formulas not yet computed is not cached, and the caller is marked
    // pending as well.
    if (sub.pending) {
        pending = true;
        return v;
    }
    book.recalcCache().rememberName(name, arrays, *nc, row, col, v);
    return v;
}

Value EvalContext::callFunction(const FormulaItem &item, std::span<const Value> args, bool inArrayContext)
{
    const FunctionInfo &info = functionInfo(item.fn);
    auto finish = [](Value r) {
        // Any text result longer than a cell may hold becomes #VALUE!, lifted or not.
        if (r.isText() && r.text.size() > kMaxTextLength)
            return Value::fromError(ErrorCode::Value);
        return r;
    };
    if (inArrayContext || arrayFormula) {
        // A range or array where the function takes one value: run it once per element.
        std::vector<bool> lift(args.size(), false);
        bool any = false;
        // Only arguments the function takes as one value are lifted; arguments it takes as a range
        // or array are passed whole.
        for (std::size_t i = 0; i < args.size(); ++i)
            if (argKind(info, int(i)) == ArgKind::Value && isMulti(args[i]))
                lift[i] = any = true;
        if (any) {
            // `scratch` keeps the arguments that are not lifted, and each lifted slot is
            // overwritten for every element before the call.
            std::vector<Value> scratch(args.begin(), args.end());
            return liftElements(*this, args, lift, [&](const Elements &e) {
                // With one argument the element is passed in place, so nothing is copied into
                // `scratch`.
                if (e.size() == 1)
                    return finish(info.impl(*this, std::span<const Value>(&e[0], 1)));
                for (std::size_t i = 0; i < e.size(); ++i)
                    if (e.lifted(i))
                        scratch[i] = e[i];
                return finish(info.impl(*this, scratch));
            });
        }
    }
    return finish(info.impl(*this, args));
}

Value EvalContext::evaluate(const FormulaCode &code)
{
    std::vector<Value> st;
    st.reserve(16);
    for (const FormulaItem &it : code.items) {
        // One unit per item bounds the cost of even a very long formula.
        if (!spend(1))
            return Value::fromError(ErrorCode::Num);
        // An array formula puts every item in array context; otherwise only items flagged by the
        // compiler are in it.
        const bool inArrays = arrayFormula || (it.flags & InArrayContext);
        switch (it.op) {
        case Op::Number: st.push_back(Value::fromNumber(it.number)); break;
        case Op::Text: st.push_back(Value::fromText(code.strings.value(it.fn))); break;
        case Op::Logical: st.push_back(Value::fromBool(it.number != 0)); break;
        // Error items store their code in `number`.
        case Op::Error: st.push_back(Value::fromError(ErrorCode(int(it.number)))); break;
        case Op::Ref:
        case Op::Area:
            if (it.flags & Deleted)
                st.push_back(Value::fromError(ErrorCode::Ref));
            else
                st.push_back(Value::fromRange(RangeRef{it.sheet, it.r1, it.c1, it.r2, it.c2}));
            break;
        case Op::Missing: st.push_back(Value()); break;
        // For array items `fn` indexes the formula's constant arrays.
        case Op::Array: st.push_back(Value::fromArray(code.arrays[std::size_t(it.fn)])); break;
        case Op::Name: st.push_back(evaluateName(it, code, it.flags & InArrayContext)); break;
        case Op::Func: {
            // The count is capped at the stack size, so an item that claims too many arguments
            // takes only what is on the stack.
            const std::size_t n = std::min<std::size_t>(it.argc, st.size());
            // A negative id marks an unknown function, which gives #NAME?; its arguments are still
            // popped.
            Value r = it.fn < 0 ? Value::fromError(ErrorCode::Name)
                                : callFunction(it, std::span<Value>(st.data() + (st.size() - n), n), inArrays);
            st.resize(st.size() - n);
            st.push_back(std::move(r));
            break;
        }
        case Op::Paren: break;
        case Op::Neg:
        case Op::Pos:
        case Op::Percent: {
            // An operator without an operand leaves the stack as it is.
            if (st.empty()) break;
            Value &a = st.back();
            // Outside an array context a range gives the value in the formula's row or column.
            if (a.isRange() && !inArrays)
                a = scalar(a);
            // Lifted element by element over an array or a range of more than one cell; a single
            // value goes through `scalar` first.
            if (isMulti(a))
                a = liftElements(*this, std::span<const Value>(&a, 1), {true},
                                 [&](const Elements &e) { return unaryOp(it.op, e[0]); });
            else
                a = unaryOp(it.op, scalar(a));
            break;
        }
        case Op::RangeOp: {
            // Joins two ranges on one sheet into their bounding box: A1:B2 joined with C5 gives
            // A1:C5.
            if (st.size() < 2) break;
            Value b = std::move(st.back()); st.pop_back();
            Value a = std::move(st.back()); st.pop_back();
            if (a.isError()) { st.push_back(a); break; }
            if (b.isError()) { st.push_back(b); break; }
            if (!a.isRange() || !b.isRange() || a.range.sheet != b.range.sheet) {
                st.push_back(Value::fromError(ErrorCode::Value));
                break;
            }
            RangeRef r{a.range.sheet, std::min(a.range.r1, b.range.r1), std::min(a.range.c1, b.range.c1),
                       std::max(a.range.r2, b.range.r2), std::max(a.range.c2, b.range.c2)};
            st.push_back(Value::fromRange(r));
            break;
        }
        default: {
            if (st.size() < 2) break;
            // The right operand is on top of the stack, so it is popped first into slot 1.
            Value operands[2];
            operands[1] = std::move(st.back()); st.pop_back();
            operands[0] = std::move(st.back()); st.pop_back();
            if (!inArrays)
                for (Value &v : operands)
                    if (v.isRange())
                        v = scalar(v);
            const Op op = it.op;
            // Element by element when either side is multi; the other side is then repeated for
            // every element.
            if (isMulti(operands[0]) || isMulti(operands[1]))
                st.push_back(liftElements(*this, operands, {true, true},
                                          [op](const Elements &e) { return binaryOp(op, e[0], e[1]); }));
            else
                st.push_back(binaryOp(op, scalar(operands[0]), scalar(operands[1])));
            break;
        }
        }
        // Checked after each item because lifting and names can spend many units within a single
        // item.
        if (budgetExhausted())
            return Value::fromError(ErrorCode::Num);
    }
    // Code with no items evaluates to an empty value.
    if (st.empty())
        return Value();
    return std::move(st.back());
}

Value EvalContext::cell(int s, int r, int c) { return book.readForEval(*this, s, r, c); }

Value EvalContext::scalar(const Value &v)
{
    if (v.isRange()) {
        const RangeRef &r = v.range;
        // Implicit intersection: a single cell gives itself; a column range gives the cell in the
        // formula's row, a row range the cell in the formula's column. A formula in row 5 reading
        // B1:B10 gets B5; any other case is #VALUE!.
        if (r.r1 == r.r2 && r.c1 == r.c2)
            return cell(r.sheet, r.r1, r.c1);
        if (r.c1 == r.c2 && row >= r.r1 && row <= r.r2)
            return cell(r.sheet, row, r.c1);
        if (r.r1 == r.r2 && col >= r.c1 && col <= r.c2)
            return cell(r.sheet, r.r1, col);
        return Value::fromError(ErrorCode::Value);
    }
    if (v.isArray()) {
        const Matrix &m = *v.array;
        if (m.rows == 0 || m.cols == 0)
            return Value::fromError(ErrorCode::Value);
        // An array read from a range of one row or column gives the element
        // in the formula's own row or column, as the range itself would.
        if (m.originRow >= 0 && (m.rows == 1 || m.cols == 1)) {
            const int rr = m.rows == 1 ? 0 : row - m.originRow;
            const int cc = m.cols == 1 ? 0 : col - m.originCol;
            if (rr >= 0 && rr < m.rows && cc >= 0 && cc < m.cols)
                return m.at(rr, cc);
        }
        // A formula outside the array's row or column, or a block of more than one row and column,
        // gives the top-left element.
        return m.at(0, 0);
    }
    return v;
}

void EvalContext::forEachCell(const RangeRef &range, const std::function<void(int, int, const Value &)> &fn)
{
    // A sheet index out of range visits nothing.
    if (range.sheet < 0 || range.sheet >= book.sheetCount())
        return;
    // Computing a stale formula on the way only changes formula results,
    // never the cell records being walked.
    book.sheet(range.sheet).cells.forEach(range.r1, range.c1, range.r2, range.c2,
                                          [&](int r, int c, const CellRecord &rec) {
                                              // Only non-empty records reach `fn`, in the order
                                              // `forEach` walks them.
                                              if (rec.kind == StoredKind::Number)
                                                  fn(r, c, Value::fromNumber(rec.number));
                                              else if (rec.kind != StoredKind::Empty)
                                                  fn(r, c, cell(range.sheet, r, c));
                                          });
}

void EvalContext::forEachValue(const Value &arg, const std::function<void(const Value &, bool)> &fn)
{
    if (arg.isRange()) {
        // The flag tells `fn` whether the value came from a range or array (true) or was passed
        // directly (false). Empty cells of a range are not visited.
        forEachCell(arg.range, [&](int, int, const Value &v) { fn(v, true); });
    } else if (arg.isArray()) {
        const Matrix &m = *arg.array;
        // A sparse array is walked position by position through `at`, so every position, including
        // those at the fill value, reaches `fn`.
        if (m.isDense()) {
            for (const Value &v : m.cells)
                fn(v, true);
        } else {
            for (int r = 0; r < m.rows; ++r)
                for (int c = 0; c < m.cols; ++c)
                    fn(m.at(r, c), true);
        }
    } else {
        fn(arg, false);
    }
}

Value EvalContext::elementAt(const Value &arg, int i, int j)
{
    if (arg.isRange()) {
        // Ranges are not repeated: a position past their size is #N/A. Arrays below repeat a
        // single row or column.
        if (i >= arg.range.rows() || j >= arg.range.cols())
            return Value::fromError(ErrorCode::NA);
        return cell(arg.range.sheet, arg.range.r1 + i, arg.range.c1 + j);
    }
    if (arg.isArray()) {
        const Matrix &m = *arg.array;
        const int r = m.rows == 1 ? 0 : i, c = m.cols == 1 ? 0 : j;
        if (r >= m.rows || c >= m.cols)
            return Value::fromError(ErrorCode::NA);
        return m.at(r, c);
    }
    return arg;
}

int EvalContext::usedRows(const Value &arg)
{
    if (!arg.isRange() || arg.range.sheet < 0 || arg.range.sheet >= book.sheetCount())
        return argRows(arg);
    // Example: a range starting at row 2 on a sheet whose last row is 9 counts 8 rows; a range
    // starting past the last row counts 0.
    const int last = book.sheet(arg.range.sheet).cells.lastRow();
    return std::max(0, std::min(arg.range.r2, last) - arg.range.r1 + 1);
}

int EvalContext::usedCols(const Value &arg)
{
    if (!arg.isRange() || arg.range.sheet < 0 || arg.range.sheet >= book.sheetCount())
        return argCols(arg);
    const int last = book.sheet(arg.range.sheet).cells.lastCol();
    return std::max(0, std::min(arg.range.c2, last) - arg.range.c1 + 1);
}

int EvalContext::argRows(const Value &arg)
{
    return arg.isRange() ? arg.range.rows() : arg.isArray() ? arg.array->rows : 1;
}

int EvalContext::argCols(const Value &arg)
{
    return arg.isRange() ? arg.range.cols() : arg.isArray() ? arg.array->cols : 1;
}

bool EvalContext::toNumber(const Value &v, double &out, ErrorCode &err)
{
    switch (v.type) {
    // Empty counts as 0 and a logical as its stored 0 or 1; `err` is set only on failure.
    case Value::Type::Empty: out = 0; return true;
    case Value::Type::Number:
    case Value::Type::Logical: out = v.number; return true;
    case Value::Type::Text:
        // Text that does not parse as a number, such as "abc", is #VALUE!.
        if (parseNumberText(v.text, out)) return true;
        err = ErrorCode::Value;
        return false;
    case Value::Type::Error: err = v.error; return false;
    default: err = ErrorCode::Value; return false;
    }
}

bool EvalContext::toBool(const Value &v, bool &out, ErrorCode &err)
{
    switch (v.type) {
    case Value::Type::Empty: out = false; return true;
    case Value::Type::Number:
    case Value::Type::Logical: out = v.number != 0; return true;
    case Value::Type::Text:
        // Only the texts TRUE and FALSE convert, in any letter case; the text "1" is #VALUE!.
        if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) { out = true; return true; }
        if (v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) { out = false; return true; }
        err = ErrorCode::Value;
        return false;
    case Value::Type::Error: err = v.error; return false;
    default: err = ErrorCode::Value; return false;
    }
}

QString EvalContext::numberText(double d)
{
    // Whole numbers below 1E15 print without a decimal part; anything else prints with 15
    // significant digits, so 0.1+0.2 prints as 0.3.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 15);
    if (s.contains(u'e')) {
        // Qt writes the exponent as "1e+20", and upper case turns it into "1E+20".
        s = s.toUpper();
        // 1E+20 rather than 1E+020
    }
    return s;
}

QString EvalContext::toText(const Value &v)
{
    switch (v.type) {
    case Value::Type::Number: return numberText(v.number);
    case Value::Type::Text: return v.text;
    case Value::Type::Logical: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Error: return errorText(v.error);
    // Empty values become the empty text.
    default: return QString();
    }
}

double EvalContext::nowSerial() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const double days = double(epochDate().daysTo(now.date()));
    // Days from `epochDate` to today in local time, plus the part of the day that has passed: noon
    // adds 0.5.
    return days + now.time().msecsSinceStartOfDay() / 86400000.0;
}

double EvalContext::random()
{
    // The generator is seeded once per thread and then shared by every call on that thread;
    // results lie in [0, 1).
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

int EvalContext::sheetIndex(QStringView name) const { return book.sheetIndex(name); }

const FormulaCode *EvalContext::nameCode(QStringView name) const
{
    const DefinedName *n = book.findName(name);
    return n ? &n->code : nullptr;
}

bool parseNumberText(QStringView text, double &out)
{
    return parseNumericEntry(text, out);
}

int compareValues(const Value &a, const Value &b)
{
    // Types order empty < number < text < logical < error, so values of different types are never
    // equal.
    auto rank = [](const Value &v) {
        switch (v.type) {
        case Value::Type::Number: return 1;
        case Value::Type::Text: return 2;
        case Value::Type::Logical: return 3;
        case Value::Type::Error: return 4;
        default: return 0;
        }
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (a.isText())
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0 ? -1 : (a.text.compare(b.text, Qt::CaseInsensitive) > 0 ? 1 : 0);
    if (a.isNumber() || a.isLogical()) {
        // Numbers equal to 15 significant digits compare equal, so 0.1+0.2 = 0.3.
        if (a.number == b.number
            || std::fabs(a.number - b.number) <= 4 * DBL_EPSILON * std::max(std::fabs(a.number), std::fabs(b.number)))
            return 0;
        return a.number < b.number ? -1 : 1;
    }
    // Two errors compare equal whatever their codes, and so do two empty values.
    return 0;
}

bool wildcardMatch(QStringView pattern, QStringView text)
{
    // Iterative matcher with backtracking on the last "*".
    qsizetype p = 0, t = 0, star = -1, mark = 0;
    auto eq = [](QChar a, QChar b) { return a.toCaseFolded() == b.toCaseFolded(); };
    while (t < text.size()) {
        // "~" makes the next pattern character literal; a "~" at the very end of the pattern is
        // matched as itself.
        if (p < pattern.size() && pattern[p] == u'~' && p + 1 < pattern.size()) {
            if (eq(pattern[p + 1], text[t])) { p += 2; ++t; continue; }
        } else if (p < pattern.size() && pattern[p] == u'*') {
            // On a mismatch the last "*" is retried with one more text character. Example: "a*c"
            // against "abbc" lets the "*" take "b", then "bb", and then the "c" matches.
            star = p++;
            mark = t;
            continue;
        } else if (p < pattern.size() && (pattern[p] == u'?' || eq(pattern[p], text[t]))) {
            ++p; ++t;
            continue;
        }
        if (star >= 0) {
            p = star + 1;
            t = ++mark;
            continue;
        }
        return false;
    }
    // Stars left at the end of the pattern match an empty rest of the text.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

Criterion::Criterion(const Value &crit)
{
    // Number and logical criteria are kept with the comparison left at its default.
    if (crit.isNumber()) { numeric_ = true; number_ = crit.number; return; }
    if (crit.isLogical()) { isBool_ = true; number_ = crit.number; return; }
    if (crit.isError()) { error_ = crit; return; }
    // An empty criterion matches the number 0.
    if (crit.isEmpty()) { numeric_ = true; number_ = 0; return; }
    QString s = crit.text;
    // Two-character operators are tested before their one-character prefixes, so "<=5" is not read
    // as "<" followed by "=5".
    if (s.startsWith(QLatin1String("<="))) { cmp_ = Cmp::Le; s = s.mid(2); }
    else if (s.startsWith(QLatin1String(">="))) { cmp_ = Cmp::Ge; s = s.mid(2); }
    else if (s.startsWith(QLatin1String("<>"))) { cmp_ = Cmp::Ne; s = s.mid(2); }
    else if (s.startsWith(u'<')) { cmp_ = Cmp::Lt; s = s.mid(1); }
    else if (s.startsWith(u'>')) { cmp_ = Cmp::Gt; s = s.mid(1); }
    else if (s.startsWith(u'=')) { cmp_ = Cmp::Eq; s = s.mid(1); }
    // The error is looked up after the operator is stripped and with spaces trimmed.
    if (const auto e = errorFromText(s.trimmed())) {
        // "#N/A" or "<>#DIV/0!": error values are matched like any other value.
        error_ = Value::fromError(*e);
        return;
    }
    double d;
    // Example: ">5" gives greater-than 5, and "=1E3" gives equal to 1000.
    if (!s.isEmpty() && parseNumberText(s, d)) { numeric_ = true; number_ = d; return; }
    if (s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        isBool_ = true;
        number_ = s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        return;
    }
    // An operator with nothing after it, such as "=" or "<>", matches by emptiness, not by value.
    if (s.isEmpty()) { emptyMatch_ = true; return; }
    text_ = s;
    // Only equal and not-equal use the wildcards later; the other comparisons compare the text as
    // written.
    wildcard_ = s.contains(u'*') || s.contains(u'?') || s.contains(u'~');
}

bool Criterion::matches(const Value &v) const
{
    if (error_.isError()) {
        const bool same = v.isError() && v.error == error_.error;
        // Against an error criterion only equal and not-equal can match; every other comparison is
        // false.
        return cmp_ == Cmp::Ne ? !same : cmp_ == Cmp::Eq && same;
    }
    auto apply = [this](int c) {
        switch (cmp_) {
        case Cmp::Eq: return c == 0;
        case Cmp::Ne: return c != 0;
        case Cmp::Lt: return c < 0;
        case Cmp::Le: return c <= 0;
        case Cmp::Gt: return c > 0;
        case Cmp::Ge: return c >= 0;
        }
        return false;
    };
    if (emptyMatch_) {
        // "=" matches empty cells, "<>" matches non-empty ones.
        const bool empty = v.isEmpty() || (v.isText() && v.text.isEmpty());
        return cmp_ == Cmp::Ne ? !empty : (cmp_ == Cmp::Eq ? empty : false);
    }
    if (numeric_) {
        // A value of another type matches only "<>": ">5" fails against the text "abc", while
        // "<>5" matches it.
        if (!v.isNumber())
            return cmp_ == Cmp::Ne;
        // Numbers compare exactly here, without the tolerance used by `compareValues`.
        return apply(v.number < number_ ? -1 : (v.number > number_ ? 1 : 0));
    }
    if (isBool_) {
        if (!v.isLogical())
            return cmp_ == Cmp::Ne;
        return apply(v.number < number_ ? -1 : (v.number > number_ ? 1 : 0));
    }
    if (!v.isText())
        return cmp_ == Cmp::Ne;
    if (wildcard_ && (cmp_ == Cmp::Eq || cmp_ == Cmp::Ne)) {
        const bool m = wildcardMatch(text_, v.text);
        return cmp_ == Cmp::Eq ? m : !m;
    }
    // Ordering comparisons on text ignore letter case.
    return apply(v.text.compare(text_, Qt::CaseInsensitive));
}

} // namespace orvane::engine
