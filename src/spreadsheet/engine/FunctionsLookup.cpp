// Lookup and reference functions.
#include "CellAddress.h"
#include "FormulaParser.h"
#include "FunctionHelpers.h"
#include "SheetCells.h"
#include "Workbook.h"

namespace orvane::engine::fn {

namespace {

// True only when both values are numbers, both text or both logical. Lookups use it so the number
// 1 never equals the text "1" or TRUE, and an empty or error value never counts as equal to
// anything.
bool sameKind(const Value &a, const Value &b)
{
    return (a.isNumber() && b.isNumber()) || (a.isText() && b.isText()) || (a.isLogical() && b.isLogical());
}

// A count or position from a number argument, kept within `lo`..`hi` so
// values like 1e300 cannot overflow an int.
long long clampCount(double d, long long lo, long long hi)
{
    // Truncates toward zero before clamping. With lo 0 and hi 5, 3.6 gives 3, 7.8 gives 5 and -3
    // gives 0; the clamp is done in doubles, so the cast only ever sees a value inside lo..hi.
    const double t = std::trunc(d);
    return t < double(lo) ? lo : t > double(hi) ? hi : (long long)t;
}

// Position of x in a vector of n values; -1 when not found.
// mode 0: exact (wildcards for text); 1: largest <= x; -1: smallest >= x.
long lookupIndex(EvalContext &ctx, const Value &vec, long n, bool byRow, long fixed, const Value &x, int mode)
{
    // Element i along the vector: for a row vector (byRow) it is row `fixed`, column i; otherwise
    // it is row i, column `fixed`.
    auto at = [&](long i) { return byRow ? ctx.elementAt(vec, int(fixed), int(i)) : ctx.elementAt(vec, int(i), int(fixed)); };
    // Wildcard comparison is used only in exact mode, and only when the text holds *, ? or ~. Any
    // other text is compared whole through compareValues.
    const bool wild = mode == 0 && x.isText() && (x.text.contains(u'*') || x.text.contains(u'?') || x.text.contains(u'~'));
    // Exact lookups in a range take the filled-cell walk. An empty lookup value goes to the
    // general loop instead, where it still matches nothing, because sameKind rejects empties.
    if (mode == 0 && vec.isRange() && !x.isEmpty()) {
        // Only filled cells can match: walk those.
        RangeRef r = vec.range;
        // Narrows the walk to the single row or column being searched, `fixed` steps from the
        // range's first row or column.
        if (byRow) { r.r1 = r.r2 = r.r1 + int(fixed); } else { r.c1 = r.c2 = r.c1 + int(fixed); }
        long found = -1;
        ctx.forEachCell(r, [&](int row, int col, const Value &v) {
            // Once a hit is recorded, later cells are ignored, so the first cell visited that
            // matches wins.
            if (found >= 0) return;
            const bool hit = wild ? (v.isText() && wildcardMatch(x.text, v.text)) : (sameKind(v, x) && compareValues(v, x) == 0);
            // Turns the absolute sheet row or column into a position inside the range. A hit at
            // row 7 of a range that starts at row 4 gives 3.
            if (hit) found = byRow ? col - vec.range.c1 : row - vec.range.r1;
        });
        if (found >= 0 && !byRow) {
            // forEachCell walks column by column: for a single column the first hit is the topmost.
        }
        // -1 when no visited cell matched.
        return found;
    }
    // In the approximate modes, best holds the last position that met the condition before the
    // order broke.
    long best = -1;
    if (vec.isRange()) // cells past the used part of the sheet are empty and never match
        n = std::min<long>(n, byRow ? ctx.usedCols(vec) : ctx.usedRows(vec));
    for (long i = 0; i < n; ++i) {
        const Value v = at(i);
        if (mode == 0) {
            // Exact mode returns the first match at once.
            if (wild ? (v.isText() && wildcardMatch(x.text, v.text)) : (sameKind(v, x) && compareValues(v, x) == 0)) return i;
            continue;
        }
        // Values of another kind are stepped over rather than ending the search, so text mixed
        // into a numeric column does not stop an approximate lookup.
        if (!sameKind(v, x)) continue;
        const int c = compareValues(v, x);
        if (mode == 1) {
            // Mode 1 expects ascending data. It keeps the latest value not above x and stops at
            // the first one above. With 10, 20, 30 and x = 25, positions 0 and 1 qualify, 30
            // breaks the loop, and the result is 1.
            if (c <= 0) best = i; else break;
        } else {
            // Mode -1 expects descending data. It keeps the latest value not below x and stops at
            // the first smaller one. With 30, 20, 10 and x = 25, position 0 qualifies, 20 breaks
            // the loop, and the result is 0.
            if (c >= 0) best = i; else break;
        }
    }
    return best;
}

Value fVlookupImpl(EvalContext &ctx, Args a, bool vertical)
{
    // The lookup value is reduced to one value; if that is an error, it is returned unchanged.
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    const Value &table = a[1];
    if (table.isError()) return table;
    // A plain value in place of a table gives #N/A.
    if (!table.isRange() && !table.isArray()) return err(ErrorCode::NA);
    FN_NUM(2, idx);
    FN_BOOL_OR(3, approximate, true);
    const int rows = EvalContext::argRows(table), cols = EvalContext::argCols(table);
    // k is the column number for VLOOKUP or the row number for HLOOKUP. Clamping keeps huge inputs
    // above the table size, so they fail the checks below instead of overflowing.
    const long k = long(clampCount(idx, 0, kMaxRows + 1));
    if (k < 1) return err(ErrorCode::Value);
    // Zero or a negative index gives #VALUE!; an index past the table's width (VLOOKUP) or height
    // (HLOOKUP) gives #REF!.
    if (k > (vertical ? cols : rows)) return err(ErrorCode::Ref);
    // Searches the first column (VLOOKUP) or the first row (HLOOKUP). range_lookup defaults to
    // TRUE, which selects mode 1 and expects ascending keys; FALSE selects exact matching with
    // wildcards.
    const long pos = lookupIndex(ctx, table, vertical ? rows : cols, !vertical, 0, x, approximate ? 1 : 0);
    if (pos < 0) return err(ErrorCode::NA);
    // Reads the answer from the found row at column k-1 (or the reverse for HLOOKUP). k = 3 with
    // pos = 2 reads element (2, 2).
    return vertical ? ctx.elementAt(table, int(pos), int(k - 1)) : ctx.elementAt(table, int(k - 1), int(pos));
}
Value fVlookup(EvalContext &ctx, Args a) { return fVlookupImpl(ctx, a, true); }
Value fHlookup(EvalContext &ctx, Args a) { return fVlookupImpl(ctx, a, false); }

Value fMatch(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    // match_type defaults to 1 and only its sign counts: 5 acts as 1, -0.5 as -1, and 0 asks for
    // an exact match.
    FN_NUM_OR(2, type, 1);
    const Value &vec = a[1];
    if (vec.isError()) return vec;
    const int rows = EvalContext::argRows(vec), cols = EvalContext::argCols(vec);
    // A lookup array with more than one row and more than one column gives #N/A.
    if (rows != 1 && cols != 1) return err(ErrorCode::NA);
    // A 1x1 array is treated as a row.
    const bool byRow = rows == 1;
    const int mode = type > 0 ? 1 : (type < 0 ? -1 : 0);
    const long pos = lookupIndex(ctx, vec, byRow ? cols : rows, byRow, 0, x, mode);
    // The 0-based position becomes the 1-based answer.
    return pos < 0 ? err(ErrorCode::NA) : num(double(pos + 1));
}

Value fLookup(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    const Value &vec = a[1];
    if (vec.isError()) return vec;
    const int rows = EvalContext::argRows(vec), cols = EvalContext::argCols(vec);
    // With a result vector, the lookup vector counts as a row only when it has one row. Without
    // one, the search runs along the longer side: the first row when the array is wider than tall,
    // otherwise the first column.
    const bool byRow = a.size() > 2 ? EvalContext::argRows(vec) == 1 : cols > rows;
    const long n = byRow ? cols : rows;
    // LOOKUP always uses the approximate mode 1, so it expects ascending data.
    const long pos = lookupIndex(ctx, vec, n, byRow, 0, x, 1);
    if (pos < 0) return err(ErrorCode::NA);
    if (a.size() > 2) {
        const Value &res = a[2];
        // The result vector is read at the same position along its own first row when it has one
        // row, else along its first column. Its shape need not match the lookup vector.
        return EvalContext::argRows(res) == 1 ? ctx.elementAt(res, 0, int(pos)) : ctx.elementAt(res, int(pos), 0);
    }
    // Without a result vector, the answer comes from the last row (wide arrays) or last column
    // (tall ones) at the found position. A 2x4 array matched at column 1 gives element (1, 1).
    return byRow ? ctx.elementAt(vec, rows - 1, int(pos)) : ctx.elementAt(vec, int(pos), cols - 1);
}

Value fIndex(EvalContext &ctx, Args a)
{
    const Value &ref = a[0];
    if (ref.isError()) return ref;
    // A row or column number of 0 means the whole column or row; the area defaults to 1.
    FN_NUM_OR(1, rowArg, 0); FN_NUM_OR(2, colArg, 0); FN_NUM_OR(3, area, 1);
    // References here are single areas, so only area 1 exists.
    if (clampCount(area, -1, 2) != 1) return err(ErrorCode::Ref);
    // The clamp keeps a negative index negative, so it gives #VALUE!, and keeps a huge one past
    // the size, so it gives #REF!, without overflowing the int.
    int r = int(clampCount(rowArg, -1, kMaxRows + 1)), c = int(clampCount(colArg, -1, kMaxCols + 1));
    const int rows = EvalContext::argRows(ref), cols = EvalContext::argCols(ref);
    // With one index, a single row or column is indexed along its length.
    if (!has(a, 2) && rows == 1) { c = r; r = 0; if (cols == 1) { r = c; c = 0; } }
    // Negative indices are rejected before the size check.
    if (r < 0 || c < 0) return err(ErrorCode::Value);
    // An index may equal the size, but not exceed it.
    if (r > rows || c > cols) return err(ErrorCode::Ref);
    // A range stays a reference. A positive index narrows it to one row or column, and 0 keeps all
    // of them. B2:D5 with r = 2 and c = 0 gives B3:D3.
    if (ref.isRange()) {
        RangeRef out = ref.range;
        if (r > 0) out.r1 = out.r2 = ref.range.r1 + r - 1;
        if (c > 0) out.c1 = out.c2 = ref.range.c1 + c - 1;
        return Value::fromRange(out);
    }
    // A value that is neither range nor array comes back as it is.
    if (!ref.isArray()) return ref;
    // With both indices positive, the result is a single element.
    if (r > 0 && c > 0) return ctx.elementAt(ref, r - 1, c - 1);
    // On a single-row array, a row index of 0 or 1 with a positive column picks that element.
    if (rows == 1 && r <= 1 && c > 0) return ctx.elementAt(ref, 0, c - 1);
    // The same for a single-column array, with the roles of row and column swapped.
    if (cols == 1 && c <= 1 && r > 0) return ctx.elementAt(ref, r - 1, 0);
    // A whole row or column of an array.
    auto m = std::make_shared<Matrix>();
    // A zero row index keeps every row and a zero column index every column. A 3x4 array with r =
    // 0 and c = 2 gives a 3x1 array holding its second column.
    m->rows = r > 0 ? 1 : rows;
    m->cols = c > 0 ? 1 : cols;
    for (int i = 0; i < m->rows; ++i)
        for (int j = 0; j < m->cols; ++j)
            m->cells.push_back(ctx.elementAt(ref, r > 0 ? r - 1 : i, c > 0 ? c - 1 : j));
    return Value::fromArray(m);
}

Value fChoose(EvalContext &ctx, Args a)
{
    // a[0] is the index itself, so an index of i selects a[i]. CHOOSE(2, "a", "b", "c") gives "b".
    // The clamp keeps huge indices above the last argument, so they give #VALUE!.
    FN_NUM(0, k);
    const long long i = clampCount(k, 0, (long long)a.size());
    if (i < 1 || i >= (long long)a.size()) return err(ErrorCode::Value);
    const Value &v = a[std::size_t(i)];
    // An empty chosen argument gives 0.
    return v.isEmpty() ? num(0) : v;
}

// Row or column numbers of a reference: one number for a single row, an
// array for several, whose first element is what a single cell shows. A
// whole column gives a million rows, well inside the stored-element cap.
Value rowsOrCols(EvalContext &ctx, Args a, bool row)
{
    // With no argument, or an empty one, the answer is the formula cell's own row or column,
    // 1-based.
    if (a.empty() || a[0].isEmpty()) return num((row ? ctx.row : ctx.col) + 1);
    if (a[0].isError()) return a[0];
    if (!a[0].isRange()) return err(ErrorCode::Value);
    const RangeRef &r = a[0].range;
    // first is 0-based and the answers are 1-based. For C5:C9, r1 is 4, so ROW gives 5 to 9.
    const int first = row ? r.r1 : r.c1, n = row ? r.rows() : r.cols();
    if (n == 1) return num(first + 1);
    auto m = std::make_shared<Matrix>();
    // ROW gives a column of numbers and COLUMN gives a row of them.
    m->rows = row ? n : 1;
    m->cols = row ? 1 : n;
    m->cells.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) m->cells.push_back(Value::fromNumber(first + i + 1));
    return Value::fromArray(m);
}
Value fRow(EvalContext &ctx, Args a) { return rowsOrCols(ctx, a, true); }
Value fColumn(EvalContext &ctx, Args a) { return rowsOrCols(ctx, a, false); }
Value fRows(EvalContext &, Args a)
{
    if (a[0].isError()) return a[0];
    // Counts the argument's rows, whether it is a reference or an array.
    return num(EvalContext::argRows(a[0]));
}
Value fColumns(EvalContext &, Args a)
{
    if (a[0].isError()) return a[0];
    return num(EvalContext::argCols(a[0]));
}

Value fOffset(EvalContext &ctx, Args a)
{
    // Only a reference can be offset; an error argument is passed through.
    if (!a[0].isRange()) return a[0].isError() ? a[0] : err(ErrorCode::Value);
    FN_NUM(1, dr); FN_NUM(2, dc);
    const RangeRef &base = a[0].range;
    FN_NUM_OR(3, h, base.rows()); FN_NUM_OR(4, w, base.cols());
    // An omitted height or width takes the base range's size.
    if (!has(a, 3)) h = base.rows();
    if (!has(a, 4)) w = base.cols();
    // Shifts are clamped to just past the sheet size in each direction. Extreme inputs therefore
    // still reach the bounds check below instead of overflowing.
    long long r1 = base.r1 + clampCount(dr, -kMaxRows - 1, kMaxRows + 1);
    long long c1 = base.c1 + clampCount(dc, -kMaxCols - 1, kMaxCols + 1);
    long long hh = clampCount(h, -kMaxRows - 1, kMaxRows + 1), ww = clampCount(w, -kMaxCols - 1, kMaxCols + 1);
    // A zero height or width gives #REF!.
    if (hh == 0 || ww == 0) return err(ErrorCode::Ref);
    // A negative height or width extends up or to the left of the new corner.
    if (hh < 0) { r1 += hh + 1; hh = -hh; }
    // A negative width ends at the shifted corner. Width -3 at column 10 starts at column 8,
    // covering columns 8 to 10; a negative height works the same way.
    if (ww < 0) { c1 += ww + 1; ww = -ww; }
    // The whole result must lie inside the sheet, or the answer is #REF!.
    if (r1 < 0 || c1 < 0 || r1 + hh > kMaxRows || c1 + ww > kMaxCols) return err(ErrorCode::Ref);
    // The result stays on the base reference's sheet.
    return Value::fromRange(RangeRef{base.sheet, int(r1), int(c1), int(r1 + hh - 1), int(c1 + ww - 1)});
}

// Sheet name before "!" in a reference text: plain or quoted with '' for '.
// -1 when there is no such sheet; `rest` is the text after "!".
int splitSheet(EvalContext &ctx, QStringView t, QStringView &rest)
{
    // The last "!" is used, so a sheet name that itself contains "!" is kept whole.
    const qsizetype bang = t.lastIndexOf(u'!');
    // Text with no sheet part refers to the formula's own sheet.
    if (bang < 0) { rest = t; return ctx.sheet; }
    QString name = t.left(bang).toString();
    // The outer quotes are removed and doubled quotes collapsed, so 'Bob''s' becomes Bob's.
    if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    rest = t.mid(bang + 1);
    return ctx.sheetIndex(name);
}

// One side of an R1C1 reference: "R2C3", "R[-1]C", "R5" (a row), "C[2]" (a column).
// Relative parts count from the formula's own cell.
bool parseR1C1Part(EvalContext &ctx, QStringView t, bool &hasRow, long long &row, bool &hasCol, long long &col)
{
    // i is a cursor shared by both component calls, so the C part is read right after the R part.
    qsizetype i = 0;
    // Reads one letter, then an optional bracketed relative offset or an absolute number. If the
    // letter is absent, it reports no part and still succeeds.
    auto component = [&](char16_t letter, long long base, bool &present, long long &out) -> bool {
        present = false;
        // The letter is matched in any case, so r2c3 works too.
        if (i >= t.size() || t[i].toUpper() != QChar(letter)) return true;
        present = true;
        ++i;
        if (i < t.size() && t[i] == u'[') {
            ++i;
            bool neg = false;
            // A sign is accepted only inside brackets.
            if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
            long long n = 0;
            const qsizetype ds = i;
            while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9' && i - ds < 8) n = n * 10 + (t[i++].unicode() - '0');
            // Brackets need at least one digit and a closing "]". At most eight digits are read,
            // so n stays far from overflow.
            if (i == ds || i >= t.size() || t[i] != u']') return false;
            ++i;
            // Relative offsets count from the 0-based formula cell. In a formula on row index 4,
            // R[-1] gives 3.
            out = base + (neg ? -n : n);
            return true;
        }
        const qsizetype ds = i;
        long long n = 0;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9' && i - ds < 8) n = n * 10 + (t[i++].unicode() - '0');
        // A letter with no digits means the formula's own row or column, the same as [0].
        if (i == ds) { out = base; return true; }
        // Absolute numbers are 1-based: R0 is rejected and R5 gives index 4.
        if (n < 1) return false;
        out = n - 1;
        return true;
    };
    // R must come before C. In "C2R3", C is not read first, and the leftover text fails the length
    // test.
    if (!component(u'R', ctx.row, hasRow, row) || !component(u'C', ctx.col, hasCol, col)) return false;
    // The whole text must be used, and at least one of the row or column parts must be present.
    return i == t.size() && (hasRow || hasCol);
}

bool parseR1C1(EvalContext &ctx, QStringView text, RangeRef &out)
{
    QStringView rest;
    // Surrounding spaces are trimmed; an unknown sheet fails the parse.
    const int sheet = splitSheet(ctx, text.trimmed(), rest);
    if (sheet < 0) return false;
    const qsizetype colon = rest.indexOf(u':');
    // Without a colon, both corners come from the same text, so a single cell parses as a 1x1
    // range.
    QStringView p1 = colon < 0 ? rest : rest.left(colon), p2 = colon < 0 ? rest : rest.mid(colon + 1);
    bool hr1, hc1, hr2, hc2;
    long long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!parseR1C1Part(ctx, p1, hr1, r1, hc1, c1) || !parseR1C1Part(ctx, p2, hr2, r2, hc2, c2)) return false;
    // Both corners must have the same parts. R1:R3 names whole rows and C2:C4 whole columns, but
    // R1:C2 fails.
    if (hr1 != hr2 || hc1 != hc2) return false;
    // A reference without a row part covers every row; likewise for columns.
    if (!hr1) { r1 = 0; r2 = kMaxRows - 1; }
    if (!hc1) { c1 = 0; c2 = kMaxCols - 1; }
    // The corners are put in order, so R5C1:R2C3 covers rows 2 to 5.
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    // Relative parts that land outside the sheet make the parse fail.
    if (r1 < 0 || c1 < 0 || r2 >= kMaxRows || c2 >= kMaxCols) return false;
    out = RangeRef{sheet, int(r1), int(c1), int(r2), int(c2)};
    return true;
}

