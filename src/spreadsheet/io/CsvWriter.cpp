/*
 * Writes a sheet's cells as CSV lines. writeCsvLines builds each row as a QString, encodes it and
 * feeds it to a ChunkedWriter. writeCsvFile runs that through writeFileAtomically, and CsvRun
 * carries the formula and encoding flags out of the lambda. When a character cannot be encoded,
 * the whole write is cancelled and run again in UTF-8.
 */
#include "CsvWriter.h"

#include "AtomicFileWrite.h"
#include "GridBook.h"
#include "TabTextFile.h"
#include "Workbook.h"

namespace orvane::sheetfiles {

// Quotes only when needed: say "hi", ok becomes "say ""hi"", ok", with each quote doubled.
QString csvField(const QString &text)
{
    bool needsQuotes = false;
    for (QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            needsQuotes = true;
            break;
        }
    if (!needsQuotes) return text;
    QString out;
    out.reserve(text.size() + 8);
    out += u'"';
    for (QChar c : text) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

namespace {

struct CsvRun {
    bool formulas = false;     // the sheet held a formula
    bool unencodable = false;  // a character did not fit the encoding
};

bool writeCsvLines(const engine::Workbook &book, int sheet, QIODevice &out, TextEncoding encoding, CsvRun &run)
{
    const engine::SheetCells &cells = book.sheet(sheet).cells;
    ChunkedWriter w(out);
    // The byte order mark for the encoding goes out before the first row.
    w.append(QByteArrayView(byteOrderMark(encoding)));
    QString line;
    QByteArray bytes;
    const int lastRow = cells.lastRow();
    // Every row up to the last one gives a line, so empty rows become bare CR LF lines.
    for (int r = 0; r <= lastRow; ++r) {
        line.clear();
        const int lastCol = cells.lastUsedColumnOfRow(r);
        for (int c = 0; c <= lastCol; ++c) {
            // A comma precedes each column after the first even when its cell is missing, so cells
            // in A and C give "a,,c".
            if (c > 0) line += u',';
            const engine::CellRecord *rec = cells.find(r, c);
            if (!rec) continue;
            if (rec->kind == engine::StoredKind::Formula) run.formulas = true;
            line += csvField(engine::valueText(book, sheet, r, c));
        }
        line += QLatin1String("\r\n");
        // Returning false makes writeFileAtomically cancel, so no partly encoded file replaces the
        // target.
        if (!encodeText(line, encoding, bytes)) {
            run.unencodable = true;
            return false;
        }
        w.append(QByteArrayView(bytes));
        if (w.failed()) return false;
    }
    // Writes what is left in the buffer; its result is the whole write's success.
    return w.flush();
}

} // namespace

WriteOutcome writeCsvFile(const engine::Workbook &book, int sheet, const QString &path)
{
    TextEncoding encoding = rememberedEncoding(book);
    CsvRun run;
    WriteOutcome out = writeFileAtomically(path, [&](QIODevice &dev) { return writeCsvLines(book, sheet, dev, encoding, run); });
    QStringList notices;
    if (run.unencodable) {
        // Nothing was written; the text goes out as UTF-8 rather than lose characters.
        encoding = TextEncoding::Utf8;
        run = CsvRun();
        out = writeFileAtomically(path, [&](QIODevice &dev) { return writeCsvLines(book, sheet, dev, encoding, run); });
        notices << kSavedAsUtf8;
    }
    // A failed write returns its error without notices.
    if (!out.ok()) return out;
    // The formula notice comes before the UTF-8 one.
    if (run.formulas) notices.prepend(kFormulasSavedAsValues);
    out.notice = notices.join(u'\n');
    return out;
}

WriteOutcome writeCsvFile(const engine::GridBook &grid, const QString &path)
{
    return writeCsvFile(grid.book(), grid.Sheet() - 1, path);
}

// Writes straight to the device, with no temporary file and no UTF-8 retry; an unencodable
// character makes it return false.
bool writeCsv(const engine::GridBook &grid, QIODevice &out)
{
    CsvRun run;
    return writeCsvLines(grid.book(), grid.Sheet() - 1, out, rememberedEncoding(grid.book()), run);
}

} // namespace orvane::sheetfiles
