/*
 * Copies a selection into a CellClip. The range is first clamped to the used part of the sheet.
 * Each stored cell is then recorded with its kind, value, style and formula, placed relative to
 * the clip's corner. Finally the shown text of every cell, stored or not, is gathered into
 * tab-separated lines and an HTML table.
 */
#include "CellClip.h"

#include "FormulaParser.h"
#include "GridBook.h"

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;

std::shared_ptr<CellClip> copyCells(const engine::GridBook &grid, const QRect &selected, bool cut)
{
    QRect range = selected.normalized();
    // Clamping never goes above the range's first row or column. A whole column A with 20 rows in
    // use becomes A1:A20, and a range wholly below the used rows keeps just its top row.
    range.setBottom(std::min(range.bottom(), std::max(range.top(), grid.LastRow())));
    range.setRight(std::min(range.right(), std::max(range.left(), grid.LastCol())));
    const engine::Workbook &wb = grid.book();
    const int s = grid.Sheet() - 1;
    auto clip = std::make_shared<CellClip>();
    clip->book = grid.BookIdentity();
    clip->sheet = s;
    clip->sheetName = wb.sheetName(s);
    for (int i = 0; i < wb.sheetCount(); ++i)
        clip->sheetNames << wb.sheetName(i);
    clip->source = range;
    clip->cut = cut;
    // Only cells with a record are visited, so empty cells are left out of `cells`; r and c arrive
    // zero-based, hence the minus one on the range.
    wb.sheet(s).cells.forEach(range.top() - 1, range.left() - 1, range.bottom() - 1, range.right() - 1,
                              [&](int r, int c, const engine::CellRecord &rec) {
        CellClip::Cell cell;
        cell.row = r - (range.top() - 1);
        cell.col = c - (range.left() - 1);
        cell.kind = rec.kind;
        cell.style = wb.styles().style(rec.style);
        cell.value = wb.cellValue(s, r, c);
        cell.quoted = rec.flags & engine::FlagQuotedText;
        if (rec.kind == engine::StoredKind::Formula) {
            if (const engine::FormulaCode *code = wb.formulaCode(s, r, c))
                cell.formula = std::make_shared<const engine::FormulaCode>(*code);
            engine::RangeRef block;
            if (wb.arrayFormulaBlock(s, r, c, block)) {
                // An array formula travels as a formula only when its whole block lies inside the
                // range. Its top-left cell then carries the block's size, and the block's other
                // cells are marked as members.
                const bool whole = range.top() - 1 <= block.r1 && range.bottom() - 1 >= block.r2
                                   && range.left() - 1 <= block.c1 && range.right() - 1 >= block.c2;
                if (!whole) {
                    cell.formula.reset(); // part of an array formula travels as its values
                } else if (block.r1 == r && block.c1 == c) {
                    cell.arrayRows = block.rows();
                    cell.arrayCols = block.cols();
                } else {
                    cell.arrayMember = true;
                }
            }
        }
        clip->cells.push_back(std::move(cell));
    });

    QString text, html = QStringLiteral("<table>");
    for (int r = range.top(); r <= range.bottom(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = range.left(); c <= range.right(); ++c) {
            const QString shown = grid.CellTextAt(r, c);
            if (c > range.left())
                text += u'\t';
            text += shown;
            html += QStringLiteral("<td>") + shown.toHtmlEscaped() + QStringLiteral("</td>");
        }
        // Every row, the last one included, ends in CR LF.
        text += QStringLiteral("\r\n");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    clip->text = text;
    clip->html = html;
    return clip;
}

} // namespace orvane::spreadsheet