Value fIndirect(EvalContext &ctx, Args a)
{
    FN_TEXT(0, t);
    FN_BOOL_OR(1, a1, true);
    if (t.isEmpty()) return err(ErrorCode::Ref);
    // In R1C1 mode the R1C1 form is tried first. If it fails, the text may still be a defined
    // name, but A1 addresses are rejected below.
    if (!a1) {
        RangeRef r;
        if (parseR1C1(ctx, t, r)) return Value::fromRange(r);
    }
    // The text is parsed with the sheet's formula syntax and must be a single item, so "A1+1" is
    // rejected.
    FormulaSyntax syn = ctx.book.syntaxFor(ctx.sheet);
    ParsedFormula p = parseFormula(t, syn);
    if (!p.ok || p.code.items.size() != 1) return err(ErrorCode::Ref);
    const FormulaItem &it = p.code.items[0];
    if (it.op == Op::Name) {
        // A defined name that refers to a range.
        const FormulaCode *nc = ctx.nameCode(p.code.strings.value(it.fn));
        // An unknown name gives #REF!. Each nested evaluation adds 8 to the depth, and past 64 the
        // lookup stops, which bounds chains of names that lead back through INDIRECT.
        if (!nc || ctx.depth > 64) return err(ErrorCode::Ref);
        EvalContext sub(ctx.book, ctx.sheet, ctx.row, ctx.col, ctx.depth + 8);
        Value v = sub.evaluate(*nc);
        // A pending state of the sub-evaluation is passed on to this context.
        if (sub.pending) ctx.pending = true;
        return v.isRange() ? v : err(ErrorCode::Ref);
    }
    // A1 addresses are taken only in A1 mode.
    if (!a1 || (it.op != Op::Ref && it.op != Op::Area) || (it.flags & Deleted)) return err(ErrorCode::Ref);
    // The reference keeps the parsed sheet and corners.
    return Value::fromRange(RangeRef{it.sheet, it.r1, it.c1, it.r2, it.c2});
}

