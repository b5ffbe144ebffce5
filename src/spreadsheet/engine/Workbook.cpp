/*
 * Holds a workbook's sheets, shared string and style tables, 56-entry palette, defined names and
 * formula cells, and keeps formulas consistent as cells and structure change. Formula cells live
 * in an Impl-owned vector indexed by id, which CellRecord.ref holds for formula cells; freed ids
 * are reused, and each formula is registered in a dependency graph that the recalculator reads. A
 * cell write goes through prepare, which releases any old formula, then sets the record's kind and
 * value and calls changed, which asks for an incremental or a full recalc depending on autoCalc_.
 * References store sheet indices and row and column bands, so each structural edit rewrites every
 * reference through adjustReferences, moves formula hosts, then calls rebuildDeps and usually
 * recalcAll. Bulk edits turn autoCalc_ off while they work and restore it before a single recalc.
 */
#include "Workbook.h"
#include "DrawingObjects.h"

#include "CellAddress.h"
#include "DependencyGraph.h"
#include "EntryParser.h"
#include "EvalContext.h"
#include "FormulaParser.h"
#include "FormulaTree.h"
#include "NumberFormat.h"
#include "FormulaCell.h"
#include "RecalcCache.h"
#include "Recalculator.h"
#include "ResultFormat.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace orvane::engine {


// Member order matters: formulas and deps are declared before recalc, so they are already built
// when the initializer hands them to the Recalculator. A null slot in formulas is a freed id, and
// that id is waiting in freeIds.
struct Workbook::Impl {
    explicit Impl(Workbook &book) : recalc(book, formulas, deps) {}
    std::vector<std::unique_ptr<FormulaCell>> formulas;
    std::vector<std::uint32_t> freeIds;
    DependencyGraph deps;
    Recalculator recalc;
};

Workbook::Workbook() : d(std::make_unique<Impl>(*this))
{
    for (int i = 0; i < 56; ++i)
        palette_[i] = defaultPaletteColour(i + 1);
    // reset leaves the book with one sheet, "Sheet1", and with modified_ cleared.
    reset();
}

Workbook::~Workbook() = default;

void Workbook::reset()
{
    // A fresh Impl drops every formula, freed id and dependency at once. It has to exist before
    // insertSheet below, because insertSheet calls rebuildDeps on it.
    d = std::make_unique<Impl>(*this);
    sheets_.clear();
    strings_.clear();
    styles_.clear();
    names_.clear();
    settings_.clear();
    for (int i = 0; i < 56; ++i)
        palette_[i] = defaultPaletteColour(i + 1);
    insertSheet(0, QStringLiteral("Sheet1"));
    // insertSheet has just set modified_, so it is cleared after the call.
    modified_ = false;
}

void Workbook::swapContents(Workbook &other) noexcept
{
    std::swap(d, other.d);
    std::swap(sheets_, other.sheets_);
    std::swap(strings_, other.strings_);
    std::swap(styles_, other.styles_);
    std::swap(names_, other.names_);
    std::swap(palette_, other.palette_);
    std::swap(settings_, other.settings_);
    std::swap(lastPaletteWrite_, other.lastPaletteWrite_);
    std::swap(autoCalc_, other.autoCalc_);
    std::swap(modified_, other.modified_);
    // Each Recalculator was built with a reference to its own book. After the Impl swap it still
    // points at the other book, so both are pointed back at their new owners.
    d->recalc.setBook(*this);
    other.d->recalc.setBook(other);
}

// ---- sheets ---------------------------------------------------------------

