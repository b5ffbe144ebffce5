/*
 * Reads and writes one sheet as tab-separated text. Writing walks each row up to its own last used
 * column. Each cell gives either its entry as typed or valueText's rendering, fields that need it
 * are quoted, and rows are joined with CR LF before the result is encoded as UTF-8. Reading
 * decodes the bytes with decodeText and splits them with a small quote-aware state machine,
 * entering each field through the workbook while automatic recalculation is off. "{=...}" fields
 * are gathered and rebuilt into array blocks at the end, and then the calculation mode is restored
 * and the whole book recalculated.
 */
#include "TabTextFile.h"
#include "Windows1252.h"

#include "Workbook.h"

#include <QStringDecoder>
#include <map>

namespace orvane::engine {

namespace {
// Quotes only when a field holds a tab, a line break or a double quote, the characters readTabText
// treats as structure; for example a"b becomes "a""b".
QString quoteField(const QString &f)
{
    if (!f.contains(u'\t') && !f.contains(u'\n') && !f.contains(u'\r') && !f.contains(u'"'))
        return f;
    QString q = f;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}
} // namespace

// A byte-order mark decides first and is dropped from the text. Without one, a UTF-8 decode is
// tried, and any invalid sequence sends the whole input to Windows-1252, so one file is never read
// with two encodings.
QString decodeText(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder dec(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return dec.decode(data.mid(2));
    }
    // With the Stateless flag, a multi-byte sequence cut off at the end of the data counts as an
    // error instead of being held back for a later call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString s = utf8.decode(data);
    if (!utf8.hasError())
        return s;
    // Windows-1252, one byte to one character.
    return Windows1252::decode(data);
}

// Missing or Empty cells give an empty string. Only in the General format does a stored number, or
// a formula whose result is a number, bypass displayText; text, logical and error values, and
// every other format, go through displayText.
QString valueText(const Workbook &book, int sheet, int row, int col)
{
    const CellRecord *rec = book.sheet(sheet).cells.find(row, col);
    if (!rec || rec->kind == StoredKind::Empty)
        return QString();
    const QString &format = book.styles().style(rec->style).numberFormat;
    if (format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        double number = 0;
        bool isNumber = false;
        if (rec->kind == StoredKind::Number) {
            number = rec->number;
            isNumber = true;
        } else if (rec->kind == StoredKind::Formula) {
            const Value v = book.cellValue(sheet, row, col);
            isNumber = v.isNumber();
            number = v.number;
        }
        if (isNumber) {
            // For example 0.1+0.2 prints as 0.3, and 1e20 prints as 1e+20, which is then raised to
            // 1E+20.
            QString t = QString::number(number, 'g', 15);
            if (t.contains(u'e'))
                t = t.toUpper();
            return t;
        }
    }
    return book.displayText(sheet, row, col);
}

QByteArray writeTabText(const Workbook &book, int sheet, bool valuesOnly)
{
    const SheetCells &cells = book.sheet(sheet).cells;
    const int lastRow = cells.lastRow();
    QString out;
    // Every row from 0 to lastRow ends with CR LF, blank rows included, so row positions survive
    // reading the file back.
    for (int r = 0; r <= lastRow; ++r) {
        const int lastCol = cells.lastUsedColumnOfRow(r);
        for (int c = 0; c <= lastCol; ++c) {
            if (c) out += u'\t';
            out += quoteField(valuesOnly ? valueText(book, sheet, r, c) : book.entryText(sheet, r, c));
        }
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

namespace {

// Joins neighbouring cells that hold the same array formula into the block
// it covers: from each top-left cell, as far right as the text repeats,
// then down while whole rows of that width repeat it. A formula that no
// longer parses is kept as text.
void restoreArrayBlocks(Workbook &book, int sheet, std::map<std::pair<int, int>, QString> &cells)
{
    // The map orders keys by row, then column, so begin() is always the topmost-leftmost unclaimed
    // cell. Every cell of a block is erased before the next turn, so the loop ends once each entry
    // has joined some block.
    while (!cells.empty()) {
        const auto [r, c] = cells.begin()->first;
        const QString text = cells.begin()->second;
        auto same = [&](int rr, int cc) {
            auto it = cells.find({rr, cc});
            return it != cells.end() && it->second == text;
        };
        // For example, if (0,0), (0,1), (1,0), (1,1) and (1,2) all hold X, the width grows to
        // column 1 and row 1 matches across columns 0–1, giving a 2x2 block; (1,2) is left to form
        // its own 1x1 block.
        int c2 = c;
        while (same(r, c2 + 1))
            ++c2;
        int r2 = r;
        while (true) {
            bool whole = true;
            for (int cc = c; cc <= c2 && whole; ++cc)
                whole = same(r2 + 1, cc);
            if (!whole)
                break;
            ++r2;
        }
        for (int rr = r; rr <= r2; ++rr)
            for (int cc = c; cc <= c2; ++cc)
                cells.erase({rr, cc});
        // When the block refuses the formula, each of its cells gets the "{=...}" text back, so
        // nothing read is lost.
        if (!book.setArrayFormula(RangeRef{sheet, r, c, r2, c2}, text).ok())
            for (int rr = r; rr <= r2; ++rr)
                for (int cc = c; cc <= c2; ++cc)
                    book.setText(sheet, rr, cc, QStringLiteral("{=") + text + u'}');
    }
}

} // namespace

EngineStatus readTabText(const QByteArray &data, Workbook &book, int sheet)
{
    const QString text = decodeText(data);
    // Automatic calculation stays off while cells are filled one by one; it is restored and run
    // once at the end.
    const bool wasAuto = book.autoCalc();
    book.setAutoCalc(false);
    int row = 0, col = 0;
    QString field;
    bool quoted = false, fieldStarted = false;
    // Array formulas come as "{=...}" in every cell of their block.
    std::map<std::pair<int, int>, QString> arrayCells;
    // Runs at each tab, at each line end and at the end of input. A "{=...}" field longer than
    // three characters is held back without its braces and equals sign, so "{=A1}" is kept as A1.
    // Fields beyond the sheet's limits are dropped but still cleared. Empty fields leave their
    // cells untouched.
    auto flush = [&]() {
        if (field.size() > 3 && field.startsWith(QLatin1String("{=")) && field.endsWith(u'}') && row < kMaxRows
            && col < kMaxCols) {
            arrayCells[{row, col}] = field.mid(2, field.size() - 3);
            field.clear();
            fieldStarted = false;
            return;
        }
        if (!field.isEmpty() && row < kMaxRows && col < kMaxCols) {
            // A formula that no longer parses is kept as text rather than lost.
            if (!book.setEntry(sheet, row, col, field).ok())
                book.setText(sheet, row, col, field);
        }
        field.clear();
        fieldStarted = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Inside quotes, tabs and line breaks are literal and a doubled quote stands for one. A
        // single quote ends the quoting, but the field goes on to the next tab or line end, so
        // "ab"c reads as abc.
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') { field += u'"'; ++i; }
                else quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only as the first character of a field; anywhere else it is kept
        // as an ordinary character.
        if (c == u'"' && !fieldStarted) { quoted = true; fieldStarted = true; continue; }
        if (c == u'\t') { flush(); ++col; continue; }
        if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end; a lone CR or LF also ends a row.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            flush();
            ++row;
            col = 0;
            continue;
        }
        field += c;
        fieldStarted = true;
    }
    // Stores the last field when the input does not end with a line break.
    flush();
    restoreArrayBlocks(book, sheet, arrayCells);
    book.setAutoCalc(wasAuto);
    book.recalcAll();
    // The rows that fit stay in the sheet and have been recalculated even when this failure is
    // returned.
    if (row > kMaxRows)
        return EngineStatus::failure(QStringLiteral("The text file has more rows than a sheet can hold; the rest was not read."));
    return EngineStatus::success();
}

} // namespace orvane::engine