Value fAddress(EvalContext &ctx, Args a)
{
    FN_NUM(0, r); FN_NUM(1, c); FN_NUM_OR(2, absMode, 1); FN_BOOL_OR(3, a1, true);
    // Omitted arguments take the defaults: abs_num 1, A1 style.
    if (!has(a, 2)) absMode = 1;
    if (!has(a, 3)) a1 = true;
    r = std::trunc(r);
    c = std::trunc(c);
    // The check runs after truncation, so 1.9 counts as row 1.
    if (r < 1 || c < 1 || r > kMaxRows || c > kMaxCols) return err(ErrorCode::Value);
    // abs_num 1 makes both parts absolute, 2 only the row, 3 only the column, 4 neither. The clamp
    // makes huge values fail the check.
    const int m = int(clampCount(absMode, 0, 5));
    if (m < 1 || m > 4) return err(ErrorCode::Value);
    QString out;
    if (a1) {
        // cellName takes the 0-based row and column with the same row and column flags as the R1C1
        // branch.
        out = cellName(int(r) - 1, int(c) - 1, m == 1 || m == 2, m == 1 || m == 3);
    } else {
        const bool rowAbs = m == 1 || m == 2, colAbs = m == 1 || m == 3;
        // Relative parts go in brackets with the numbers as given, so ADDRESS(2, 3, 4, FALSE)
        // gives R[2]C[3].
        out = u'R' + (rowAbs ? QString::number(int(r)) : u'[' + QString::number(int(r)) + u']') + u'C'
              + (colAbs ? QString::number(int(c)) : u'[' + QString::number(int(c)) + u']');
    }
    if (has(a, 4)) {
        FN_TEXT(4, sheet);
        // A sheet name stays unquoted only when it does not start with a digit and holds only
        // letters, digits, "_" and ".". Otherwise it is quoted with "'" doubled, so My Sheet
        // becomes 'My Sheet'.
        bool plain = !sheet.isEmpty() && !sheet[0].isDigit();
        for (QChar ch : sheet) if (!ch.isLetterOrNumber() && ch != u'_' && ch != u'.') plain = false;
        if (!plain && !sheet.isEmpty()) sheet = u'\'' + QString(sheet).replace(u'\'', QStringLiteral("''")) + u'\'';
        // An empty sheet text still adds a leading "!".
        out = sheet + u'!' + out;
    }
    return Value::fromText(out);
}

