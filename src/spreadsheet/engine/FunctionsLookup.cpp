// Lookup and reference functions.
#include "CellAddress.h"
#include "FormulaParser.h"
#include "FunctionHelpers.h"
#include "SheetCells.h"
#include "Workbook.h"

namespace orvane::engine::fn {

namespace {

bool sameKind(const Value &a, const Value &b)
{
    return (a.isNumber() && b.isNumber()) || (a.isText() && b.isText()) || (a.isLogical() && b.isLogical());
}

// Position of x in a vector of n values; -1 when not found.
// mode 0: exact (wildcards for text); 1: largest <= x; -1: smallest >= x.
long lookupIndex(EvalContext &ctx, const Value &vec, long n, bool byRow, long fixed, const Value &x, int mode)
{
    auto at = [&](long i) { return byRow ? ctx.elementAt(vec, int(fixed), int(i)) : ctx.elementAt(vec, int(i), int(fixed)); };
    const bool wild = mode == 0 && x.isText() && (x.text.contains(u'*') || x.text.contains(u'?') || x.text.contains(u'~'));
    if (mode == 0 && vec.isRange() && !x.isEmpty()) {
        // Only filled cells can match: walk those.
        RangeRef r = vec.range;
        if (byRow) { r.r1 = r.r2 = r.r1 + int(fixed); } else { r.c1 = r.c2 = r.c1 + int(fixed); }
        long found = -1;
        ctx.forEachCell(r, [&](int row, int col, const Value &v) {
            if (found >= 0) return;
            const bool hit = wild ? (v.isText() && wildcardMatch(x.text, v.text)) : (sameKind(v, x) && compareValues(v, x) == 0);
            if (hit) found = byRow ? col - vec.range.c1 : row - vec.range.r1;
        });
        if (found >= 0 && !byRow) {
            // forEachCell walks column by column: for a single column the first hit is the topmost.
        }
        return found;
    }
    long best = -1;
    if (vec.isRange()) // cells past the used part of the sheet are empty and never match
        n = std::min<long>(n, byRow ? ctx.usedCols(vec) : ctx.usedRows(vec));
    for (long i = 0; i < n; ++i) {
        const Value v = at(i);
        if (mode == 0) {
            if (wild ? (v.isText() && wildcardMatch(x.text, v.text)) : (sameKind(v, x) && compareValues(v, x) == 0)) return i;
            continue;
        }
        if (!sameKind(v, x)) continue;
        const int c = compareValues(v, x);
        if (mode == 1) {
            if (c <= 0) best = i; else break;
        } else {
            if (c >= 0) best = i; else break;
        }
    }
    return best;
}

Value fVlookupImpl(EvalContext &ctx, Args a, bool vertical)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    const Value &table = a[1];
    if (!table.isRange() && !table.isArray()) return err(ErrorCode::NA);
    FN_NUM(2, idx);
    FN_BOOL_OR(3, approximate, true);
    const int rows = EvalContext::argRows(table), cols = EvalContext::argCols(table);
    const long k = long(std::trunc(idx));
    if (k < 1) return err(ErrorCode::Value);
    if (k > (vertical ? cols : rows)) return err(ErrorCode::Ref);
    const long pos = lookupIndex(ctx, table, vertical ? rows : cols, !vertical, 0, x, approximate ? 1 : 0);
    if (pos < 0) return err(ErrorCode::NA);
    return vertical ? ctx.elementAt(table, int(pos), int(k - 1)) : ctx.elementAt(table, int(k - 1), int(pos));
}
Value fVlookup(EvalContext &ctx, Args a) { return fVlookupImpl(ctx, a, true); }
Value fHlookup(EvalContext &ctx, Args a) { return fVlookupImpl(ctx, a, false); }

Value fMatch(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    FN_NUM_OR(2, type, 1);
    const Value &vec = a[1];
    const int rows = EvalContext::argRows(vec), cols = EvalContext::argCols(vec);
    if (rows != 1 && cols != 1) return err(ErrorCode::NA);
    const bool byRow = rows == 1;
    const int mode = type > 0 ? 1 : (type < 0 ? -1 : 0);
    const long pos = lookupIndex(ctx, vec, byRow ? cols : rows, byRow, 0, x, mode);
    return pos < 0 ? err(ErrorCode::NA) : num(double(pos + 1));
}

Value fLookup(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    const Value &vec = a[1];
    const int rows = EvalContext::argRows(vec), cols = EvalContext::argCols(vec);
    const bool byRow = a.size() > 2 ? EvalContext::argRows(vec) == 1 : cols > rows;
    const long n = byRow ? cols : rows;
    const long pos = lookupIndex(ctx, vec, n, byRow, 0, x, 1);
    if (pos < 0) return err(ErrorCode::NA);
    if (a.size() > 2) {
        const Value &res = a[2];
        return EvalContext::argRows(res) == 1 ? ctx.elementAt(res, 0, int(pos)) : ctx.elementAt(res, int(pos), 0);
    }
    return byRow ? ctx.elementAt(vec, rows - 1, int(pos)) : ctx.elementAt(vec, int(pos), cols - 1);
}

Value fIndex(EvalContext &ctx, Args a)
{
    const Value &ref = a[0];
    FN_NUM_OR(1, rowArg, 0); FN_NUM_OR(2, colArg, 0);
    int r = int(std::trunc(rowArg)), c = int(std::trunc(colArg));
    const int rows = EvalContext::argRows(ref), cols = EvalContext::argCols(ref);
    if (a.size() == 2 && rows == 1) { c = r; r = 0; if (cols == 1) { r = c; c = 0; } }
    if (r < 0 || c < 0 || r > rows || c > cols) return err(ErrorCode::Ref);
    if (ref.isRange()) {
        RangeRef out = ref.range;
        if (r > 0) out.r1 = out.r2 = ref.range.r1 + r - 1;
        if (c > 0) out.c1 = out.c2 = ref.range.c1 + c - 1;
        return Value::fromRange(out);
    }
    if (r == 0 || c == 0) {
        if (rows == 1 && r == 0 && c > 0) return ctx.elementAt(ref, 0, c - 1);
        if (cols == 1 && c == 0 && r > 0) return ctx.elementAt(ref, r - 1, 0);
        if (!ref.isArray()) return r <= 1 && c <= 1 ? ref : err(ErrorCode::Ref);
        return err(ErrorCode::Value);
    }
    return ctx.elementAt(ref, r - 1, c - 1);
}

Value fChoose(EvalContext &ctx, Args a)
{
    FN_NUM(0, k);
    const long i = long(std::trunc(k));
    if (i < 1 || i >= long(a.size())) return err(ErrorCode::Value);
    return a[std::size_t(i)];
}

Value fRow(EvalContext &ctx, Args a)
{
    if (a.empty() || a[0].isEmpty()) return num(ctx.row + 1);
    if (!a[0].isRange()) return err(ErrorCode::Value);
    return num(a[0].range.r1 + 1);
}
Value fColumn(EvalContext &ctx, Args a)
{
    if (a.empty() || a[0].isEmpty()) return num(ctx.col + 1);
    if (!a[0].isRange()) return err(ErrorCode::Value);
    return num(a[0].range.c1 + 1);
}
Value fRows(EvalContext &, Args a)
{
    if (a[0].isError()) return a[0];
    return num(EvalContext::argRows(a[0]));
}
Value fColumns(EvalContext &, Args a)
{
    if (a[0].isError()) return a[0];
    return num(EvalContext::argCols(a[0]));
}

Value fOffset(EvalContext &ctx, Args a)
{
    if (!a[0].isRange()) return a[0].isError() ? a[0] : err(ErrorCode::Value);
    FN_NUM(1, dr); FN_NUM(2, dc);
    const RangeRef &base = a[0].range;
    FN_NUM_OR(3, h, base.rows()); FN_NUM_OR(4, w, base.cols());
    if (!has(a, 3)) h = base.rows();
    if (!has(a, 4)) w = base.cols();
    const long long r1 = base.r1 + (long long)std::trunc(dr), c1 = base.c1 + (long long)std::trunc(dc);
    const long long hh = (long long)std::trunc(h), ww = (long long)std::trunc(w);
    if (hh < 1 || ww < 1 || r1 < 0 || c1 < 0 || r1 + hh > kMaxRows || c1 + ww > kMaxCols) return err(ErrorCode::Ref);
    return Value::fromRange(RangeRef{base.sheet, int(r1), int(c1), int(r1 + hh - 1), int(c1 + ww - 1)});
}

Value fIndirect(EvalContext &ctx, Args a)
{
    FN_TEXT(0, t);
    FN_BOOL_OR(1, a1, true);
    if (!a1 || t.isEmpty()) return err(ErrorCode::Ref);
    FormulaSyntax syn = ctx.book.syntaxFor(ctx.sheet);
    ParsedFormula p = parseFormula(t, syn);
    if (!p.ok || p.code.items.size() != 1) {
        // A defined name that refers to a range.
        if (p.ok && p.code.items.size() == 1 && p.code.items[0].op == Op::Name) {}
        else return err(ErrorCode::Ref);
    }
    const FormulaItem &it = p.code.items[0];
    if (it.op == Op::Name) {
        const FormulaCode *nc = ctx.nameCode(p.code.strings.value(it.fn));
        if (!nc) return err(ErrorCode::Ref);
        EvalContext sub(ctx.book, ctx.sheet, ctx.row, ctx.col, ctx.depth + 8);
        Value v = sub.evaluate(*nc);
        if (sub.pending) ctx.pending = true;
        return v.isRange() ? v : err(ErrorCode::Ref);
    }
    if ((it.op != Op::Ref && it.op != Op::Area) || (it.flags & Deleted)) return err(ErrorCode::Ref);
    return Value::fromRange(RangeRef{it.sheet, it.r1, it.c1, it.r2, it.c2});
}

Value fAddress(EvalContext &ctx, Args a)
{
    FN_NUM(0, r); FN_NUM(1, c); FN_NUM_OR(2, absMode, 1); FN_BOOL_OR(3, a1, true);
    if (r < 1 || c < 1 || r > kMaxRows || c > kMaxCols) return err(ErrorCode::Value);
    const int m = int(absMode);
    if (m < 1 || m > 4) return err(ErrorCode::Value);
    QString out;
    if (a1) {
        out = cellName(int(r) - 1, int(c) - 1, m == 1 || m == 2, m == 1 || m == 3);
    } else {
        const bool rowAbs = m == 1 || m == 2, colAbs = m == 1 || m == 3;
        out = u'R' + (rowAbs ? QString::number(int(r)) : u'[' + QString::number(int(r)) + u']') + u'C'
              + (colAbs ? QString::number(int(c)) : u'[' + QString::number(int(c)) + u']');
    }
    if (a.size() > 4 && !a[4].isEmpty()) {
        FN_TEXT(4, sheet);
        bool plain = true;
        for (QChar ch : sheet) if (!ch.isLetterOrNumber() && ch != u'_') plain = false;
        if (!plain) sheet = u'\'' + QString(sheet).replace(u'\'', QStringLiteral("''")) + u'\'';
        out = sheet + u'!' + out;
    }
    return Value::fromText(out);
}

Value fTranspose(EvalContext &ctx, Args a)
{
    const int rows = EvalContext::argRows(a[0]), cols = EvalContext::argCols(a[0]);
    if ((long long)rows * cols > 1'000'000) return err(ErrorCode::Num);
    auto m = std::make_shared<Matrix>();
    m->rows = cols;
    m->cols = rows;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j)
            m->cells.push_back(ctx.elementAt(a[0], j, i));
    return Value::fromArray(m);
}

