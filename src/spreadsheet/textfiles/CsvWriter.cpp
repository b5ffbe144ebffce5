/*
 * Writes a sheet as CSV text, line by line, into a device or a file. csvField decides the quoting
 * of one cell text. writeCsv walks the rows through a ChunkedWriter, and writeCsvFile hands
 * writeCsv to writeFileAtomically as the code that fills the file.
 */
#include "CsvWriter.h"

#include "AtomicFileWrite.h"
#include "GridBook.h"

namespace orvane::sheetfiles {

QString csvField(const QString &text)
{
    bool needsQuotes = false;
    for (QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            needsQuotes = true;
            break;
        }
    // An empty text has no special character, so it is returned as is and gives an empty field.
    if (!needsQuotes) return text;
    QString out;
    out.reserve(text.size() + 8);
    out += u'"';
    for (QChar c : text) {
        // A quote is doubled, so a"b becomes "a""b" once the outer quotes are added.
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

bool writeCsv(const engine::GridBook &grid, QIODevice &out)
{
    ChunkedWriter w(out);
    QString line;
    const int lastRow = grid.LastRow();
    for (int r = 1; r <= lastRow; ++r) {
        line.clear();
        // A row with no used column still gives a line, holding only CR LF.
        const int lastCol = grid.LastUsedColumnOfRow(r);
        for (int c = 1; c <= lastCol; ++c) {
            if (c > 1) line += u',';
            line += csvField(grid.CellTextAt(r, c));
        }
        line += QLatin1String("\r\n");
        w.append(line);
        // Writing stops at the first line the writer reports as failed, and the rows after it are
        // not formatted.
        if (w.failed()) return false;
    }
    return w.flush();
}

WriteOutcome writeCsvFile(const engine::GridBook &grid, const QString &path)
{
    // The atomic write gets the stream writer as its callback and passes along the callback's
    // result.
    return writeFileAtomically(path, [&](QIODevice &out) { return writeCsv(grid, out); });
}

} // namespace orvane::sheetfiles