Value fTranspose(EvalContext &ctx, Args a)
{
    if (a[0].isError()) return a[0];
    const int rows = EvalContext::argRows(a[0]), cols = EvalContext::argCols(a[0]);
    // More than a million elements gives #NUM!.
    if ((long long)rows * cols > 1'000'000) return err(ErrorCode::Num);
    auto m = std::make_shared<Matrix>();
    // Element (j, i) of the source becomes element (i, j) of the result; cells are appended row by
    // row of the result.
    m->rows = cols;
    m->cols = rows;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j)
            m->cells.push_back(ctx.elementAt(a[0], j, i));
    return Value::fromArray(m);
}

// XLOOKUP and XMATCH search. match: 0 exact, -1 exact or next smaller,
// 1 exact or next larger, 2 wildcards. search: 1 first to last, -1 last to
// first; 2 and -2 (binary search over sorted data) find what a linear search
// finds in sorted data, so they search linearly too.
long xsearch(EvalContext &ctx, const Value &vec, bool byRow, const Value &x, int match, int search)
{
    // The count runs along the vector: columns for a row, rows for a column.
    long n = byRow ? EvalContext::argCols(vec) : EvalContext::argRows(vec);
    if (vec.isRange()) // cells past the used part of the sheet are empty and never match
        n = std::min<long>(n, byRow ? ctx.usedCols(vec) : ctx.usedRows(vec));
    // Only -1 walks backward; 2 and -2 walk forward like 1.
    const bool reverse = search == -1;
    long best = -1;
    Value bestValue;
    for (long k = 0; k < n; ++k) {
        const long i = reverse ? n - 1 - k : k;
        const Value v = byRow ? ctx.elementAt(vec, 0, int(i)) : ctx.elementAt(vec, int(i), 0);
        // Wildcards apply only when the lookup value is text. A number with match mode 2 falls
        // through to plain comparison and can match only exactly.
        if (match == 2 && x.isText()) {
            if (v.isText() && wildcardMatch(x.text, v.text)) return i;
            continue;
        }
        if (!sameKind(v, x)) continue;
        const int c = compareValues(v, x);
        // An exact hit wins at once, and the search order decides which of several equal values is
        // found.
        if (c == 0) return i;
        // Match -1 keeps the largest value below x, in any order. The strict comparison keeps the
        // first met among ties. With 5, 9, 7 and x = 8, the result is position 2.
        if (match == -1 && c < 0 && (best < 0 || compareValues(v, bestValue) > 0)) { best = i; bestValue = v; }
        // Match 1 keeps the smallest value above x in the same way. With 5, 9, 7 and x = 6, the
        // result is position 2.
        if (match == 1 && c > 0 && (best < 0 || compareValues(v, bestValue) < 0)) { best = i; bestValue = v; }
    }
    return best;
}

