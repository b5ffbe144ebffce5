#pragma once
// The cells a Copy or Cut takes: entries, formulas (array formulas as a
// whole), formats, and the shown text that goes to the system clipboard as
// tab-separated lines and an HTML table. The window puts the text on the
// system clipboard and hands the clip to a paste when the clipboard still
// holds that text; nothing here touches the system clipboard.
#include "CellValue.h"
#include "CellStyle.h"
#include "FormulaCode.h"
#include "SheetCells.h"

#include <QRect>
#include <QStringList>
#include <memory>
#include <vector>

namespace orvane::engine {
class GridBook;
}

namespace orvane::spreadsheet {

struct CellClip {
    struct Cell {
        int row = 0, col = 0;                 // from the clip's top-left, zero-based
        engine::StoredKind kind = engine::StoredKind::Empty;
        engine::Value value;                  // formulas: the value shown when copied
        bool quoted = false;
        std::shared_ptr<const engine::FormulaCode> formula;
        int arrayRows = 0, arrayCols = 0;     // > 0 in the first cell of an array formula
        bool arrayMember = false;             // another cell of an array formula
        engine::CellStyle style;
    };

    quintptr book = 0;        // the workbook copied from (GridBook::BookIdentity)
    int sheet = 0;            // zero-based
    QString sheetName;
    QStringList sheetNames;   // all sheets of that workbook, for references pasted elsewhere
    QRect source;             // one-based
    std::vector<Cell> cells;
    QString text, html;
    bool cut = false;         // the source is cleared when the clip is pasted, once

    int rows() const { return source.height(); }
    int cols() const { return source.width(); }
};

// Whole rows or columns are taken as far as the sheet is in use.
std::shared_ptr<CellClip> copyCells(const engine::GridBook &book, const QRect &range, bool cut);


} // namespace orvane::spreadsheet
