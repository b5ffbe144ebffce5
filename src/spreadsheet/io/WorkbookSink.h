#pragma once
// Where the text readers put cells: one sheet of an engine Workbook, filled
// from empty, cell by cell, as entries a user would type. Numbers written
// plainly ("-12.5", "3e4") are read straight from the bytes; any other
// field is decoded and parsed as a typed entry once, and what it became is
// remembered, so a text repeated down a column is parsed and interned once.
// Formulas are worked out once, by the reader, after every cell is in.
#include "SheetCells.h"

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string_view>

namespace orvane::engine { class Workbook; }

namespace orvane::sheetfiles {

class WorkbookSink {
public:
    // `decode` turns a field's bytes into its text (the file's encoding).
    explicit WorkbookSink(engine::Workbook &book, int sheet = 0);
    ~WorkbookSink();
    WorkbookSink(const WorkbookSink &) = delete;
    WorkbookSink &operator=(const WorkbookSink &) = delete;

    // Zero-based row and column. `decode` is called only when the bytes are
    // not a plain number already seen or read directly.
    template <typename Decode> void entry(int row, int col, QByteArrayView bytes, Decode &&decode)
    {
        if (number(row, col, bytes) || remembered(row, col, bytes))
            return;
        typed(row, col, bytes, decode());
    }
    // What a user would type, decoded already: a formula that does not
    // parse is kept as its text rather than lost.
    void entryText(int row, int col, const QString &entry);
    // A plain number: optional minus, digits with at most one point, an
    // optional exponent. False when the bytes are anything else.
    static bool plainNumber(QByteArrayView bytes, double &out);

private:
    bool number(int row, int col, QByteArrayView bytes);
    bool remembered(int row, int col, QByteArrayView bytes);
    void typed(int row, int col, QByteArrayView bytes, const QString &entry);

    engine::Workbook &book_;
    int sheet_;
    engine::SheetCells &cells_;
    struct Memory;
    std::unique_ptr<Memory> memory_;
};

} // namespace orvane::sheetfiles
