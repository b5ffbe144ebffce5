/*
 * Pastes either a clip of cells or tab-separated text at the top-left cell of the first selected
 * range. The constructors fix the source. pastedBlock derives the size of the written block from
 * the clip or from the parsed lines, and writeExtent, check and postProcessing all rely on it, so
 * approval, the undo snapshot and the final selection cover the same cells. process sends clips to
 * pasteClip, which clears the target, writes each cell with its formulas shifted by the paste
 * offset and, for a cut in the same workbook, clears the uncovered source cells. Text goes to
 * pasteText, which enters each field. postProcessing turns a moved cut into a plain copy.
 */
#include "PasteCommand.h"

#include "FormulaParser.h"
#include "FormulaTree.h"
#include "GridBook.h"

#include <QRegularExpression>
#include <optional>

namespace orvane::spreadsheet {

using engine::StoredKind;

PasteCommand::PasteCommand(std::vector<QRect> region, std::shared_ptr<CellClip> clip, bool valuesOnly)
    : RegionCommand(valuesOnly ? QStringLiteral("Paste Values") : QStringLiteral("Paste"), std::move(region),
                    Ranges::First),
      clip_(std::move(clip)), valuesOnly_(valuesOnly)
{
}

PasteCommand::PasteCommand(std::vector<QRect> region, const QString &text, bool valuesOnly)
    : RegionCommand(valuesOnly ? QStringLiteral("Paste Values") : QStringLiteral("Paste"), std::move(region),
                    Ranges::First),
      valuesOnly_(valuesOnly)
{
    // "\r\n" is listed first so that it counts as one line break rather than two. For example
    // "a\tb\r\nc\n" splits into "a\tb", "c" and "", and the trailing empty piece is dropped next.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (const QString &line : lines) {
        lines_.push_back(line.split(u'\t'));
        // The block is as wide as the widest line, so ragged text still gives a rectangle. Lines
        // of 3, 1 and 2 fields give a block 3 columns wide, and cells past a short line's end are
        // not written.
        textCols_ = std::max(textCols_, int(lines_.back().size()));
    }
}

QRect PasteCommand::pastedBlock() const
{
    // With no range the block is empty, so check refuses it as NothingToPaste and writeExtent
    // yields no areas. Text with no lines also gives zero rows and an empty block.
    if (region().empty())
        return {};
    const QPoint at = region().front().topLeft();
    const int rows = clip_ ? clip_->rows() : int(lines_.size());
    const int cols = clip_ ? clip_->cols() : textCols_;
    // A clip of 4 rows and 2 columns pasted at column 3, row 2 gives left 3, right 4, top 2 and
    // bottom 5.
    return QRect(at, QSize(cols, rows));
}

bool PasteCommand::movesSource(const engine::GridBook &book) const
{
    // The paste moves its source only for a cut that is pasted with formats into the same
    // workbook, and only while that sheet index still exists and holds the same sheet name. The
    // index bound is tested before sheetName is called.
    return clip_ && clip_->cut && !valuesOnly_ && clip_->book == book.BookIdentity()
           && clip_->sheet < book.book().sheetCount() && book.book().sheetName(clip_->sheet) == clip_->sheetName;
}

std::vector<SheetArea> PasteCommand::writeExtent(const engine::GridBook &book) const
{
    const QRect block = pastedBlock();
    std::vector<SheetArea> out;
    // An empty or off-sheet block gives no extent, so approval tests nothing and check then
    // refuses the paste with its own message.
    if (block.isEmpty() || block.right() > engine::kMaxCols || block.bottom() > engine::kMaxRows)
        return out;
    out.push_back({sheet(), block});
    // The source of a moving cut gets cleared, so it joins the areas that protection, the array
    // test and the undo snapshot cover.
    if (movesSource(book))
        out.push_back({clip_->sheet, clip_->source});
    return out;
}

CommandResult PasteCommand::check(const engine::GridBook &book) const
{
    const QRect block = pastedBlock();
    if (block.isEmpty())
        return CommandResult::refused(Refusal::NothingToPaste, book.Row(), book.Col());
    // Cells that would land past the sheet's edge are not dropped quietly.
    if (block.right() > engine::kMaxCols || block.bottom() > engine::kMaxRows)
        return CommandResult::refused(Refusal::OffTheSheet, block.top(), block.left());
    return CommandResult::done();
}

void PasteCommand::process(engine::GridBook &book, const QRect &range)
{
    if (clip_)
        pasteClip(book, range.topLeft());
    else
        pasteText(book, range.topLeft());
}