bool xmodes(EvalContext &ctx, Args a, std::size_t i, int &match, int &search, Value &error)
{
    double m = 0, s = 1;
    // The mode arguments at i and i + 1 must be numbers; a failed read returns its error.
    if (!number(ctx, a, i, m, error, 0) || !number(ctx, a, i + 1, s, error, 1)) return false;
    if (!has(a, i)) m = 0;
    if (!has(a, i + 1)) s = 1;
    // Clamping keeps huge inputs out of range, so they fail the check below.
    match = int(clampCount(m, -3, 3));
    search = int(clampCount(s, -3, 3));
    // Match must be -1 to 2; search must be 1, -1, 2 or -2, so 0 and ±3 give #VALUE!.
    if (match < -1 || match > 2 || (search != 1 && search != -1 && search != 2 && search != -2)) {
        error = err(ErrorCode::Value);
        return false;
    }
    return true;
}

Value fXlookup(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    const Value &vec = a[1], &res = a[2];
    if (vec.isError()) return vec;
    if (res.isError()) return res;
    int match, search;
    Value e;
    // match_mode and search_mode are arguments 4 and 5; argument 3 is if_not_found.
    if (!xmodes(ctx, a, 4, match, search, e)) return e;
    const int rows = EvalContext::argRows(vec), cols = EvalContext::argCols(vec);
    if (rows != 1 && cols != 1) return err(ErrorCode::Value);
    // A 1x1 lookup array is searched as a column.
    const bool byRow = rows == 1 && cols > 1;
    const int resRows = EvalContext::argRows(res), resCols = EvalContext::argCols(res);
    // The return array must have as many columns (row search) or rows (column search) as the
    // lookup array. Its other side may be any size.
    if (byRow ? resCols != cols : resRows != rows) return err(ErrorCode::Value);
    const long pos = xsearch(ctx, vec, byRow, x, match, search);
    // When nothing matches, a given if_not_found is returned as it is.
    if (pos < 0) return has(a, 3) ? a[3] : err(ErrorCode::NA);
    // The matching row (or column) of the return area, whole.
    if (res.isRange()) {
        // For a reference, the result keeps every row (or column) of the return range at the found
        // position.
        RangeRef out = res.range;
        if (byRow) out.c1 = out.c2 = res.range.c1 + int(pos);
        else out.r1 = out.r2 = res.range.r1 + int(pos);
        return Value::fromRange(out);
    }
    // A single-row or single-column return array gives one value.
    if ((byRow ? resRows : resCols) == 1)
        return byRow ? ctx.elementAt(res, 0, int(pos)) : ctx.elementAt(res, int(pos), 0);
    // Otherwise a column (row search) or row (column search) is copied out of the array.
    auto m = std::make_shared<Matrix>();
    m->rows = byRow ? resRows : 1;
    m->cols = byRow ? 1 : resCols;
    for (int k = 0; k < (byRow ? resRows : resCols); ++k)
        m->cells.push_back(byRow ? ctx.elementAt(res, k, int(pos)) : ctx.elementAt(res, int(pos), k));
    return Value::fromArray(m);
}

