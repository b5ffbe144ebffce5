#include "SumpadReader.h"

#include "GridBook.h"
#include "SumpadFields.h"
#include "TextSource.h"

#include <algorithm>
#include <new>

namespace orvane::sheetfiles {

namespace {

using engine::GridBook;

// Widths beyond this many pixels are taken as this many, so a damaged file
// cannot make a column wider than any screen.
constexpr int kMaxColumnPixels = 4000;
constexpr int kDefaultColumnPixels = 80;
constexpr int kDefaultSizePixels = 14;

struct Line {
    qsizetype begin = 0, end = 0, next = 0; // `next`: after the line break
};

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

bool complete(QByteArrayView record)
{
    const auto f = splitSumpadLine(record);
    return f && parseSumpadReference((*f)[0]);
}

class SumpadParser {
public:
    SumpadParser(const TextSource &source, GridBook &grid, const TextFileLimits &limits)
        : src_(source), text_(source.text()), grid_(grid), limits_(limits)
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
            if (bar > 0 && parseSumpadReference(first.first(bar))) {
                qsizetype bars = first.count('|');
                while (pos < n && end - l.begin < maxRecord) {
                    const Line more = lineAt(text_, pos);
                    const QByteArrayView next = text_.sliced(more.begin, more.end - more.begin);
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
                if (!losses_.linesNotUnderstood) losses_.firstLineNotUnderstood = startLine;
                losses_.linesNotUnderstood += lineNo_ - startLine + 1;
            }
        }
        return losses_;
    }

private:
    const TextSource &src_;
    QByteArrayView text_;
    GridBook &grid_;
    const TextFileLimits &limits_;
    ReadLosses losses_;
    qint64 lineNo_ = 0;
    qint64 highestRow_ = 0;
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
        const auto f = *splitSumpadLine(record);
        const SumpadCellRef ref = *parseSumpadReference(f[0]);
        if (ref.row > limits_.maxRows) {
            ++losses_.rowsPastLastRow;
            return;
        }
        const int row = int(ref.row), col = ref.col;

        // The look starts from the cell active before this one, at 14 points.
        engine::CellFont font = grid_.ReadCellFont();
        const engine::CellAlignment align = grid_.ReadAlignment();

        grid_.SelectRange(row, col, row, col);
        grid_.setCellEntryAt(row, col, field(f[1], limits_.maxCellChars, true));

        QString name = field(f[2], 255);
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
            (name.back() == u'"' || name.back() == u'\''))
            name = name.mid(1, name.size() - 2);
        if (name.isEmpty()) name = QStringLiteral("Arial");
        const bool bold = f[3] == "bold", italic = f[4] == "italic", underline = f[5] == "underline";

        const QString sizeText = field(f[6], 64);
        const std::optional<int> sizePx = sizeText.isEmpty() ? std::optional<int>(kDefaultSizePixels)
                                                             : parseSumpadPixels(sizeText);
        const int points = sumpadPointsForPixels(sizePx.value_or(0));

        // Black, or no colour text, writes the cell's colour as black rather
        // than keeping the colour of the cell read before it.
        const std::optional<QRgb> colour = parseSumpadColour(field(f[8], 64));
        const QRgb fontColour = colour ? *colour : qRgb(0, 0, 0);
        grid_.WriteCellFont(name, points, bold, italic, underline, font.strikeout, fontColour, font.outline,
                            font.shadow);

        engine::HorizontalAlignment horizontal = align.horizontal;
        const QByteArrayView a = f[7];
        if (a.isEmpty() || a == "right") horizontal = engine::HorizontalAlignment::Right;
        else if (a == "left") horizontal = engine::HorizontalAlignment::Left;
        else if (a == "center") horizontal = engine::HorizontalAlignment::Centre;
        grid_.WriteAlignment(horizontal, align.wrap, align.vertical, align.orientation);

        const std::optional<QRgb> fill = parseSumpadColour(field(f[9], 64));
        if (fill && (*fill & 0xFFFFFF) != 0xFFFFFF) grid_.WriteFill(engine::FillPattern::Solid, *fill, qRgb(0, 0, 0));
        else grid_.WriteFill(engine::FillPattern::None, qRgb(255, 255, 255), qRgb(0, 0, 0));

        const std::optional<int> width = parseSumpadPixels(field(f[10], 64));
        grid_.setColumnSize(col, std::min(width.value_or(kDefaultColumnPixels), kMaxColumnPixels) * 16);

        if (row > highestRow_) {
            highestRow_ = row;
            tallest_ = kDefaultSizePixels;
        }
        const int px = sizePx.value_or(kDefaultSizePixels);
        if (px > tallest_) {
            tallest_ = px;
            grid_.FitRowHeights(row, col, row, col, false);
        }
    }
};

// Column widths in the file count in the engine's own width unit; the
// window's setting is kept as it was.
class WidthUnitScope {
public:
    explicit WidthUnitScope(GridBook &g) : g_(g), saved_(g.ColWidthUnits()) { g_.setColWidthUnits(0); }
    ~WidthUnitScope() { g_.setColWidthUnits(saved_); }

private:
    GridBook &g_;
    int saved_;
};

ReadOutcome readSumpad(GridBook &grid, const TextSource &source, const TextFileLimits &limits)
{
    ReadOutcome out;
    if (!source.error().isEmpty()) {
        out.error = source.error();
        return out;
    }
    out.encoding = source.encoding();
    engine::Workbook &book = grid.book();
    const bool autoCalc = book.autoCalc();
    book.setAutoCalc(false);
    int activeRow = 1, activeCol = 1;
    grid.ReadActiveCell(activeRow, activeCol);
    try {
        WidthUnitScope units(grid);
        SumpadParser parser(source, grid, limits);
        out.losses = parser.run();
        grid.PlaceActiveCell(activeRow, activeCol); // reading does not move the user's cell
    } catch (const std::bad_alloc &) {
        out.error = QStringLiteral("There is not enough memory to open the file.");
        out.losses = {};
        grid.NewWorkbook();
    }
    book.setAutoCalc(autoCalc);
    book.recalcAll();
    rememberEncoding(book, out.encoding);
    out.dropped = out.losses.messages(limits);
    return out;
}

} // namespace

ReadOutcome readSumpadFile(GridBook &grid, const QString &path, const TextFileLimits &limits)
{
    return readSumpad(grid, TextSource::fromFile(path), limits);
}

ReadOutcome readSumpadBytes(GridBook &grid, const QByteArray &data, const TextFileLimits &limits)
{
    return readSumpad(grid, TextSource::fromBytes(data), limits);
}

} // namespace orvane::sheetfiles
