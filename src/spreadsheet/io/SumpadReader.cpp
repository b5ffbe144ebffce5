/*
 * Parses Sumpad text into sheet 0 of a workbook, turning each record into an entry, a cell style
 * and its column's width. readSumpad turns automatic calculation off while SumpadParser::run walks
 * the text, then restores it and recalculates once. run cuts lines with lineAt and joins lines
 * when content holding line breaks left a record short of fields. cell starts each style from the
 * cell's own and the previous cell's look (previous_) and refits a row whose font grows; losses
 * gather in ReadLosses.
 */
#include "SumpadReader.h"

#include "CellFit.h"
#include "GridBook.h"  // the alignment names
#include "SumpadFields.h"
#include "TextSource.h"
#include "Workbook.h"
#include "WorkbookSink.h"

#include <algorithm>
#include <new>

namespace orvane::sheetfiles {

namespace {

using engine::CellStyle;
using engine::Workbook;

// Widths beyond this many pixels are taken as this many, so a damaged file
// cannot make a column wider than any screen.
constexpr int kMaxColumnPixels = 4000;
constexpr int kDefaultColumnPixels = 80;
// An empty size field counts as 14 pixels, which reads as 10 points; each new row's tallest size
// also starts here.
constexpr int kDefaultSizePixels = 14;
constexpr int kMaxFontPoints = 409;

struct Line {
    qsizetype begin = 0, end = 0, next = 0; // `next`: after the line break
};

// A line ends at CR, LF or CRLF, and CR followed by LF is consumed as one break, so "a\r\nb" gives
// the line "a" with `next` at 3, while "\n\r" makes two breaks.
Line lineAt(QByteArrayView text, qsizetype pos)
{
    Line l;
    l.begin = pos;
    const char *p = text.data();
    const qsizetype n = text.size();
    while (pos < n && p[pos] != '\r' && p[pos] != '\n') ++pos;
    l.end = pos;
    if (pos < n && p[pos] == '\r') ++pos;
    if (pos < n && p[pos] == '\n' && (pos == l.end || p[pos - 1] == '\r')) ++pos;
    l.next = pos;
    return l;
}

// True when the text splits into eleven fields and its first field is a cell reference; it both
// accepts a single-line record and stops a multi-line one.
bool complete(QByteArrayView record)
{
    const auto f = splitSumpadLine(record);
    return f && parseSumpadReference((*f)[0]);
}

class SumpadParser {
public:
    SumpadParser(const TextSource &source, Workbook &book, const TextFileLimits &limits)
        : src_(source), text_(source.text()), book_(book), sink_(book, kSheet), limits_(limits),
          previous_(book.cellStyle(kSheet, 0, 0))
    {
    }

    ReadLosses run()
    {
        const qsizetype n = text_.size();
        // Content holding line breaks may carry a record over this much text at most.
        const qsizetype maxRecord = qsizetype(limits_.maxCellChars) * 3 + 65536;
        qsizetype pos = 0;
        while (pos < n) {
            const Line l = lineAt(text_, pos);
            ++lineNo_;
            const QByteArrayView first = text_.sliced(l.begin, l.end - l.begin);
            pos = l.next;
            if (first.isEmpty()) continue;
            if (complete(first)) {
                cell(first);
                continue;
            }
            // Content holding line breaks goes on over the next lines until
            // the record has all its fields, but never over a line that is a
            // cell of its own.
            const qint64 startLine = lineNo_;
            const qsizetype bar = first.indexOf('|');
            bool found = false;
            qsizetype end = l.end;
            // Only a line whose text before its first bar is a reference is continued; its bars
            // are counted so the record ends once ten bars, eleven fields, have been seen.
            if (bar > 0 && parseSumpadReference(first.first(bar))) {
                qsizetype bars = first.count('|');
                while (pos < n && end - l.begin < maxRecord) {
                    const Line more = lineAt(text_, pos);
                    const QByteArrayView next = text_.sliced(more.begin, more.end - more.begin);
                    // A complete following line is left unread here and becomes its own cell on
                    // the next turn of the outer loop.
                    if (complete(next)) break;
                    ++lineNo_;
                    end = more.end;
                    pos = more.next;
                    bars += next.count('|');
                    if (bars >= kSumpadFields - 1) {
                        found = true;
                        break;
                    }
                }
            }
            if (found) {
                cell(text_.sliced(l.begin, end - l.begin));
            } else {
                // Every line from the unfinished record's first up to the last one joined is
                // counted, and the number of the first such line is kept only once.
                if (!losses_.linesNotUnderstood) losses_.firstLineNotUnderstood = startLine;
                losses_.linesNotUnderstood += lineNo_ - startLine + 1;
            }
        }
        return losses_;
    }

private:
    const TextSource &src_;
    QByteArrayView text_;
    static constexpr int kSheet = 0;
    Workbook &book_;
    WorkbookSink sink_;
    const TextFileLimits &limits_;
    CellStyle previous_; // the look of the cell read before, where a cell's look starts from
    ReadLosses losses_;
    qint64 lineNo_ = 0;
    int highestRow_ = -1;
    int tallest_ = 0; // largest pixel size met in the current row