Value fXmatch(EvalContext &ctx, Args a)
{
    const Value x = ctx.scalar(a[0]);
    if (x.isError()) return x;
    const Value &vec = a[1];
    if (vec.isError()) return vec;
    int match, search;
    Value e;
    if (!xmodes(ctx, a, 2, match, search, e)) return e;
    const int rows = EvalContext::argRows(vec), cols = EvalContext::argCols(vec);
    if (rows != 1 && cols != 1) return err(ErrorCode::Value);
    // The search runs along the row only when there is one row and more than one column.
    const long pos = xsearch(ctx, vec, rows == 1 && cols > 1, x, match, search);
    return pos < 0 ? err(ErrorCode::NA) : num(double(pos + 1));
}

Value fAreas(EvalContext &, Args a)
{
    if (a[0].isError()) return a[0];
    // Any reference counts as one area; any other value gives #VALUE!.
    return a[0].isRange() ? num(1) : err(ErrorCode::Value);
}

Value fFormulaText(EvalContext &ctx, Args a)
{
    if (a[0].isError()) return a[0];
    if (!a[0].isRange()) return err(ErrorCode::Value);
    const RangeRef &r = a[0].range;
    // The sheet index is checked before the workbook is asked for a formula.
    if (r.sheet < 0 || r.sheet >= ctx.book.sheetCount()) return err(ErrorCode::Ref);
    // Only the reference's top-left cell is read; a cell without a formula gives #N/A.
    const QString f = ctx.book.formulaText(r.sheet, r.r1, r.c1);
    return f.isEmpty() ? err(ErrorCode::NA) : Value::fromText(f);
}