void PasteCommand::pasteClip(engine::GridBook &book, const QPoint &at)
{
    engine::Workbook &wb = book.book();
    const int s = sheet();
    // This is the offset from the source's top-left cell to the paste point. A source at row 2,
    // column 3 pasted at row 10, column 1 gives dr 8 and dc -2.
    const int dr = at.y() - clip_->source.top(), dc = at.x() - clip_->source.left();
    const bool sameBook = clip_->book == book.BookIdentity();
    const QRect block = pastedBlock();
    // The target is cleared first: the clip holds only the cells that had something.
    wb.clearRange(s, block.top() - 1, block.left() - 1, block.bottom() - 1, block.right() - 1, true, valuesOnly_ ? false : true);

    // Formulas from another workbook travel as text, with its sheet names.
    engine::FormulaSyntax sourceSyntax;
    // Names resolve against the source workbook's sheet names kept in the clip. The lookup ignores
    // case, and an unknown name gives -1.
    sourceSyntax.sheetName = [names = clip_->sheetNames](int i) { return names.value(i); };
    sourceSyntax.sheetIndex = [names = clip_->sheetNames](QStringView n) {
        for (int i = 0; i < names.size(); ++i)
            if (QStringView(names[i]).compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    sourceSyntax.hostSheet = clip_->sheet;
    // Returns the code to store, or nothing. When it returns nothing, `text` is left holding the
    // shifted formula printed with the source's sheet names. In the same workbook the shifted code
    // is used as it is. Otherwise the text is parsed against this sheet and kept only if it parses
    // and prints back unchanged.
    auto formulaHere = [&](const engine::FormulaCode &code, QString &text) {
        engine::FormulaCode shifted = code;
        engine::shiftRelativeReferences(shifted, dr, dc);
        if (sameBook)
            return std::optional<engine::FormulaCode>(std::move(shifted));
        text = engine::printFormula(shifted, sourceSyntax);
        // A sheet the workbook lacks would read as #REF!: such a formula stays text.
        const engine::FormulaSyntax here = wb.syntaxFor(s);
        engine::ParsedFormula p = engine::parseFormula(text, here);
        if (!p.ok || engine::printFormula(p.code, here) != text)
            return std::optional<engine::FormulaCode>();
        return std::optional<engine::FormulaCode>(std::move(p.code));
    };

    for (const CellClip::Cell &cell : clip_->cells) {
        // cell.row and cell.col are zero-based offsets within the clip. Pasting at row 4, cell.row
        // 2 gives zero-based row 5.
        const int r = at.y() - 1 + cell.row, c = at.x() - 1 + cell.col;
        // In values-only mode a formula cell falls through to its stored value.
        const bool formula = cell.kind == StoredKind::Formula && cell.formula && !valuesOnly_;
        // The array's first cell carries arrayRows and arrayCols and writes the whole block. With
        // arrayRows 3 at row r, the block covers rows r to r+2.
        if (formula && cell.arrayRows > 0) {
            QString text;
            const auto code = formulaHere(*cell.formula, text);
            if (code) {
                const engine::RangeRef target{s, r, c, r + cell.arrayRows - 1, c + cell.arrayCols - 1};
                wb.setArrayFormula(target, engine::printFormula(*code, wb.syntaxFor(s)));
            } else {
                wb.setText(s, r, c, QStringLiteral("{=") + text + u'}');
            }
        } else if (formula && cell.arrayMember) {
            // Written with the block's first cell.
        } else if (formula) {
            QString text;
            if (auto code = formulaHere(*cell.formula, text))
                wb.setFormulaCode(s, r, c, std::move(*code));
            else
                wb.setText(s, r, c, u'=' + text); // kept as text rather than lost
        } else {
            const engine::Value &v = cell.value;
            switch (v.type) {
            case engine::Value::Type::Number: wb.setNumber(s, r, c, v.number); break;
            case engine::Value::Type::Text: wb.setText(s, r, c, v.text, cell.quoted); break;
            case engine::Value::Type::Logical: wb.setLogical(s, r, c, v.number != 0); break;
            case engine::Value::Type::Error: wb.setError(s, r, c, v.error); break;
            // Other value types write nothing, so the cell stays cleared.
            default: break;
            }
        }
        // The style is interned into this workbook's table, which gives a clip from another
        // workbook a valid id here.
        if (!valuesOnly_)
            wb.setStyleId(s, r, c, wb.styles().intern(cell.style));
    }

    if (movesSource(book)) {
        const QRect src = clip_->source;
        // On another sheet, or with no overlap, the whole source is cleared. Otherwise only the
        // source cells outside the block are cleared, so pasted cells that landed on the source
        // survive. Moving B2:C3 to C2 clears only B2 and B3.
        if (clip_->sheet != s || !src.intersects(block)) {
            wb.clearRange(clip_->sheet, src.top() - 1, src.left() - 1, src.bottom() - 1, src.right() - 1, true, true);
        } else {
            for (int r = src.top(); r <= src.bottom(); ++r)
                for (int c = src.left(); c <= src.right(); ++c)
                    if (!block.contains(c, r))
                        wb.clearRange(s, r - 1, c - 1, r - 1, c - 1, true, true);
        }
    }
}

void PasteCommand::pasteText(engine::GridBook &book, const QPoint &at)
{
    for (int i = 0; i < int(lines_.size()); ++i) {
        const QStringList &fields = lines_[std::size_t(i)];
        for (int j = 0; j < fields.size(); ++j) {
            // In values-only mode a field starting with "=" is stored as text. Every other field
            // is entered as if typed. The rows and columns here are one-based.
            if (valuesOnly_ && fields[j].startsWith(u'='))
                book.setCellTextAt(at.y() + i, at.x() + j, fields[j]);
            else
                book.setCellEntryAt(at.y() + i, at.x() + j, fields[j]);
        }
    }
}

void PasteCommand::postProcessing(engine::GridBook &book)
{
    if (movesSource(book))
        clip_->cut = false; // a cut moves its cells once; later pastes copy them
    const QRect block = pastedBlock();
    book.SelectRange(block.top(), block.left(), block.bottom(), block.right());
}

} // namespace orvane::spreadsheet
