/*
 * Finds and replaces text in cells across the workbook. findNext walks the sheets row by row and
 * keeps its place in sheet_, row_ and col_, so each call resumes after the previous hit.
 * ReplaceCellCommand changes the first match in one cell; it works out the new value in check()
 * and again in process(). ReplaceAllCommand collects its matching cells in writeExtent() and
 * changes them in postProcessing(), so the collection has to run before the changes.
 */
#include "WorkbookSearch.h"

#include "FormulaParser.h"
#include "GridBook.h"

#include <QLocale>

namespace orvane::spreadsheet {

namespace search {
QString noMoreText(const QString &find)
{
    return QStringLiteral("No more [") + find + QStringLiteral("] entries found in current spreadsheet.");
}
QString formulaFailedText()
{
    return QStringLiteral("Formula change unsuccessful.\r\n\r\nTry changing your value - or\r\n\r\nRecheck your formula - "
                          "or\r\n\r\nClick the [Find] button to restart search.");
}
QString notANumberText(const QString &text) { return QStringLiteral("'%1' is not a valid floating point value").arg(text); }
} // namespace search

namespace {

// The shortest text that reads back as the same double.
QString shortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// The search's area of one sheet: its used part, or the selection within it.
struct Area {
    int r1, c1, r2, c2; // one-based
};

// With selectionOnly, only the bottom and right edges are clipped to the used part. A selection
// wholly below or right of that part gives r1 > r2 or c1 > c2, so nothing is searched.
Area areaOf(const engine::GridBook &book, const SearchOptions &o)
{
    if (o.selectionOnly) {
        const QRect r = o.selection.normalized();
        return {r.top(), r.left(), std::min(r.bottom(), book.LastRow()), std::min(r.right(), book.LastCol())};
    }
    return {1, 1, book.LastRow(), book.LastCol()};
}

} // namespace

QString WorkbookSearch::cellText(const engine::GridBook &book, int row, int col, bool inFormulas)
{
    return inFormulas ? book.CellFormulaAt(row, col) : book.CellTextAt(row, col);
}

bool WorkbookSearch::contains(const QString &text, const SearchOptions &o)
{
    // An empty search term matches nothing.
    if (o.find.isEmpty())
        return false;
    return text.contains(o.find, o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

std::optional<QPoint> WorkbookSearch::findNext(engine::GridBook &book, const SearchOptions &o)
{
    if (o.find.isEmpty())
        return std::nullopt;
    const int startSheet = book.Sheet() - 1;
    // A sheet_ out of range, such as a negative one, starts the search at the current sheet.
    if (sheet_ < 0 || sheet_ >= book.SheetCount())
        sheet_ = startSheet;
    // The selection is searched on the current sheet only; the workbook from
    // the current sheet to the last.
    const int lastSheet = o.selectionOnly ? sheet_ : book.SheetCount() - 1;
    // Moving on to the next sheet resets the place to its first row and column.
    for (; sheet_ <= lastSheet; ++sheet_, row_ = 1, col_ = 1) {
        // The book's current sheet is switched because areaOf and the cell reads all work on the
        // current sheet.
        if (book.Sheet() - 1 != sheet_)
            book.setSheet(sheet_ + 1);
        const Area a = areaOf(book, o);
        for (int r = std::max(row_, a.r1); r <= a.r2; ++r) {
            // Each row is scanned only as far as its own last used column, within the area.
            const int lastCol = std::min(a.c2, book.LastUsedColumnOfRow(r));
            // Only the row where the search stopped resumes at col_; every later row starts at the
            // area's first column.
            for (int c = r == row_ ? std::max(col_, a.c1) : a.c1; c <= lastCol; ++c) {
                if (!contains(cellText(book, r, c, o.inFormulas), o))
                    continue;
                book.SelectRange(r, c, r, c);
                book.ScrollToActiveCell();
                // The resume point is the cell after the hit. A hit in column 5 that is the row's
                // last scanned column resumes at row r + 1, column 1; otherwise it resumes on the
                // same row at column 6.
                if (c >= lastCol) {
                    row_ = r + 1;
                    col_ = 1;
                } else {
                    row_ = r;
                    col_ = c + 1;
                }
                // x is the column and y the row, both one-based.
                return QPoint(c, r);
            }
        }
    }
    // Nothing more: stay on the sheet the search started from, at the end.
    sheet_ = lastSheet;
    // With row_ past the sheet's rows, further calls find nothing on lastSheet while this state is
    // kept.
    row_ = engine::kMaxRows + 1;
    if (book.Sheet() - 1 != startSheet)
        book.setSheet(startSheet + 1);
    return std::nullopt;
}

QString replaceEach(const QString &text, const SearchOptions &o, const QString &replacement)
{
    if (o.find.isEmpty())
        return text;
    QString out;
    const Qt::CaseSensitivity cs = o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = 0;
    // Matches do not overlap and are taken left to right: "aaaa" with "aa" replaced by "b" gives
    // "bb". The earlier return for an empty term keeps this loop from standing still.
    for (qsizetype at; (at = text.indexOf(o.find, from, cs)) >= 0; from = at + o.find.size()) {
        out += QStringView(text).mid(from, at - from);
        out += replacement;
    }
    out += QStringView(text).mid(from);
    return out;
}

ReplaceCellCommand::ReplaceCellCommand(QPoint cell, const SearchOptions &options, const QString &replacement)
    : RegionCommand(QStringLiteral("Replace"), {QRect(cell, cell)}, Ranges::First), options_(options),
      replacement_(replacement)
{
}

ReplaceCellCommand::Change ReplaceCellCommand::changeFor(const engine::GridBook &book, CommandResult *refusal) const
{
    Change change;
    const QPoint p = region().front().topLeft();
    const int kind = book.CellKindAt(p.y(), p.x());
    // Negative kinds are formulas; kind 1 is read as a number and kind 2 as text.
    const bool formula = kind < 0;
    QString text;
    if (formula && options_.inFormulas)
        text = book.CellFormulaAt(p.y(), p.x());
    else if (kind == 1 && !options_.inFormulas)
        text = shortest(book.CellNumberAt(p.y(), p.x()));
    else if (kind == 1)
        text = book.CellFormulaAt(p.y(), p.x());
    else if (kind == 2)
        text = book.CellTextAt(p.y(), p.x());
    else
        return change; // formulas change only through their formula text; other kinds not at all
    // The first occurrence in any case, as the find dialog's Replace does.
    const qsizetype at = options_.find.isEmpty() ? -1 : text.indexOf(options_.find, 0, Qt::CaseInsensitive);
    if (at < 0)
        return change;
    // Only the first occurrence is replaced: "abab" with "b" replaced by "c" gives "acab".
    const QString result = text.left(at) + replacement_ + text.mid(at + options_.find.size());
    if (formula) {
        change.kind = Change::Formula;
        // A leading "=" is dropped before the text is parsed and stored.
        change.text = result.startsWith(u'=') ? result.mid(1) : result;
        // A formula that no longer parses leaves the change as None, so process() writes nothing.
        if (!engine::parseFormula(change.text, book.book().syntaxFor(book.Sheet() - 1)).ok && refusal) {
            *refusal = CommandResult::refused(Refusal::Unsuitable, p.y(), p.x(), search::formulaFailedText());
            change.kind = Change::None;
        }
        return change;
    }
    if (kind == 1) {
        bool ok = false;
        // For a number, 12.5 with "2" replaced by "7" reads back as 17.5. A result that is not a
        // finite number leaves the change as None.
        change.number = result.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(change.number)) {
            if (refusal)
                *refusal = CommandResult::refused(Refusal::Unsuitable, p.y(), p.x(), search::notANumberText(result));
            return change;
        }
        change.kind = Change::Number;
        return change;
    }
    change.kind = Change::Text;
    change.text = result;
    return change;
}

CommandResult ReplaceCellCommand::check(const engine::GridBook &book) const
{
    // Stays default-constructed unless changeFor sets a refusal.
    CommandResult refusal;
    changeFor(book, &refusal);
    return refusal;
}

void ReplaceCellCommand::process(engine::GridBook &book, const QRect &range)
{
    // The change is worked out again from the book. A None change writes nothing and leaves
    // replaced_ unset.
    const Change change = changeFor(book, nullptr);
    engine::Workbook &wb = book.book();
    // The region is one cell in one-based coordinates; the workbook takes zero-based row and
    // column.
    const int s = sheet(), r = range.top() - 1, c = range.left() - 1;
    switch (change.kind) {
    case Change::None: return;
    case Change::Formula: wb.setFormula(s, r, c, change.text); break;
    case Change::Number: wb.setNumber(s, r, c, change.number); break;
    case Change::Text: wb.setText(s, r, c, change.text); break;
    }
    replaced_ = true;
}

ReplaceAllCommand::ReplaceAllCommand(const SearchOptions &options, const QString &replacement)
    : RegionCommand(QStringLiteral("Replace All"), {}, Ranges::First), options_(options), replacement_(replacement)
{
}

std::vector<SheetArea> ReplaceAllCommand::writeExtent(const engine::GridBook &book) const
{
    // cells_ is rebuilt on every call and is the list postProcessing() changes, so this must run
    // before it.
    cells_.clear();
    std::vector<SheetArea> out;
    if (options_.find.isEmpty())
        return out;
    const engine::Workbook &wb = book.book();
    // With selectionOnly, only the current sheet is searched; otherwise every sheet is.
    const int first = options_.selectionOnly ? book.Sheet() - 1 : 0;
    const int last = options_.selectionOnly ? first : wb.sheetCount() - 1;
    for (int s = first; s <= last; ++s) {
        const engine::SheetData &sh = wb.sheet(s);
        const int lastRow = sh.cells.lastRow(), lastCol = sh.cells.lastCol();
        // A negative last row means the sheet stores no cells.
        if (lastRow < 0)
            continue;
        // Stored coordinates are zero-based, so the selection is shifted by one to meet them.
        QRect r(QPoint(0, 0), QPoint(lastCol, lastRow));
        if (options_.selectionOnly)
            r = r.intersected(options_.selection.normalized().translated(-1, -1));
        if (r.isEmpty())
            continue;
        sh.cells.forEach(r.top(), r.left(), r.bottom(), r.right(), [&](int row, int col, const engine::CellRecord &rec) {
            if (rec.kind == engine::StoredKind::Empty)
                return;
            // With inFormulas, formulas match on their formula text and other cells on their entry
            // text; otherwise every cell matches on its shown text.
            const QString text = options_.inFormulas ? (wb.isFormula(s, row, col) ? wb.formulaText(s, row, col)
                                                                                    : wb.entryText(s, row, col))
                                                     : wb.displayText(s, row, col);
            if (WorkbookSearch::contains(text, options_)) {
                cells_.emplace_back(s, row, col);
                // Each match is reported as its own one-cell area, in one-based coordinates.
                out.push_back({s, QRect(col + 1, row + 1, 1, 1)});
            }
        });
    }
    return out;
}

void ReplaceAllCommand::postProcessing(engine::GridBook &book)
{
    engine::Workbook &wb = book.book();
    for (auto [s, r, c] : cells_) {
        const engine::CellRecord *rec = wb.sheet(s).cells.find(r, c);
        // A cell whose record can no longer be found is passed over and not counted as skipped.
        if (!rec)
            continue;
        const bool formula = rec->kind == engine::StoredKind::Formula;
        if (formula && !options_.inFormulas) {
            ++skipped_; // a formula changes only through its formula text
            continue;
        }
        if (formula) {
            // The formula text's first character is dropped before replacing, so the term cannot
            // match it.
            const QString f = replaceEach(wb.formulaText(s, r, c).mid(1), options_, replacement_);
            if (wb.isFormula(s, r, c) && wb.formulaText(s, r, c).startsWith(u'{')) {
                ++skipped_; // an array formula is changed as a whole block, not here
                continue;
            }
            if (!engine::parseFormula(f, wb.syntaxFor(s)).ok || !wb.setFormula(s, r, c, f)) {
                ++skipped_;
                continue;
            }
        } else if (rec->kind == engine::StoredKind::Text) {
            // Text cells are replaced in their shown text, at every occurrence and with matchCase
            // honored, unlike the one-cell Replace.
            wb.setText(s, r, c, replaceEach(wb.displayText(s, r, c), options_, replacement_));
        } else if (rec->kind == engine::StoredKind::Number) {
            // Numbers use their entry text with inFormulas, and otherwise the shortest text that
            // reads back as the same value. The replaced text must still read as a finite number,
            // or the cell is skipped.
            const QString source = options_.inFormulas ? wb.entryText(s, r, c) : shortest(rec->number);
            bool ok = false;
            const double v = replaceEach(source, options_, replacement_).trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v)) {
                ++skipped_;
                continue;
            }
            wb.setNumber(s, r, c, v);
        } else {
            ++skipped_;
            continue;
        }
        // Only cells actually written reach this count.
        ++replaced_;
    }
}

} // namespace orvane::spreadsheet