int Workbook::sheetIndex(QStringView name) const
{
    // Names match without regard to case. The result is -1 when no sheet has the name.
    for (int i = 0; i < int(sheets_.size()); ++i)
        if (sheets_[i]->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Workbook::sheetName(int i) const
{
    return i >= 0 && i < int(sheets_.size()) ? sheets_[i]->name : QString();
}

QString Workbook::freeSheetName() const
{
    // Counting starts at sheet count + 1. For example, with the two sheets "Sheet1" and "Sheet3",
    // this tries "Sheet3", which is taken, and returns "Sheet4".
    for (int n = int(sheets_.size()) + 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        if (sheetIndex(name) < 0)
            return name;
    }
}

void Workbook::insertSheet(int at, const QString &name)
{
    // Out-of-range positions are clamped. With 3 sheets, at = 10 appends at index 3, and at = -1
    // inserts at 0.
    at = std::clamp(at, 0, int(sheets_.size()));
    if (!sheets_.empty()) {
        // References and formula hosts on sheets at or after the insertion point move up by one,
        // so they still name the same sheet.
        adjustReferences([&](FormulaItem &it, int) {
            if (it.sheet >= at)
                ++it.sheet;
            return true;
        });
        for (auto &f : d->formulas)
            if (f && f->alive && f->sheet >= at)
                ++f->sheet;
    }
    auto s = std::make_unique<SheetData>();
    // An empty or already-used name is replaced by a generated one. The name given is neither
    // trimmed nor checked with sheetNameAllowed here.
    s->name = name.isEmpty() || sheetIndex(name) >= 0 ? freeSheetName() : name;
    sheets_.insert(sheets_.begin() + at, std::move(s));
    rebuildDeps();
    modified_ = true;
}

bool Workbook::deleteSheet(int i)
{
    // The last remaining sheet cannot be deleted, and a bad index is refused. Both return false.
    if (sheets_.size() <= 1 || i < 0 || i >= int(sheets_.size()))
        return false;
    // The sheet's formulas are freed while sheets_[i] still exists, because dropFormula looks up
    // array block members through sheets_[f.sheet].
    sheets_[i]->cells.forEach(0, 0, kMaxRows - 1, kMaxCols - 1, [&](int, int, CellRecord &rec) { dropFormula(rec); });
    sheets_.erase(sheets_.begin() + i);
    // References into the removed sheet are flagged Deleted and keep their old index. References
    // to later sheets step down by one.
    adjustReferences([&](FormulaItem &it, int) {
        if (it.sheet == i)
            it.flags |= Deleted;
        else if (it.sheet > i)
            --it.sheet;
        return true;
    });
    for (auto &f : d->formulas)
        if (f && f->alive && f->sheet > i)
            --f->sheet;
    rebuildDeps();
    // Formulas that pointed into the removed sheet now hold Deleted references, so everything is
    // recalculated.
    recalcAll();
    modified_ = true;
    return true;
}

void Workbook::moveSheet(int from, int to)
{
    const int n = int(sheets_.size());
    if (from < 0 || from >= n)
        return;
    to = std::clamp(to, 0, n - 1);
    if (from == to)
        return;
    // The index each sheet has after the move.
    auto moved = [&](int s) {
        if (s == from)
            return to;
        // This is the case where a sheet moves right. For example, with from = 1 and to = 3, sheet
        // 1 becomes 3, sheets 2 and 3 become 1 and 2, and sheet 0 stays. The next test covers a
        // move to the left.
        if (from < to && s > from && s <= to)
            return s - 1;
        if (to < from && s >= to && s < from)
            return s + 1;
        return s;
    };
    // Every reference and formula host is renumbered before the vector is reordered, because both
    // hold plain indices.
    adjustReferences([&](FormulaItem &it, int) {
        it.sheet = moved(it.sheet);
        return true;
    });
    for (auto &f : d->formulas)
        if (f && f->alive)
            f->sheet = moved(f->sheet);
    // After the erase, inserting at `to` in the shorter vector still leaves the sheet at final
    // index `to`.
    auto sheet = std::move(sheets_[std::size_t(from)]);
    sheets_.erase(sheets_.begin() + from);
    sheets_.insert(sheets_.begin() + to, std::move(sheet));
    rebuildDeps();
    modified_ = true;
}

EngineStatus Workbook::renameSheet(int i, const QString &name)
{
    // Checking and storing both use the trimmed name.
    const EngineStatus allowed = sheetNameAllowed(i, name);
    if (!allowed.ok())
        return allowed;
    sheets_[i]->name = name.trimmed(); // references hold the index, so formulas follow the new name
    modified_ = true;
    return EngineStatus::success();
}

EngineStatus Workbook::sheetNameAllowed(int i, const QString &name) const
{
    const QString n = name.trimmed();
    // The length limit counts UTF-16 code units, which is what QString::size returns.
    if (n.isEmpty() || n.size() > 31)
        return EngineStatus::failure(QStringLiteral("A sheet name must have 1 to 31 characters."));
    static const QString bad = QStringLiteral(":\\/?*[]");
    for (QChar c : n)
        if (bad.contains(c))
            return EngineStatus::failure(QStringLiteral("A sheet name may not contain : \\ / ? * [ or ]."));
    // Because sheetIndex ignores case, a sheet may be renamed to a different case of its own name
    // (other == i), but not to another sheet's name in any case.
    const int other = sheetIndex(n);
    if (other >= 0 && other != i)
        return EngineStatus::failure(QStringLiteral("A sheet with this name already exists."));
    return EngineStatus::success();
}

// ---- cell contents ----------------------------------------------------------

CellRecord &Workbook::prepare(int s, int r, int c)
{
    // The record keeps its style, but its old formula is released and its flags are cleared.
    // Callers then set the kind and value and call changed.
    CellRecord &rec = sheets_[s]->cells.touch(r, c);
    dropFormula(rec);
    rec.flags = 0;
    return rec;
}

void Workbook::dropFormula(CellRecord &rec)
{
    // Only formula records hold a formula id in ref. Other kinds use ref for a string id or an
    // error code.
    if (rec.kind != StoredKind::Formula)
        return;
    const std::uint32_t id = rec.ref;
    // An id outside the vector, or one already freed, is skipped. The record is still reset to
    // empty below.
    if (id < d->formulas.size() && d->formulas[id]) {
        const FormulaCell &f = *d->formulas[id];
        // Every cell of an array block holds the same id. Removing the formula from any one of
        // them empties the whole block, rec included.
        if (f.isArray()) {
            // The block goes as a whole: its other cells stop showing the result.
            rec.kind = StoredKind::Empty;
            for (int r = f.row; r < f.row + f.blockRows; ++r)
                for (int c = f.col; c < f.col + f.blockCols; ++c)
                    if (CellRecord *member = sheets_[f.sheet]->cells.findMutable(r, c);
                        member && member->kind == StoredKind::Formula && member->ref == id) {
                        member->kind = StoredKind::Empty;
                        member->ref = 0;
                    }
        }
        // Dependencies are removed while the FormulaCell still exists, because unregisterDeps
        // reads its links.
        unregisterDeps(id);
        d->formulas[id].reset();
        // The next addFormula takes this id back.
        d->freeIds.push_back(id);
    }
    rec.kind = StoredKind::Empty;
    rec.ref = 0;
}

void Workbook::compactEmpty(int s, int r, int c)
{
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    // Only records that are both empty and unstyled are erased. A styled empty cell keeps its
    // record so its format survives.
    if (rec && rec->kind == StoredKind::Empty && rec->style == 0)
        sheets_[s]->cells.erase(r, c);
}

void Workbook::setNumber(int s, int r, int c, double v)
{
    CellRecord &rec = prepare(s, r, c);
    rec.kind = StoredKind::Number;
    rec.number = v;
    changed(s, r, c);
}

void Workbook::setText(int s, int r, int c, const QString &text, bool quoted)
{
    // An empty quoted text, typed as a lone apostrophe, is kept as empty text flagged
    // FlagQuotedText. An empty unquoted text clears the cell.
    if (text.isEmpty() && !quoted) {
        clearContents(s, r, c);
        return;
    }
    CellRecord &rec = prepare(s, r, c);
    rec.kind = StoredKind::Text;
    rec.ref = strings_.intern(text);
    rec.flags = quoted ? FlagQuotedText : 0;
    changed(s, r, c);
}

void Workbook::setLogical(int s, int r, int c, bool b)
{
    CellRecord &rec = prepare(s, r, c);
    rec.kind = StoredKind::Logical;
    // A logical value is stored in number as 1 or 0.
    rec.number = b ? 1 : 0;
    changed(s, r, c);
}

void Workbook::setError(int s, int r, int c, ErrorCode e)
{
    CellRecord &rec = prepare(s, r, c);
    rec.kind = StoredKind::Error;
    // An error value keeps its code in ref.
    rec.ref = std::uint32_t(e);
    changed(s, r, c);
}

FormulaSyntax Workbook::syntaxFor(int hostSheet) const
{
    FormulaSyntax syn;
    syn.hostSheet = hostSheet;
    // The lambdas capture this, so the syntax must not outlive the workbook. Sheet names resolve
    // through the sheets' current indices.
    syn.sheetIndex = [this](QStringView n) { return sheetIndex(n); };
    syn.sheetName = [this](int i) { return sheetName(i); };
    return syn;
}

EngineStatus Workbook::setFormula(int s, int r, int c, QStringView text)
{
    ParsedFormula p = parseFormula(text, syntaxFor(s));
    // When parsing fails, the cell is left as it was.
    if (!p.ok)
        return EngineStatus::failure(p.error);
    setFormulaCode(s, r, c, std::move(p.code));
    return EngineStatus::success();
}

// Freed ids are reused last-in first-out. For example, with freeIds {3, 7}, the new formula gets
// id 7. This creates the FormulaCell and registers its dependencies, but it does not touch any
// cell record.
std::uint32_t Workbook::addFormula(int s, int r, int c, FormulaCode code)
{
    auto cell = std::make_unique<FormulaCell>();
    cell->code = std::move(code);
    cell->sheet = s;
    cell->row = r;
    cell->col = c;
    std::uint32_t id;
    if (!d->freeIds.empty()) {
        id = d->freeIds.back();
        d->freeIds.pop_back();
        d->formulas[id] = std::move(cell);
    } else {
        id = std::uint32_t(d->formulas.size());
        d->formulas.push_back(std::move(cell));
    }
    registerDeps(id);
    return id;
}

void Workbook::setFormulaCode(int s, int r, int c, FormulaCode code)
{
    // prepare may free the cell's old formula id, and addFormula may hand that same id straight
    // back.
    CellRecord &rec = prepare(s, r, c);
    rec.kind = StoredKind::Formula;
    rec.ref = addFormula(s, r, c, std::move(code));
    // The formula is queued for evaluation before changed reports the edit.
    d->recalc.queue(rec.ref);
    changed(s, r, c);
}

EngineStatus Workbook::setArrayFormula(const RangeRef &block, QStringView text)
{
    // The sheet is checked before syntaxFor and parsing are used. setArrayFormulaCode checks it
    // again because it can also be called directly.
    if (block.sheet < 0 || block.sheet >= sheetCount())
        return EngineStatus::failure(QStringLiteral("The block of the array formula is not on the sheet."));
    ParsedFormula p = parseFormula(text, syntaxFor(block.sheet));
    if (!p.ok)
        return EngineStatus::failure(p.error);
    return setArrayFormulaCode(block, std::move(p.code));
}

EngineStatus Workbook::setArrayFormulaCode(const RangeRef &block, FormulaCode code)
{
    const int s = block.sheet;
    if (s < 0 || s >= sheetCount())
        return EngineStatus::failure(QStringLiteral("The block of the array formula is not on the sheet."));
    if (const EngineStatus fits = arrayBlockFits(block); !fits.ok())
        return fits;
    // Clear the block first, so that no cell of it keeps a formula of its own.
    const bool wasAuto = autoCalc_;
    autoCalc_ = false;
    // Only cells in the block that already have records are visited. Dropping a member of another
    // array block empties that whole block, including any of its cells outside this block.
    for (int r = block.r1; r <= block.r2; ++r)
        for (int c = block.c1; c <= block.c2; ++c)
            if (CellRecord *rec = sheets_[s]->cells.findMutable(r, c))
                dropFormula(*rec);
    // The formula is hosted at the block's top-left cell. blockRows and blockCols record the size
    // that arrayFormulaBlock and dropFormula use.
    const std::uint32_t id = addFormula(s, block.r1, block.c1, std::move(code));
    d->formulas[id]->blockRows = block.rows();
    d->formulas[id]->blockCols = block.cols();
    for (int r = block.r1; r <= block.r2; ++r)
        for (int c = block.c1; c <= block.c2; ++c) {
            // Every cell of the block gets a record pointing at the same id. Styles are kept and
            // flags are cleared.
            CellRecord &rec = sheets_[s]->cells.touch(r, c);
            rec.flags = 0;
            rec.kind = StoredKind::Formula;
            rec.ref = id;
        }
    d->recalc.queue(id);
    autoCalc_ = wasAuto;
    modified_ = true;
    // A single change notice covers the whole block, instead of one per cell.
    if (autoCalc_)
        d->recalc.cellsChanged(block);
    else
        d->recalc.needFullRecalc();
    return EngineStatus::success();
}

EngineStatus Workbook::arrayBlockFits(const RangeRef &block)
{
    // Both corners are inclusive and must lie on the sheet, with r1 <= r2 and c1 <= c2.
    if (block.r1 < 0 || block.c1 < 0 || block.r2 < block.r1 || block.c2 < block.c1 || block.r2 >= kMaxRows
        || block.c2 >= kMaxCols)
        return EngineStatus::failure(QStringLiteral("The block of the array formula is not on the sheet."));
    // The cell count is computed in long long, so a block as large as the sheet cannot overflow
    // int.
    if ((long long)block.rows() * block.cols() > kMaxArrayFormulaCells)
        return EngineStatus::failure(
            QStringLiteral("An array formula may cover at most %1 cells.").arg(kMaxArrayFormulaCells));
    return EngineStatus::success();
}

bool Workbook::arrayFormulaBlock(int s, int r, int c, RangeRef &block) const
{
    if (s < 0 || s >= sheetCount())
        return false;
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    // This succeeds only for a formula cell whose formula is an array. For example, a host at
    // (2,3) with 4 block rows and 2 block columns gives rows 2..5 and columns 3..4.
    if (!rec || rec->kind != StoredKind::Formula || !d->formulas[rec->ref] || !d->formulas[rec->ref]->isArray())
        return false;
    const FormulaCell &f = *d->formulas[rec->ref];
    block = RangeRef{f.sheet, f.row, f.col, f.row + f.blockRows - 1, f.col + f.blockCols - 1};
    return true;
}

EngineStatus Workbook::setEntry(int s, int r, int c, const QString &entry)
{
    if (entry.isEmpty()) {
        clearContents(s, r, c);
        return EngineStatus::success();
    }
    // The rest of the entry is stored as quoted text. So "'123" stays the text "123", and
    // entryText gives back "'123".
    if (entry.startsWith(u'\'')) {
        setText(s, r, c, entry.mid(1), true);
        return EngineStatus::success();
    }
    // A lone "=" is not treated as a formula and goes on to parseEntry.
    if (entry.startsWith(u'=') && entry.size() > 1)
        return setFormula(s, r, c, QStringView(entry).mid(1));
    if ((entry.startsWith(u'+') || entry.startsWith(u'-')) && entry.size() > 1) {
        // "+A1*2" and "-A1" are formulas, as they have long been in spreadsheets.
        double dummy;
        // Entries that read as numbers, such as "-5" or "+1.5", stay numbers. Only other entries
        // are tried as formulas, with the sign kept as part of the expression.
        if (!parseNumericEntry(entry, dummy)) {
            ParsedFormula p = parseFormula(entry, syntaxFor(s));
            // "- apples" stays text: only entries made of known parts become formulas.
            bool known = p.ok;
            // The candidate is turned down if the parse fails, or if it contains any Name item or
            // any function with no known index (fn < 0).
            for (const FormulaItem &it : p.code.items)
                if (it.op == Op::Name || (it.op == Op::Func && it.fn < 0))
                    known = false;
            if (known) {
                setFormulaCode(s, r, c, std::move(p.code));
                return EngineStatus::success();
            }
        }
    }
    // This handles every other entry, including a "+" or "-" entry that did not qualify as a
    // formula.
    ParsedEntry p = parseEntry(entry);
    switch (p.value.type) {
    case Value::Type::Number:
        setNumber(s, r, c, p.value.number);
        // The implied format is applied only while the cell's format is still "General", so a
        // format the user chose explicitly wins.
        if (!p.impliedFormat.isEmpty()) {
            CellStyle st = cellStyle(s, r, c);
            if (st.numberFormat == QLatin1String("General")) {
                st.numberFormat = p.impliedFormat;
                setCellStyle(s, r, c, st);
            }
        }
        break;
    case Value::Type::Logical: setLogical(s, r, c, p.value.number != 0); break;
    case Value::Type::Error: setError(s, r, c, p.value.error); break;
    // Anything not number, logical or error is stored as unquoted text of the whole entry.
    default: setText(s, r, c, entry); break;
    }
    return EngineStatus::success();
}

void Workbook::clearContents(int s, int r, int c)
{
    CellRecord *rec = sheets_[s]->cells.findMutable(r, c);
    // A cell with no record has nothing to clear, so no change is reported.
    if (!rec)
        return;
    dropFormula(*rec);
    rec->kind = StoredKind::Empty;
    rec->flags = 0;
    compactEmpty(s, r, c);
    changed(s, r, c);
}

void Workbook::clearRange(int s, int r1, int c1, int r2, int c2, bool contents, bool formats)
{
    // Positions are collected first and compacted afterwards, so records are not erased while
    // forEach is walking them.
    std::vector<std::pair<int, int>> cells;
    sheets_[s]->cells.forEach(r1, c1, r2, c2, [&](int r, int c, CellRecord &rec) {
        if (contents) {
            dropFormula(rec);
            rec.kind = StoredKind::Empty;
            rec.flags = 0;
        }
        if (formats)
            rec.style = 0;
        cells.emplace_back(r, c);
    });
    // While autoCalc_ is off, each changed call only marks a full recalc. If auto calc was on, a
    // single recalcAll follows. If it was off, the mark stays.
    const bool wasAuto = autoCalc_;
    for (auto [r, c] : cells) {
        compactEmpty(s, r, c);
        if (contents) {
            autoCalc_ = false;
            changed(s, r, c);
        }
    }
    autoCalc_ = wasAuto;
    // Clearing formats only neither reports cell changes nor recalculates, but it still sets
    // modified_.
    if (contents && !cells.empty() && autoCalc_)
        recalcAll();
    modified_ = true;
}

Value Workbook::cellValue(int s, int r, int c) const
{
    // A bad sheet index gives an error value with ErrorCode::Ref. A missing record gives an empty
    // Value.
    if (s < 0 || s >= int(sheets_.size()))
        return Value::fromError(ErrorCode::Ref);
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    if (!rec)
        return Value();
    switch (rec->kind) {
    case StoredKind::Empty: return Value();
    case StoredKind::Number: return Value::fromNumber(rec->number);
    case StoredKind::Text: return Value::fromText(strings_.text(rec->ref));
    case StoredKind::Logical: return Value::fromBool(rec->number != 0);
    case StoredKind::Error: return Value::fromError(ErrorCode(rec->ref));
    case StoredKind::Formula: {
        // elementFor(r, c) picks this cell's part of the result, which matters for array blocks. A
        // freed formula id gives an empty Value.
        const auto &f = d->formulas[rec->ref];
        return f ? f->elementFor(r, c) : Value();
    }
    }
    return Value();
}

bool Workbook::isFormula(int s, int r, int c) const
{
    // Unlike cellValue, s must already be a valid sheet index here, as it must in the other
    // lookups below.
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    return rec && rec->kind == StoredKind::Formula;
}

const FormulaCode *Workbook::formulaCode(int s, int r, int c) const
{
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    if (!rec || rec->kind != StoredKind::Formula || !d->formulas[rec->ref])
        return nullptr;
    return &d->formulas[rec->ref]->code;
}

QString Workbook::formulaText(int s, int r, int c) const
{
    const FormulaCode *code = formulaCode(s, r, c);
    if (!code)
        return QString();
    RangeRef block;
    // Every cell of an array block shows the same text inside braces.
    if (arrayFormulaBlock(s, r, c, block))
        return QStringLiteral("{=") + printFormula(*code, syntaxFor(s)) + u'}';
    return u'=' + printFormula(*code, syntaxFor(s));
}

QString Workbook::entryText(int s, int r, int c) const
{
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    if (!rec)
        return QString();
    switch (rec->kind) {
    case StoredKind::Empty: return QString();
    case StoredKind::Formula: return formulaText(s, r, c);
    case StoredKind::Text: {
        const QString &t = strings_.text(rec->ref);
        // The apostrophe is given back, so re-entering the text gives the same cell.
        if (rec->flags & FlagQuotedText)
            return u'\'' + t;
        return t;
    }
    case StoredKind::Number: {
        const QString &fmt = styles_.style(rec->style).numberFormat;
        // Dates and percentages are typed back in their own form.
        if (isDateFormat(fmt) || fmt.contains(u'%'))
            return formatValue(Value::fromNumber(rec->number), fmt).text;
        // Up to 15 significant digits are shown. So 0.1 + 0.2, stored as 0.30000000000000004,
        // reads "0.3", and 1e20 reads "1E+20" after the exponent is upper-cased.
        QString t = QString::number(rec->number, 'g', 15);
        if (t.contains(u'e'))
            t = t.toUpper();
        return t;
    }
    // Logical and error cells return their display text.
    default: return displayText(s, r, c);
    }
}

QString Workbook::displayText(int s, int r, int c) const
{
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    if (!rec)
        return QString();
    const QString &own = styles_.style(rec->style).numberFormat;
    // Formula cells use the format chosen by ResultFormat::shownFormat. Other cells use their own
    // style's number format.
    return formatValue(cellValue(s, r, c), rec->kind == StoredKind::Formula ? ResultFormat::shownFormat(*this, s, r, c) : own).text;
}

// Constants report a positive kind and formulas report a negated one. For example, a formula with
// a text result gives -KindText.
int Workbook::kind(int s, int r, int c) const
{
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    if (!rec)
        return KindEmpty;
    auto kindOf = [](const Value &v) {
        switch (v.type) {
        case Value::Type::Number: return int(KindNumber);
        case Value::Type::Text: return int(KindText);
        case Value::Type::Logical: return int(KindLogical);
        case Value::Type::Error: return int(KindError);
        default: return int(KindEmpty);
        }
    };
    if (rec->kind == StoredKind::Formula) {
        const int k = kindOf(cellValue(s, r, c));
        // A formula whose result is empty reports -KindNumber rather than -KindEmpty.
        return k == KindEmpty ? -KindNumber : -k;
    }
    return kindOf(cellValue(s, r, c));
}

// ---- styles -----------------------------------------------------------------

const CellStyle &Workbook::cellStyle(int s, int r, int c) const { return styles_.style(styleId(s, r, c)); }

std::uint16_t Workbook::styleId(int s, int r, int c) const
{
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    return rec ? rec->style : 0;
}

void Workbook::setStyleId(int s, int r, int c, std::uint16_t id)
{
    // Setting style 0 on a cell with no record does nothing, instead of creating a record only to
    // erase it again.
    if (id == 0 && !sheets_[s]->cells.find(r, c))
        return;
    sheets_[s]->cells.touch(r, c).style = id;
    // Setting style 0 on an empty cell removes its record.
    compactEmpty(s, r, c);
    modified_ = true;
}

// intern gives equal styles the same id.
void Workbook::setCellStyle(int s, int r, int c, const CellStyle &style) { setStyleId(s, r, c, styles_.intern(style)); }

// ---- palette ----------------------------------------------------------------

QRgb Workbook::defaultPaletteColour(int entry)
{
    // The 56 colours spreadsheets have offered since Excel 97.
    static const QRgb colours[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    // Entries outside 1..56 give opaque black, since qRgb sets alpha to 255.
    if (entry < 1 || entry > 56)
        return qRgb(0, 0, 0);
    // The table holds no alpha, so full alpha is added here.
    return 0xFF000000u | colours[entry - 1];
}

QRgb Workbook::paletteColour(int entry) const
{
    return entry >= 1 && entry <= 56 ? palette_[entry - 1] : qRgb(0, 0, 0);
}

void Workbook::setPaletteColour(int entry, QRgb colour)
{
    if (entry >= 1 && entry <= 56) {
        // Alpha is forced to opaque, and the entry is remembered for nearestPaletteEntry.
        palette_[entry - 1] = 0xFF000000u | colour;
        lastPaletteWrite_ = entry;
        modified_ = true;
    }
}

int Workbook::nearestPaletteEntry(QRgb colour) const
{
    // A colour just written into an entry maps to that entry, so the cell
    // follows later changes of it.
    if (lastPaletteWrite_ >= 1 && (palette_[lastPaletteWrite_ - 1] & 0xFFFFFF) == (colour & 0xFFFFFF))
        return lastPaletteWrite_;
    // This finds the smallest squared RGB distance. Because the test uses a strict "<", ties go to
    // the lowest entry. For example, with the default palette, 0x010000 maps to entry 1 at
    // distance 1.
    int best = 1;
    long bestDist = -1;
    for (int i = 0; i < 56; ++i) {
        const long dr = qRed(palette_[i]) - qRed(colour), dg = qGreen(palette_[i]) - qGreen(colour),
                   db = qBlue(palette_[i]) - qBlue(colour);
        const long dist = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || dist < bestDist) {
            bestDist = dist;
            best = i + 1;
        }
    }
    return best;
}

// ---- names ------------------------------------------------------------------

EngineStatus Workbook::defineName(const QString &name, QStringView text)
{
    const QString n = name.trimmed();
    // The first character must be a letter, "_" or "\". The rest may only be letters, digits, "_",
    // "." or "\".
    bool valid = !n.isEmpty() && (n[0].isLetter() || n[0] == u'_' || n[0] == u'\\');
    for (QChar ch : n)
        if (!(ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'\\'))
            valid = false;
    int rr, cc;
    // Names that parseCellName accepts as a cell name are refused, as are TRUE and FALSE in any
    // case.
    if (!valid || parseCellName(n, rr, cc) || n.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return EngineStatus::failure(QStringLiteral("\"%1\" is not a valid name.").arg(n));
    // The definition is parsed with syntaxFor(0), so its host sheet is 0. adjustReferences also
    // treats names as hosted on sheet 0.
    ParsedFormula p = parseFormula(text, syntaxFor(0));
    if (!p.ok)
        return EngineStatus::failure(p.error);
    // Every reference and area in the name is flagged ExplicitSheet, however it was written.
    for (auto &it : p.code.items)
        if (it.op == Op::Ref || it.op == Op::Area)
            it.flags |= ExplicitSheet;
    // The key is upper-cased, so lookup ignores case and redefining a name replaces it. The stored
    // name keeps the trimmed spelling as typed.
    names_[n.toUpper()] = DefinedName{n, std::move(p.code)};
    modified_ = true;
    if (autoCalc_)
        recalcAll();
    return EngineStatus::success();
}

const DefinedName *Workbook::findName(QStringView name) const
{
    auto it = names_.find(name.toString().toUpper());
    return it == names_.end() ? nullptr : &it->second;
}

// ---- dependencies -----------------------------------------------------------

void Workbook::registerDeps(std::uint32_t id)
{
    FormulaCell &f = *d->formulas[id];
    // deps.add fills f.links. Those links are what unregisterDeps later hands to remove, so
    // exactly the same entries are taken out.
    d->deps.add(id, f.code, f.links);
}

void Workbook::unregisterDeps(std::uint32_t id)
{
    FormulaCell &f = *d->formulas[id];
    d->deps.remove(id, f.links);
}

void Workbook::rebuildDeps()
{
    d->deps.clear();
    // The graph has been cleared, so every live formula's links are reset and registered again
    // from its current code.
    for (std::uint32_t id = 0; id < d->formulas.size(); ++id) {
        auto &f = d->formulas[id];
        if (!f)
            continue;
        f->links = DependencyGraph::Links();
        registerDeps(id);
    }
}

int Workbook::watchRange(const RangeRef &range, std::function<void()> onChange)
{
    // The returned id is the one unwatchRange takes.
    return d->deps.watch(range, std::move(onChange));
}

void Workbook::unwatchRange(int id) { d->deps.unwatch(id); }

void Workbook::changed(int s, int r, int c)
{
    modified_ = true;
    // With auto calc off, a full recalc is only marked. Otherwise the single cell is passed to
    // cellsChanged.
    if (!autoCalc_)
        d->recalc.needFullRecalc();
    else
        d->recalc.cellsChanged(RangeRef{s, r, c, r, c});
}

void Workbook::recalcDirty() { d->recalc.recalcDirty(); }
void Workbook::recalcAll() { d->recalc.recalcAll(); }

std::vector<std::tuple<int, int, int>> Workbook::circularCells() const
{
    std::vector<std::tuple<int, int, int>> out;
    // This lists the host position of each live formula flagged circular.
    for (const auto &f : d->formulas)
        if (f && f->circular)
            out.emplace_back(f->sheet, f->row, f->col);
    return out;
}

// This reads constants the same way cellValue does. Formula cells go through d->recalc.read with
// the evaluation context instead of elementFor.
Value Workbook::readForEval(EvalContext &ctx, int s, int r, int c)
{
    if (s < 0 || s >= int(sheets_.size()))
        return Value::fromError(ErrorCode::Ref);
    const CellRecord *rec = sheets_[s]->cells.find(r, c);
    if (!rec)
        return Value();
    switch (rec->kind) {
    case StoredKind::Empty: return Value();
    case StoredKind::Number: return Value::fromNumber(rec->number);
    case StoredKind::Text: return Value::fromText(strings_.text(rec->ref));
    case StoredKind::Logical: return Value::fromBool(rec->number != 0);
    case StoredKind::Error: return Value::fromError(ErrorCode(rec->ref));
    case StoredKind::Formula: break;
    }
    return d->recalc.read(ctx, rec->ref, r, c);
}

RecalcCache &Workbook::recalcCache() { return d->recalc.cache(); }

// ---- structure --------------------------------------------------------------

void Workbook::adjustReferences(const std::function<bool(FormulaItem &, int)> &fn)
{
    // fn gets every Ref and Area item of every live formula together with its host sheet, and
    // those of every defined name with host 0. Its return value is ignored.
    for (auto &f : d->formulas)
        if (f)
            for (auto &it : f->code.items)
                if (it.op == Op::Ref || it.op == Op::Area)
                    fn(it, f->sheet);
    for (auto &[key, name] : names_)
        for (auto &it : name.code.items)
            if (it.op == Op::Ref || it.op == Op::Area)
                fn(it, 0);
}

namespace {
// Moves a [lo, hi] band of one axis for an insertion or deletion.
void adjustSpan(std::int32_t &lo, std::int32_t &hi, std::uint8_t &flags, int at, int count, bool insert, int limit)
{
    // When inserting, bounds at or past `at` move by count, and a band pushed off the sheet is
    // flagged Deleted. For example, with at = 5 and count = 2, the band [3,6] becomes [3,8]. A
    // band whose end passes the limit is cut to limit - 1.
    if (insert) {
        if (lo >= at) lo += count;
        if (hi >= at) hi += count;
        if (lo >= limit) { flags |= Deleted; return; }
        if (hi >= limit) hi = limit - 1;
        return;
    }
    // For example, deleting at = 5 with count = 3 removes 5..7, so end = 8. Then [3,9] becomes
    // [3,6], [6,10] becomes [5,7], and [6,7] gives nlo = 5 and nhi = 4, so it is flagged Deleted.
    const int end = at + count; // first row after the deleted band
    const int nlo = lo < at ? lo : (lo >= end ? lo - count : at);
    const int nhi = hi < at ? hi : (hi >= end ? hi - count : at - 1);
    if (nhi < nlo) {
        flags |= Deleted;
        return;
    }
    lo = nlo;
    hi = nhi;
}
} // namespace

static void shiftMap(std::map<int, int> &m, int at, int count, bool insert)
{
    // Keys inside a deleted band are dropped, and keys after the band or the insertion point move
    // by count.
    std::map<int, int> out;
    for (auto [k, v] : m) {
        if (k < at) out[k] = v;
        else if (insert) out[k + count] = v;
        else if (k >= at + count) out[k - count] = v;
    }
    m.swap(out);
}

static void shiftSet(std::set<int> &m, int at, int count, bool insert)
{
    std::set<int> out;
    for (int k : m) {
        if (k < at) out.insert(k);
        else if (insert) out.insert(k + count);
        else if (k >= at + count) out.insert(k - count);
    }
    m.swap(out);
}

// Inserts (or deletes) `count` whole rows or columns at `at`: cells and
// formulas move, references follow, and sizes, hidden flags and page
// breaks shift with them.
void Workbook::shiftLines(int s, bool rows, int at, int count, bool insert)
{
    // A zero or negative count does nothing.
    if (count <= 0)
        return;
    shiftChartRanges(*this, s, rows, at, count, insert); // charts keep charting the cells they did
    SheetData &sheet = *sheets_[s];
    // Formulas deleted, or pushed past the sheet's end, disappear with their cells.
    const int first = insert ? (rows ? kMaxRows : kMaxCols) - count : at;
    const int last = insert ? (rows ? kMaxRows : kMaxCols) - 1 : at + count - 1;
    auto drop = [&](int, int, CellRecord &rec) { dropFormula(rec); };
    if (rows)
        sheet.cells.forEach(first, 0, last, kMaxCols - 1, drop);
    else
        sheet.cells.forEach(0, first, kMaxRows - 1, last, drop);
    // Cells move only after the formulas are dropped, so dropFormula still finds array block
    // members at their old positions.
    if (rows)
        insert ? sheet.cells.insertRows(at, count) : sheet.cells.deleteRows(at, count);
    else
        insert ? sheet.cells.insertCols(at, count) : sheet.cells.deleteCols(at, count);
    const int step = insert ? count : -count;
    // Formulas hosted in the dropped lines are already null, so only surviving hosts at or after
    // `at` move.
    for (auto &f : d->formulas)
        if (f && f->sheet == s && (rows ? f->row : f->col) >= at)
            (rows ? f->row : f->col) += step;
    adjustReferences([&](FormulaItem &it, int) {
        // Whole-column references ignore row shifts, and whole-row references ignore column
        // shifts. References already Deleted are left alone.
        if (it.sheet == s && !(it.flags & (Deleted | (rows ? WholeCols : WholeRows)))) {
            if (rows)
                adjustSpan(it.r1, it.r2, it.flags, at, count, insert, kMaxRows);
            else
                adjustSpan(it.c1, it.c2, it.flags, at, count, insert, kMaxCols);
        }
        return true;
    });
    shiftMap(rows ? sheet.rowTwips : sheet.colTwips, at, count, insert);
    shiftSet(rows ? sheet.hiddenRows : sheet.hiddenCols, at, count, insert);
    shiftSet(rows ? sheet.rowBreaks : sheet.colBreaks, at, count, insert);
    // Positions have changed, so the graph is rebuilt before everything is recalculated.
    rebuildDeps();
    recalcAll();
    modified_ = true;
}

void Workbook::deleteRowSet(int s, const std::vector<int> &rows)
{
    // rows must be sorted ascending without repeats, because before() and deleted() use binary
    // searches.
    if (rows.empty())
        return;
    SheetData &sheet = *sheets_[s];
    // Deleted rows before row r: a kept row r moves up by as many.
    auto before = [&](int r) { return int(std::lower_bound(rows.begin(), rows.end(), r) - rows.begin()); };
    auto deleted = [&](int r) { return std::binary_search(rows.begin(), rows.end(), r); };
    SheetCells kept;
    // Records on kept rows are copied into a new store at their shifted row, and formula records
    // keep their ids. Formulas on deleted rows are freed.
    sheet.cells.forEach(0, 0, kMaxRows - 1, kMaxCols - 1, [&](int r, int c, CellRecord &rec) {
        if (deleted(r))
            dropFormula(rec);
        else
            kept.touch(r - before(r), c) = rec;
    });
    sheet.cells = std::move(kept);
    // Formulas on deleted rows were freed above and are null here, so only live hosts move.
    for (auto &f : d->formulas)
        if (f && f->sheet == s)
            f->row -= before(f->row);
    adjustReferences([&](FormulaItem &it, int) {
        if (it.sheet != s || (it.flags & (Deleted | WholeCols)))
            return true;
        // A band keeps the rows of it that stay; a band whose rows all go is deleted.
        const int lo = it.r1 - before(it.r1), hi = it.r2 - before(it.r2 + 1);
        if (hi < lo)
            it.flags |= Deleted;
        else {
            it.r1 = lo;
            it.r2 = hi;
        }
        return true;
    });
    // Heights, hidden flags and breaks on deleted rows are dropped, and the rest move up.
    auto remapMap = [&](std::map<int, int> &m) {
        std::map<int, int> out;
        for (auto [k, v] : m)
            if (!deleted(k))
                out[k - before(k)] = v;
        m.swap(out);
    };
    auto remapSet = [&](std::set<int> &m) {
        std::set<int> out;
        for (int k : m)
            if (!deleted(k))
                out.insert(k - before(k));
        m.swap(out);
    };
    remapMap(sheet.rowTwips);
    remapSet(sheet.hiddenRows);
    remapSet(sheet.rowBreaks);
    rebuildDeps();
    recalcAll();
    modified_ = true;
}

void Workbook::insertRows(int s, int at, int count) { shiftLines(s, true, at, count, true); }
void Workbook::deleteRows(int s, int at, int count) { shiftLines(s, true, at, count, false); }
void Workbook::insertCols(int s, int at, int count) { shiftLines(s, false, at, count, true); }
void Workbook::deleteCols(int s, int at, int count) { shiftLines(s, false, at, count, false); }

// Moves the cells beside a block to make room for it (insert) or to close
// it up (delete), down/up when `vertical`, else right/left. Formulas move
// with their cells and references into the moved part follow them.
void Workbook::shiftBlock(int s, int r1, int c1, int r2, int c2, bool vertical, bool insert)
{
    SheetCells &cells = sheets_[s]->cells;
    // n is the block's size along the move. Only the lanes the block spans, its columns for a
    // vertical move or its rows otherwise, are shifted.
    const int n = vertical ? r2 - r1 + 1 : c2 - c1 + 1;
    const int limit = vertical ? kMaxRows : kMaxCols;
    const auto drop = [&](int, int, CellRecord &rec) { dropFormula(rec); };
    if (insert) {
        // Formulas pushed past the sheet's end disappear with their cells.
        if (vertical)
            cells.forEach(limit - n, c1, limit - 1, c2, drop);
        else
            cells.forEach(r1, limit - n, r2, limit - 1, drop);
    } else {
        // When deleting, the block's formulas are freed and then its records erased. Positions are
        // collected first so nothing is erased during the walk.
        cells.forEach(r1, c1, r2, c2, drop);
        std::vector<std::pair<int, int>> gone;
        cells.forEach(r1, c1, r2, c2, [&](int r, int c, CellRecord &) { gone.emplace_back(r, c); });
        for (auto [r, c] : gone)
            cells.erase(r, c);
    }
    const int step = insert ? n : -n;
    const int first = vertical ? r1 : c1, last = vertical ? r2 : c2;       // along the move
    const int acrossLow = vertical ? c1 : r1, acrossHigh = vertical ? c2 : r2; // the moving lanes
    // An insert pushes the lanes from the block's start by n. A delete pulls the lanes after the
    // block back by n. For example, deleting rows 3..4 in columns 1..2 moves cells from row 5 on
    // in those columns up by 2.
    if (vertical)
        cells.shiftRowsInCols(insert ? r1 : r2 + 1, limit - 1, c1, c2, step);
    else
        cells.shiftColsInRows(insert ? c1 : c2 + 1, limit - 1, r1, r2, step);
    for (auto &f : d->formulas) {
        if (!f || f->sheet != s)
            continue;
        int &along = vertical ? f->row : f->col;
        const int across = vertical ? f->col : f->row;
        // Hosts move only when they lie in the moving lanes: from `first` on for an insert, and
        // after `last` for a delete.
        if (across >= acrossLow && across <= acrossHigh && (insert ? along >= first : along > last))
            along += step;
    }
    adjustReferences([&](FormulaItem &it, int) {
        if (it.sheet != s || (it.flags & Deleted))
            return true;
        // Only references lying wholly within the moving lanes are adjusted. References that are
        // partly outside stay as they are.
        if (vertical && it.c1 >= c1 && it.c2 <= c2)
            adjustSpan(it.r1, it.r2, it.flags, r1, n, insert, kMaxRows);
        else if (!vertical && it.r1 >= r1 && it.r2 <= r2)
            adjustSpan(it.c1, it.c2, it.flags, c1, n, insert, kMaxCols);
        return true;
    });
    rebuildDeps();
    recalcAll();
    modified_ = true;
}

void Workbook::insertCells(int s, int r1, int c1, int r2, int c2, bool shiftDown)
{
    shiftBlock(s, r1, c1, r2, c2, shiftDown, true);
}

void Workbook::deleteCells(int s, int r1, int c1, int r2, int c2, bool shiftUp)
{
    shiftBlock(s, r1, c1, r2, c2, shiftUp, false);
}

void Workbook::copyCell(int fs, int fr, int fc, int ts, int tr, int tc, bool values)
{
    const CellRecord *src = sheets_[fs]->cells.find(fr, fc);
    // With no source record, the target loses both its content and its style.
    if (!src) {
        clearContents(ts, tr, tc);
        setStyleId(ts, tr, tc, 0);
        return;
    }
    // The record is taken by value, so the writes to the target below cannot change what is being
    // copied, even when source and target are the same cell.
    const CellRecord copy = *src;
    if (copy.kind == StoredKind::Formula && !values) {
        FormulaCode code = d->formulas[copy.ref]->code;
        // Relative references move by the copy offset. For example, copying from (1,1) to (4,2)
        // shifts them by 3 rows and 1 column.
        shiftRelativeReferences(code, tr - fr, tc - fc);
        setFormulaCode(ts, tr, tc, std::move(code));
    } else if (copy.kind == StoredKind::Formula) {
        // In values mode, the formula's current result is written as a constant.
        const Value v = cellValue(fs, fr, fc);
        switch (v.type) {
        case Value::Type::Number: setNumber(ts, tr, tc, v.number); break;
        case Value::Type::Text: setText(ts, tr, tc, v.text); break;
        case Value::Type::Logical: setLogical(ts, tr, tc, v.number != 0); break;
        case Value::Type::Error: setError(ts, tr, tc, v.error); break;
        default: clearContents(ts, tr, tc); break;
        }
    } else {
        // A text copy shares the source's interned string id, and its quoted flag comes across in
        // flags.
        CellRecord &rec = prepare(ts, tr, tc);
        rec.kind = copy.kind;
        rec.number = copy.number;
        rec.ref = copy.ref;
        rec.flags = copy.flags;
        changed(ts, tr, tc);
    }
    // Styles are copied only when whole cells are copied, not in values mode.
    if (!values)
        setStyleId(ts, tr, tc, copy.style);
}

int Workbook::rowTwips(int s, int r) const
{
    const auto &m = sheets_[s]->rowTwips;
    auto it = m.find(r);
    return it == m.end() ? kDefaultRowTwips : it->second;
}

int Workbook::colTwips(int s, int c) const
{
    const auto &m = sheets_[s]->colTwips;
    auto it = m.find(c);
    return it == m.end() ? kDefaultColTwips : it->second;
}

void Workbook::setRowTwips(int s, int r, int twips)
{
    // Heights are clamped to 0..8192, so -5 becomes 0. A height equal to the default is erased, so
    // the map holds only non-default heights.
    twips = std::clamp(twips, 0, 8192);
    if (twips == kDefaultRowTwips) sheets_[s]->rowTwips.erase(r);
    else sheets_[s]->rowTwips[r] = twips;
    modified_ = true;
}

void Workbook::setColTwips(int s, int c, int twips)
{
    // Widths are clamped to 0..65535. The default width is not stored.
    twips = std::clamp(twips, 0, 65535);
    if (twips == kDefaultColTwips) sheets_[s]->colTwips.erase(c);
    else sheets_[s]->colTwips[c] = twips;
    modified_ = true;
}

std::size_t Workbook::cellCount() const
{
    std::size_t n = 0;
    for (const auto &s : sheets_)
        n += s->cells.cellCount();
    return n;
}

std::size_t Workbook::memoryBytes() const
{
    // The estimate counts only the workbook object itself and each sheet's cell store.
    std::size_t n = sizeof(*this);
    for (const auto &s : sheets_)
        n += s->cells.memoryBytes();
    return n;
}

} // namespace orvane::engine

namespace orvane::engine {

void Workbook::sortRange(int s, int r1, int c1, int r2, int c2, bool byRows, const std::vector<int> &keys)
{
    const int lines = byRows ? r2 - r1 + 1 : c2 - c1 + 1;
    // A range of fewer than two lines is left unsorted.
    if (lines < 2)
        return;
    // Key values of each line, kept compact: the rank compareValues gives
    // each type, the number, and the text (owned beside the keys).
    std::vector<int> order(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) order[std::size_t(i)] = i;
    struct Key { std::uint8_t rank = 0; double number = 0; int text = -1; };
    std::vector<QString> texts;
    std::vector<std::vector<Key>> keyValues(keys.size(), std::vector<Key>(std::size_t(lines)));
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Each key is the 1-based offset within the block of a column (or row), and its sign gives
        // the direction. For example, sorting rows with keys {2, -1} orders by column c1+1
        // ascending, then by column c1 descending.
        const int off = std::abs(keys[k]) - 1;
        for (int i = 0; i < lines; ++i) {
            const int r = byRows ? r1 + i : r1 + off, c = byRows ? c1 + off : c1 + i;
            Key &key = keyValues[k][std::size_t(i)];
            const CellRecord *rec = sheets_[s]->cells.find(r, c);
            // Missing or empty cells keep rank 0.
            if (!rec || rec->kind == StoredKind::Empty)
                continue;
            if (rec->kind == StoredKind::Number) { // the common case, read without a Value
                key.rank = 1;
                key.number = rec->number;
                continue;
            }
            const Value v = cellValue(s, r, c);
            switch (v.type) {
            case Value::Type::Number: key.rank = 1; key.number = v.number; break;
            // The text is copied into texts and the key stores its index there.
            case Value::Type::Text: key.rank = 2; key.text = int(texts.size()); texts.push_back(v.text); break;
            case Value::Type::Logical: key.rank = 3; key.number = v.number; break;
            case Value::Type::Error: key.rank = 4; break;
            default: break;
            }
        }
    }
    // The order compareValues gives, with empty cells last either way.
    auto compareKeys = [&](const Key &x, const Key &y) {
        if (x.rank != y.rank)
            return x.rank < y.rank ? -1 : 1;
        if (x.rank == 2) {
            const int c = texts[std::size_t(x.text)].compare(texts[std::size_t(y.text)], Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (x.rank == 1 || x.rank == 3) {
            // Numbers count as equal within a relative tolerance of 4 * DBL_EPSILON, so 0.1 + 0.2
            // and 0.3 compare equal.
            if (x.number == y.number
                || std::fabs(x.number - y.number) <= 4 * DBL_EPSILON * std::max(std::fabs(x.number), std::fabs(y.number)))
                return 0;
            return x.number < y.number ? -1 : 1;
        }
        return 0;
    };
    // stable_sort keeps lines that compare equal on every key in their original order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const Key &x = keyValues[k][std::size_t(a)], &y = keyValues[k][std::size_t(b)];
            // Empty keys are tested before the direction is applied, so they sort last in both
            // directions.
            if ((x.rank == 0) != (y.rank == 0)) return y.rank == 0; // empties last either way
            const int c = compareKeys(x, y);
            if (c != 0) return keys[k] > 0 ? c < 0 : c > 0;
        }
        return false;
    });
    // Take the block out, then put each line back at its new place.
    struct Saved { int r, c; CellRecord rec; int code; };
    std::vector<Saved> saved;
    std::vector<FormulaCode> codes;
    saved.reserve(std::size_t(lines) * std::size_t(byRows ? c2 - c1 + 1 : r2 - r1 + 1));
    // Every record in the block is saved, styles included. Formula code is copied out because
    // clearRange is about to free those formulas.
    sheets_[s]->cells.forEach(r1, c1, r2, c2, [&](int r, int c, CellRecord &rec) {
        Saved sv{r, c, rec, -1};
        if (rec.kind == StoredKind::Formula && d->formulas[rec.ref]) {
            sv.code = int(codes.size());
            codes.push_back(d->formulas[rec.ref]->code);
        }
        saved.push_back(sv);
    });
    const bool wasAuto = autoCalc_;
    // Auto calc stays off while the block is rebuilt cell by cell. It is restored afterwards and
    // followed by one recalcAll.
    autoCalc_ = false;
    // Contents and formats are both cleared. Saved styles are put back below with setStyleId.
    clearRange(s, r1, c1, r2, c2, true, true);
    std::vector<int> newPos(static_cast<std::size_t>(lines));
    // order[i] is the old line that lands at new position i, so newPos is its inverse. For
    // example, order {2, 0, 1} gives newPos {1, 2, 0}.
    for (int i = 0; i < lines; ++i) newPos[std::size_t(order[std::size_t(i)])] = i;
    for (Saved &sv : saved) {
        const int line = byRows ? sv.r - r1 : sv.c - c1;
        const int delta = newPos[std::size_t(line)] - line;
        const int tr = byRows ? sv.r + delta : sv.r, tc = byRows ? sv.c : sv.c + delta;
        if (sv.rec.kind == StoredKind::Formula && sv.code >= 0) {
            FormulaCode &code = codes[std::size_t(sv.code)];
            // Relative references inside the moved line move with it.
            for (auto &it : code.items) {
                if (it.op != Op::Ref && it.op != Op::Area) continue;
                if (byRows) {
                    if (!(it.flags & RowAbs1)) it.r1 = std::clamp(it.r1 + delta, 0, kMaxRows - 1);
                    if (!(it.flags & RowAbs2)) it.r2 = std::clamp(it.r2 + delta, 0, kMaxRows - 1);
                } else {
                    if (!(it.flags & ColAbs1)) it.c1 = std::clamp(it.c1 + delta, 0, kMaxCols - 1);
                    if (!(it.flags & ColAbs2)) it.c2 = std::clamp(it.c2 + delta, 0, kMaxCols - 1);
                }
            }
            setFormulaCode(s, tr, tc, std::move(code));
        } else if (sv.rec.kind != StoredKind::Empty && sv.rec.kind != StoredKind::Formula) {
            CellRecord &rec = prepare(s, tr, tc);
            rec = sv.rec;
            rec.style = 0;
        }
        if (sv.rec.style) setStyleId(s, tr, tc, sv.rec.style);
    }
    autoCalc_ = wasAuto;
    recalcAll();
    modified_ = true;
}

} // namespace orvane::engine
