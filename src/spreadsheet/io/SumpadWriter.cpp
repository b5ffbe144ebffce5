/*
 * Writes one sheet as Sumpad lines, one per cell from column A to the row's last used column,
 * capped at Z, in the workbook's remembered encoding. lineFor turns a cell's style into the fields
 * the reader expects and leaves defaults empty. writeSumpadFile writes atomically and, when a
 * character cannot be encoded, writes again as UTF-8 and adds a notice.
 */
#include "SumpadWriter.h"

#include "AtomicFileWrite.h"
#include "GridBook.h"  // the alignment names
#include "SumpadFields.h"
#include "Workbook.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace orvane::sheetfiles {

namespace {

using engine::Workbook;

QString alignmentText(engine::HorizontalAlignment horizontal)
{
    using H = engine::HorizontalAlignment;
    switch (horizontal) {
    // General is written as right; other alignments become an empty field, which the reader also
    // takes as right.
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
    // Division truncates: 1000 twips give "83px", which reads back as 996 twips and is written as
    // 83px again.
    return QString::number(twips / 12) + QStringLiteral("px");
}

QString lineFor(const Workbook &book, int sheet, int row, int col)
{
    const engine::CellStyle &style = book.cellStyle(sheet, row, col);
    // Arial is left empty because the reader takes an empty name as Arial.
    QString name = style.fontName == QLatin1String("Arial") ? QString() : style.fontName;
    name.remove(u'|'); // a bar would move every field after it
    // Twips are rounded to points, so 240 becomes 12 points and "16px"; sizes outside 5 to 100
    // points leave the field empty, which reads back as 14 pixels.
    const QString px = sumpadPixelsForPoints(int(std::lround(style.fontTwips / 20.0)));
    const QRgb colour = style.fontColour == 0 ? qRgb(0, 0, 0) : book.paletteColour(style.fontColour);
    const QRgb fill = style.fillFg ? book.paletteColour(style.fillFg) : qRgb(255, 255, 255);
    const QChar bar = u'|';
    QString line;
    line.reserve(96);
    line += sumpadReference(row + 1, col + 1);
    // The entry goes out as it stands; the reader recovers bars and line breaks in it by splitting
    // from both ends.
    line += bar; line += book.entryText(sheet, row, col);
    line += bar; line += name;
    line += bar; if (style.bold) line += QLatin1String("bold");
    line += bar; if (style.italic) line += QLatin1String("italic");
    line += bar; if (style.underline) line += QLatin1String("underline");
    line += bar; if (!px.isEmpty()) line += px + QLatin1String("px");
    line += bar; line += alignmentText(engine::HorizontalAlignment(style.hAlign));
    // Black, including palette entry 0, leaves the field empty; the fill is written only for
    // patterned cells.
    line += bar; if ((colour & 0xFFFFFF) != 0) line += sumpadColourText(colour);
    line += bar; if (style.fillPattern != 0) line += sumpadColourText(fill);
    line += bar; line += widthText(book.colTwips(sheet, col));
    line += QLatin1String("\r\n");
    return line;
}

} // namespace

namespace {
bool writeSumpadLines(const Workbook &book, int sheet, QIODevice &out, bool &beyondZ, TextEncoding encoding,
                     bool &unencodable)
{
    beyondZ = false;
    ChunkedWriter w(out);
    // The byte order mark, when the encoding has one, comes before the first line.
    w.append(QByteArrayView(byteOrderMark(encoding)));
    QByteArray bytes;
    const engine::SheetCells &cells = book.sheet(sheet).cells;
    const int lastRow = cells.lastRow();
    for (int r = 0; r <= lastRow; ++r) {
        int lastCol = cells.lastUsedColumnOfRow(r);
        if (lastCol >= kSumpadLastColumn) {
            beyondZ = true;
            lastCol = kSumpadLastColumn - 1;
        }
        for (int c = 0; c <= lastCol; ++c) {
            // An unencodable character stops at once with `unencodable` set; write failures are
            // checked once per row and at the final flush.
            if (!encodeText(lineFor(book, sheet, r, c), encoding, bytes)) {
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

bool writeSumpad(const Workbook &book, int sheet, QIODevice &out, bool &beyondZ)
{
    bool unencodable = false;
    // An unencodable character gives false here exactly as a device failure does.
    return writeSumpadLines(book, sheet, out, beyondZ, rememberedEncoding(book), unencodable);
}

WriteOutcome writeSumpadFile(const Workbook &book, int sheet, const QString &path)
{
    bool beyondZ = false, unencodable = false;
    TextEncoding encoding = rememberedEncoding(book);
    auto write = [&] {
        return writeFileAtomically(path, [&](QIODevice &dev) {
            return writeSumpadLines(book, sheet, dev, beyondZ, encoding, unencodable);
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
