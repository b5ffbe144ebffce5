#include "SumpadWriter.h"

#include "AtomicFileWrite.h"
#include "GridBook.h"
#include "SumpadFields.h"
#include "Workbook.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace orvane::sheetfiles {

namespace {

using engine::GridBook;

// The writer reads each cell's look by making it the active cell; the
// user's cell, selection and width unit come back afterwards.
class GridViewScope {
public:
    explicit GridViewScope(GridBook &g) : g_(g), units_(g.ColWidthUnits())
    {
        g_.ReadActiveCell(row_, col_);
        int r1, c1, r2, c2;
        for (int i = 0; g_.ReadSelectionRange(i, r1, c1, r2, c2); ++i) ranges_.push_back({r1, c1, r2, c2});
    }
    ~GridViewScope()
    {
        g_.setColWidthUnits(units_);
        g_.PlaceActiveCell(row_, col_);
        for (std::size_t i = 0; i < ranges_.size(); ++i) {
            const Range &r = ranges_[i];
            if (i == 0) g_.SelectRange(r.r1, r.c1, r.r2, r.c2);
            else g_.AddSelectedRange(r.r1, r.c1, r.r2, r.c2);
        }
    }

private:
    struct Range { int r1, c1, r2, c2; };
    GridBook &g_;
    int units_;
    int row_ = 1, col_ = 1;
    std::vector<Range> ranges_;
};

QString alignmentText(engine::HorizontalAlignment horizontal)
{
    using H = engine::HorizontalAlignment;
    switch (horizontal) {
    case H::General: case H::Right: return QStringLiteral("right");
    case H::Centre: return QStringLiteral("center");
    case H::Left: return QStringLiteral("left");
    default: return QString();
    }
}

// 961 twips is the default column, which the format calls 80 pixels. Other
// widths are written at the scale the reader takes them back at (a pixel of
// the format being 16 width units, which is 12 twips), so a column keeps its
// width however often the file is saved and opened.
QString widthText(int twips)
{
    if (twips == 961) return QStringLiteral("80px");
    return QString::number(twips / 12) + QStringLiteral("px");
}

QString lineFor(GridBook &g, int row, int col)
{
    g.PlaceActiveCell(row, col);
    const engine::CellFont font = g.ReadCellFont();
    const engine::CellAlignment align = g.ReadAlignment();
    const engine::CellFill fill = g.ReadFill();

    QString name = font.name == QLatin1String("Arial") ? QString() : font.name;
    name.remove(u'|'); // a bar would move every field after it
    const QString px = sumpadPixelsForPoints(int(std::lround(font.sizeTwips / 20.0)));
    const QChar bar = u'|';
    QString line;
    line.reserve(96);
    line += sumpadReference(row, col);
    line += bar; line += g.CellEntryAt(row, col);
    line += bar; line += name;
    line += bar; if (font.bold) line += QLatin1String("bold");
    line += bar; if (font.italic) line += QLatin1String("italic");
    line += bar; if (font.underline) line += QLatin1String("underline");
    line += bar; if (!px.isEmpty()) line += px + QLatin1String("px");
    line += bar; line += alignmentText(align.horizontal);
    line += bar; if ((font.colour & 0xFFFFFF) != 0) line += sumpadColourText(font.colour);
    line += bar; if (fill.pattern != engine::FillPattern::None) line += sumpadColourText(fill.foreground);
    line += bar; line += widthText(g.ColumnSize(col));
    line += QLatin1String("\r\n");
    return line;
}

} // namespace

namespace {
bool writeSumpadLines(GridBook &grid, QIODevice &out, bool &beyondZ, TextEncoding encoding, bool &unencodable)
{
    beyondZ = false;
    GridViewScope keep(grid);
    grid.setColWidthUnits(1); // twips
    ChunkedWriter w(out);
    w.append(QByteArrayView(byteOrderMark(encoding)));
    QByteArray bytes;
    const int lastRow = grid.LastRow();
    for (int r = 1; r <= lastRow; ++r) {
        int lastCol = grid.LastUsedColumnOfRow(r);
        if (lastCol > kSumpadLastColumn) {
            beyondZ = true;
            lastCol = kSumpadLastColumn;
        }
        for (int c = 1; c <= lastCol; ++c) {
            if (!encodeText(lineFor(grid, r, c), encoding, bytes)) {
                unencodable = true;
                return false;
            }
            w.append(QByteArrayView(bytes));
        }
        if (w.failed()) return false;
    }
    return w.flush();
}
} // namespace

bool writeSumpad(GridBook &grid, QIODevice &out, bool &beyondZ)
{
    bool unencodable = false;
    return writeSumpadLines(grid, out, beyondZ, rememberedEncoding(grid.book()), unencodable);
}

WriteOutcome writeSumpadFile(GridBook &grid, const QString &path)
{
    bool beyondZ = false, unencodable = false;
    TextEncoding encoding = rememberedEncoding(grid.book());
    auto write = [&] {
        return writeFileAtomically(path, [&](QIODevice &dev) {
            return writeSumpadLines(grid, dev, beyondZ, encoding, unencodable);
        });
    };
    WriteOutcome out = write();
    QStringList notices;
    if (unencodable) {
        // Nothing was written; the text goes out as UTF-8 rather than lose characters.
        encoding = TextEncoding::Utf8;
        unencodable = false;
        out = write();
        notices << kSumpadSavedAsUtf8;
    }
    if (!out.ok()) return out;
    if (beyondZ) notices.prepend(kCellsBeyondZNotSaved);
    out.notice = notices.join(u'\n');
    return out;
}

} // namespace orvane::sheetfiles