Value fXlookup(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    const Value &vec = a[1];
    const int rows = EvalContext::argRows(vec), cols = EvalContext::argCols(vec);
    if (rows != 1 && cols != 1) return err(ErrorCode::Value);
    const bool byRow = rows == 1;
    const long pos = lookupIndex(ctx, vec, byRow ? cols : rows, byRow, 0, x, 0);
    if (pos < 0) return a.size() > 3 && !a[3].isEmpty() ? ctx.scalar(a[3]) : err(ErrorCode::NA);
    const Value &res = a[2];
    return byRow ? ctx.elementAt(res, 0, int(pos)) : ctx.elementAt(res, int(pos), 0);
}

const FunctionInfo kLookup[] = {
    {"VLOOKUP", 3, 4, fVlookup},
    {"HLOOKUP", 3, 4, fHlookup},
    {"LOOKUP", 2, 3, fLookup},
    {"MATCH", 2, 3, fMatch},
    {"INDEX", 1, 3, fIndex},
    {"CHOOSE", 2, -1, fChoose},
    {"ROW", 0, 1, fRow},
    {"COLUMN", 0, 1, fColumn},
    {"ROWS", 1, 1, fRows},
    {"COLUMNS", 1, 1, fColumns},
    {"OFFSET", 3, 5, fOffset, nullptr, nullptr, nullptr, FnVolatile},
    {"INDIRECT", 1, 2, fIndirect, nullptr, nullptr, nullptr, FnVolatile},
    {"ADDRESS", 2, 5, fAddress},
    {"TRANSPOSE", 1, 1, fTranspose},
    {"XLOOKUP", 3, 4, fXlookup},
};

} // namespace

std::span<const FunctionInfo> lookupFunctions() { return kLookup; }

} // namespace orvane::engine::fn
