#pragma once
// Find and Replace over the active workbook. The search walks the sheets
// from the current one (whole workbook) or the first selected range
// (selection), each sheet row by row and each row left to right up to its
// last used cell, from a kept position; the cell text is the formula (as
// typed) or the shown value. An empty find text never matches.
#include "RegionCommand.h"

#include <optional>

namespace orvane::spreadsheet {

struct SearchOptions {
    QString find;
    bool matchCase = false;
    bool inFormulas = false;   // "   Look in Formula"
    bool selectionOnly = false;
    QRect selection;           // one-based, for selectionOnly
};

namespace search {
QString noMoreText(const QString &find);
QString formulaFailedText();
QString notANumberText(const QString &text);
}

class WorkbookSearch {
public:
    // "Find": the next search starts at the first cell again.
    void restart() { sheet_ = -1; row_ = col_ = 1; }
    // The next cell holding the find text, selected alone on its sheet (the
    // sheet becomes the current one); nothing when there is none.
    std::optional<QPoint> findNext(engine::GridBook &book, const SearchOptions &options);
    int nextRow() const { return row_; }
    int nextCol() const { return col_; }

    // The text a cell is searched in.
    static QString cellText(const engine::GridBook &book, int row, int col, bool inFormulas);
    static bool contains(const QString &text, const SearchOptions &options);

private:
    int sheet_ = -1; // zero-based; -1: the book's current sheet
    int row_ = 1, col_ = 1;
};

// Replace on the active cell: the first occurrence of the find text, in any
// case, becomes the replacement; the cell keeps its kind (a formula stays a
// formula, a number must stay a number, a text stays text). A cell without
// the find text is left alone.
class ReplaceCellCommand final : public RegionCommand {
public:
    ReplaceCellCommand(QPoint cell, const SearchOptions &options, const QString &replacement);
    bool replaced() const { return replaced_; }

protected:
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    struct Change {
        enum { None, Formula, Number, Text } kind = None;
        QString text;
        double number = 0;
    };
    Change changeFor(const engine::GridBook &book, CommandResult *refusal) const;
    SearchOptions options_;
    QString replacement_;
    bool replaced_ = false;
};

// Replace All over the search's scope: in every cell holding the find text,
// each occurrence is replaced once, left to right, so a replacement that
// holds the find text is not searched again. Cells whose result cannot be
// written (a number no longer a number, a broken formula) are left alone
// and counted. One undoable step.
class ReplaceAllCommand final : public RegionCommand {
public:
    ReplaceAllCommand(const SearchOptions &options, const QString &replacement);
    int replacedCells() const { return replaced_; }
    int skippedCells() const { return skipped_; }

protected:
    bool needsCells() const override { return false; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    void process(engine::GridBook &, const QRect &) override {}
    void postProcessing(engine::GridBook &book) override;

private:
    SearchOptions options_;
    QString replacement_;
    mutable std::vector<std::tuple<int, int, int>> cells_; // sheet, row, col (zero-based)
    int replaced_ = 0, skipped_ = 0;
};

// Each occurrence replaced once, left to right; case as the options say.
QString replaceEach(const QString &text, const SearchOptions &options, const QString &replacement);

} // namespace orvane::spreadsheet
