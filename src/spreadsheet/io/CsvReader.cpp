#include "CsvReader.h"

#include "GridBook.h"
#include "TextSource.h"
#include "Workbook.h"
#include "WorkbookSink.h"

#include <cstring>
#include <new>

namespace orvane::sheetfiles {

namespace {

class CsvParser {
public:
    CsvParser(const TextSource &source, WorkbookSink &sink, const TextFileLimits &limits)
        : src_(source), text_(source.text()), sink_(sink), limits_(limits)
    {
    }

    ReadLosses run()
    {
        const char *p = text_.data();
        const qsizetype n = text_.size();
        qsizetype pos = 0;
        while (pos < n) {
            ++line_;
            int col = 1;
            for (;;) {
                pos = field(p, n, pos, col);
                if (pos < n && p[pos] == ',') {
                    ++pos;
                    ++col;
                    continue;
                }
                // End of line: CR LF, LF, CR, or the end of the file.
                if (pos < n && p[pos] == '\r') {
                    ++pos;
                    if (pos < n && p[pos] == '\n') ++pos;
                } else if (pos < n && p[pos] == '\n') {
                    ++pos;
                }
                break;
            }
            if (row_ > limits_.maxRows) ++losses_.rowsPastLastRow;
            ++row_;
        }
        return losses_;
    }

private:
    const TextSource &src_;
    QByteArrayView text_;
    WorkbookSink &sink_;
    const TextFileLimits &limits_;
    ReadLosses losses_;
    qint64 row_ = 1, line_ = 0;
    bool quotesLiteral_ = false; // set once a quoted field was never closed
    QByteArray unquoted_;

    static qsizetype plainEnd(const char *p, qsizetype n, qsizetype pos)
    {
        while (pos < n) {
            const char c = p[pos];
            if (c == ',' || c == '\r' || c == '\n') break;
            ++pos;
        }
        return pos;
    }

    // Parses the field at `pos`, stores it and returns the position after it.
    qsizetype field(const char *p, qsizetype n, qsizetype pos, int col)
    {
        if (!quotesLiteral_ && pos < n && p[pos] == '"') {
            const qsizetype end = quoted(p, n, pos);
            if (end >= 0) {
                store(col, QByteArrayView(unquoted_));
                return end;
            }
            // Never closed: the quote was an ordinary character after all.
            quotesLiteral_ = true;
            losses_.unclosedQuoteLine = line_;
        }
        const qsizetype end = plainEnd(p, n, pos);
        store(col, QByteArrayView(p + pos, end - pos));
        return end;
    }

    // Unquotes the field whose opening quote is at `pos` into unquoted_; text
    // after the closing quote up to the field's end is kept as it stands.
    // Returns the position after the field, or -1 when no quote closes it.
    qsizetype quoted(const char *p, qsizetype n, qsizetype pos)
    {
        unquoted_.clear();
        // Far more than a cell holds is never kept; the field is still walked to its end.
        const qsizetype keep = qsizetype(limits_.maxCellChars) * 3 + 4;
        qsizetype i = pos + 1;
        const qint64 startLine = line_;
        qint64 lineBreaks = 0;
        for (;;) {
            const void *q = std::memchr(p + i, '"', std::size_t(n - i));
            if (!q) {
                line_ = startLine;
                return -1;
            }
            const qsizetype at = static_cast<const char *>(q) - p;
            lineBreaks += countLineBreaks(p + i, at - i);
            appendKept(p + i, at - i, keep);
            if (at + 1 < n && p[at + 1] == '"') {
                appendKept("\"", 1, keep);
                i = at + 2;
                continue;
            }
            i = at + 1;
            break;
        }
        const qsizetype end = plainEnd(p, n, i);
        appendKept(p + i, end - i, keep);
        line_ = startLine + lineBreaks;
        return end;
    }

    void appendKept(const char *s, qsizetype len, qsizetype keep)
    {
        const qsizetype room = keep - unquoted_.size();
        if (room > 0) unquoted_.append(s, std::min(len, room));
    }

    static qint64 countLineBreaks(const char *s, qsizetype len)
    {
        qint64 count = 0;
        for (qsizetype i = 0; i < len; ++i)
            if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= len || s[i + 1] != '\n'))) ++count;
        return count;
    }

    void store(int col, QByteArrayView bytes)
    {
        if (row_ > limits_.maxRows) return;
        if (col > limits_.maxColumns) {
            ++losses_.fieldsPastLastColumn;
            return;
        }
        if (bytes.isEmpty()) return; // an empty entry in an empty workbook leaves the cell empty
        sink_.entry(int(row_) - 1, col - 1, bytes, [&] {
            bool cut = false;
            QString entry = src_.decode(bytes, limits_.maxCellChars, cut);
            if (cut) ++losses_.textsCut;
            return entry;
        });
    }
};

} // namespace

static ReadOutcome readCsv(engine::Workbook &book, int sheet, const TextSource &source, const TextFileLimits &limits)
{
    ReadOutcome out;
    if (!source.error().isEmpty()) {
        out.error = source.error();
        return out;
    }
    out.encoding = source.encoding();
    const bool autoCalc = book.autoCalc();
    book.setAutoCalc(false); // formulas are worked out once, after every cell is in
    try {
        WorkbookSink sink(book, sheet);
        CsvParser parser(source, sink, limits);
        out.losses = parser.run();
    } catch (const std::bad_alloc &) {
        out.error = QStringLiteral("There is not enough memory to open the file.");
        out.losses = {};
        book.reset();
    }
    book.setAutoCalc(autoCalc);
    book.recalcAll();
    rememberEncoding(book, out.encoding);
    out.dropped = out.losses.messages(limits);
    return out;
}

ReadOutcome readCsvFile(engine::Workbook &book, const QString &path, const TextFileLimits &limits)
{
    return readCsv(book, 0, TextSource::fromFile(path), limits);
}

ReadOutcome readCsvFile(engine::GridBook &grid, const QString &path, const TextFileLimits &limits)
{
    return readCsv(grid.book(), grid.Sheet() - 1, TextSource::fromFile(path), limits);
}

ReadOutcome readCsvBytes(engine::GridBook &grid, const QByteArray &data, const TextFileLimits &limits)
{
    return readCsv(grid.book(), grid.Sheet() - 1, TextSource::fromBytes(data), limits);
}

} // namespace orvane::sheetfiles