Value fHyperlink(EvalContext &ctx, Args a)
{
    // The cell shows the friendly name, or the address when there is none.
    if (has(a, 1)) {
        // An empty friendly name shows 0.
        const Value v = ctx.scalar(a[1]);
        return v.isEmpty() ? num(0) : v;
    }
    FN_TEXT(0, link);
    return Value::fromText(link);
}

// Pivot tables do not exist in this workbook model, so no data can be found.
Value fGetPivotData(EvalContext &, Args) { return err(ErrorCode::Ref); }

// Each entry gives the name, the least and most argument counts (-1 for no limit), the
// implementation, a letter code for the arguments, the argument list and the description. OFFSET
// and INDIRECT also carry FnVolatile.
const FunctionInfo kLookup[] = {
    {"VLOOKUP", 3, 4, fVlookup, "vrvv", "lookup_value, table_array, col_index_num, [range_lookup]",
     "Looks a value up in the first column of a table and gives the value in the same row of another column."},
    {"HLOOKUP", 3, 4, fHlookup, "vrvv", "lookup_value, table_array, row_index_num, [range_lookup]",
     "Looks a value up in the top row of a table and gives the value in the same column of another row."},
    {"LOOKUP", 2, 3, fLookup, "vrr", "lookup_value, lookup_vector, [result_vector]",
     "Finds the largest value not above the lookup value in a sorted row or column and gives the matching result."},
    {"MATCH", 2, 3, fMatch, "vrv", "lookup_value, lookup_array, [match_type]",
     "Gives the position of a value in a row or column."},
    {"XMATCH", 2, 4, fXmatch, "vrvv", "lookup_value, lookup_array, [match_mode], [search_mode]",
     "Gives the position of a value in a row or column, exactly or the nearest, from either end."},
    {"INDEX", 1, 4, fIndex, "rvvv", "reference, [row_num], [column_num], [area_num]",
     "Gives the cell (or whole row or column) of a range or array at a row and column."},
    {"CHOOSE", 2, -1, fChoose, "vr", "index_num, value1, [value2], ...",
     "Gives the value at a position in a list of arguments."},
    {"ROW", 0, 1, fRow, "r", "[reference]", "Gives the row number of a reference, or of the formula's cell."},
    {"COLUMN", 0, 1, fColumn, "r", "[reference]", "Gives the column number of a reference, or of the formula's cell."},
    {"ROWS", 1, 1, fRows, "r", "array", "Gives the number of rows of a reference or array."},
    {"COLUMNS", 1, 1, fColumns, "r", "array", "Gives the number of columns of a reference or array."},
    {"AREAS", 1, 1, fAreas, "r", "reference", "Gives the number of areas in a reference."},
    {"OFFSET", 3, 5, fOffset, "rvvvv", "reference, rows, cols, [height], [width]",
     "Gives a reference moved by rows and columns from a reference, with a height and width.", FnVolatile},
    {"INDIRECT", 1, 2, fIndirect, "vv", "ref_text, [a1]",
     "Gives the reference named by a text, in A1 or R1C1 style.", FnVolatile},
    {"ADDRESS", 2, 5, fAddress, "vvvvv", "row_num, column_num, [abs_num], [a1], [sheet_text]",
     "Gives a cell address as text from a row and column number."},
    {"TRANSPOSE", 1, 1, fTranspose, "a", "array", "Gives an array with its rows and columns swapped."},
    {"XLOOKUP", 3, 6, fXlookup, "vrrvvv",
     "lookup_value, lookup_array, return_array, [if_not_found], [match_mode], [search_mode]",
     "Looks a value up in a row or column and gives the matching item of a return row or column."},
    {"FORMULATEXT", 1, 1, fFormulaText, "r", "reference", "Gives the formula of a cell as text."},
    {"HYPERLINK", 1, 2, fHyperlink, "vv", "link_location, [friendly_name]",
     "Makes a link to a document or address, showing the friendly name or the address."},
    {"GETPIVOTDATA", 2, -1, fGetPivotData, "vrv", "data_field, pivot_table, [field1, item1], ...",
     "Gives data stored in a pivot table."},
};

} // namespace

// Exposes the lookup table as a span.
std::span<const FunctionInfo> lookupFunctions() { return kLookup; }

} // namespace orvane::engine::fn