    QString field(QByteArrayView bytes, int maxChars, bool countCut = false)
    {
        bool cut = false;
        QString s = src_.decode(bytes, maxChars, cut);
        if (cut && countCut) ++losses_.textsCut;
        return s;
    }

    void cell(QByteArrayView record)
    {
        // run passes only records that split into eleven fields and start with a reference, so
        // both results hold values here.
        const auto f = *splitSumpadLine(record);
        const SumpadCellRef ref = *parseSumpadReference(f[0]);
        if (ref.row > limits_.maxRows) {
            ++losses_.rowsPastLastRow;
            return;
        }
        const int row = int(ref.row) - 1, col = ref.col - 1;
        sink_.entryText(row, col, field(f[1], limits_.maxCellChars, true));

        // The cell keeps its own number format, borders and protection; the
        // look the line does not give comes from the cell read before.
        CellStyle style = book_.cellStyle(kSheet, row, col);
        QString name = field(f[2], 255);
        // Surrounding quotes of either kind are stripped, so "'Times New Roman'" becomes Times New
        // Roman; an empty name means Arial, which the writer leaves empty.
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
            (name.back() == u'"' || name.back() == u'\''))
            name = name.mid(1, name.size() - 2);
        style.fontName = name.isEmpty() ? QStringLiteral("Arial") : name;
        style.bold = f[3] == "bold";
        style.italic = f[4] == "italic";
        style.underline = f[5] == "underline";
        style.strikeout = previous_.strikeout;
        style.outline = previous_.outline;
        style.shadow = previous_.shadow;

        const QString sizeText = field(f[6], 64);
        const std::optional<int> sizePx = sizeText.isEmpty() ? std::optional<int>(kDefaultSizePixels)
                                                             : parseSumpadPixels(sizeText);
        // An unreadable size becomes 0, which the pixel table turns into 14 points; 16px gives 12
        // points and so 240 twips.
        const int points = sumpadPointsForPixels(sizePx.value_or(0));
        if (points > 0) style.fontTwips = std::min(points, kMaxFontPoints) * 20;

        // Black, or no colour text, writes the cell's colour as black rather
        // than keeping the colour of the cell read before it.
        const std::optional<QRgb> colour = parseSumpadColour(field(f[8], 64));
        style.fontColour = colour && (*colour & 0xFFFFFF) != 0 ? book_.nearestPaletteEntry(*colour) : 0;

        using H = engine::HorizontalAlignment;
        const QByteArrayView a = f[7];
        style.hAlign = previous_.hAlign;
        // Empty and "right" mean right-aligned, which is what the writer puts out for General and
        // Right; any other word keeps the previous cell's alignment.
        if (a.isEmpty() || a == "right") style.hAlign = int(H::Right);
        else if (a == "left") style.hAlign = int(H::Left);
        else if (a == "center") style.hAlign = int(H::Centre);
        style.wrap = previous_.wrap;
        style.vAlign = previous_.vAlign;
        style.orientation = previous_.orientation;

        const std::optional<QRgb> fill = parseSumpadColour(field(f[9], 64));
        // White, or no colour text, means no fill, just as the writer leaves the field empty for
        // unfilled cells.
        const bool filled = fill && (*fill & 0xFFFFFF) != 0xFFFFFF;
        style.fillPattern = filled ? 1 : 0;
        style.fillFg = filled ? book_.nearestPaletteEntry(*fill) : 0;
        style.fillBg = filled ? book_.nearestPaletteEntry(qRgb(0, 0, 0)) : 0;
        book_.setCellStyle(kSheet, row, col, style);
        previous_ = style;

        // A width in the file's pixels is 12 twips.
        const std::optional<int> width = parseSumpadPixels(field(f[10], 64));
        // "100px" sets 1200 twips; 5000px is cut to 4000 pixels, 48000 twips.
        book_.setColTwips(kSheet, col, std::min(width.value_or(kDefaultColumnPixels), kMaxColumnPixels) * 12);

        // A new highest row restarts the tallest size at the default, so a row is refitted only
        // when a cell's font is larger than the default and every cell before it in that row.
        if (row > highestRow_) {
            highestRow_ = row;
            tallest_ = kDefaultSizePixels;
        }
        const int px = sizePx.value_or(kDefaultSizePixels);
        if (px > tallest_) {
            tallest_ = px;
            engine::fitRowHeights(book_, kSheet, row, col, row, col, false);
        }
    }
};

ReadOutcome readSumpad(Workbook &book, const TextSource &source, const TextFileLimits &limits)
{
    ReadOutcome out;
    if (!source.error().isEmpty()) {
        out.error = source.error();
        return out;
    }
    out.encoding = source.encoding();
    const bool autoCalc = book.autoCalc();
    book.setAutoCalc(false);
    try {
        SumpadParser parser(source, book, limits);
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

} // namespace

ReadOutcome readSumpadFile(Workbook &book, const QString &path, const TextFileLimits &limits)
{
    return readSumpad(book, TextSource::fromFile(path), limits);
}

ReadOutcome readSumpadBytes(Workbook &book, const QByteArray &data, const TextFileLimits &limits)
{
    return readSumpad(book, TextSource::fromBytes(data), limits);
}

} // namespace orvane::sheetfiles
