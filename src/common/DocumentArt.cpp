/*
 * Picks and draws the document-type pictures of the history lists. Each of the two editors has its
 * own rules for mapping a path's extension, or a type filter's position, to a DocumentKind. draw
 * paints a kind as a folded sheet with a coloured band that holds a short label, and picture
 * caches one pixmap for each kind and size pair.
 */
#include "DocumentArt.h"

#include "HistoryLists.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace DocumentArt {

// The extension is compared as it stands, so "REPORT.RTF" falls through to Source, or for Tabulon
// to Workbook.
DocumentKind listKind(HistoryFlavour::Editor editor, const QString &path)
{
    const QString ext = HistoryLists::extensionOf(path);
    if (editor == HistoryFlavour::Editor::Tabulon) {
        if (ext == QLatin1String(".vts"))
            return DocumentKind::NativeWorkbook;
        if (ext == QLatin1String(".xls"))
            return DocumentKind::ExcelWorkbook;
        if (ext == QLatin1String(".csv"))
            return DocumentKind::CommaSeparated;
        // Any other Tabulon extension, ".txt" included, gets the general Workbook icon.
        return DocumentKind::Workbook;
    }
    if (ext == QLatin1String(".rtf"))
        return DocumentKind::RichText;
    if (ext == QLatin1String(".rtc"))
        return DocumentKind::CompressedRichText;
    if (ext == QLatin1String(".doc"))
        return DocumentKind::Word;
    if (ext == QLatin1String(".txt"))
        return DocumentKind::PlainText;
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html") || ext == QLatin1String(".xml"))
        return DocumentKind::WebPage;
    // Anything unmatched in the word processor's list counts as Source, never Other.
    return DocumentKind::Source;
}

// Most tests use the lower-cased extension, but ".xls" and ".rtc" are matched as written, so
// "a.XLS" gives Other and "a.RTC" gives Other.
DocumentKind pictureKind(HistoryFlavour::Editor editor, const QString &path)
{
    const QString ext = HistoryLists::extensionOf(path);
    const QString lower = ext.toLower();
    if (editor == HistoryFlavour::Editor::Tabulon) {
        if (lower == QLatin1String(".vts"))
            return DocumentKind::NativeWorkbook;
        if (lower == QLatin1String(".csv"))
            return DocumentKind::CommaSeparated;
        if (lower == QLatin1String(".txt"))
            return DocumentKind::PlainText;
        if (ext == QLatin1String(".xls"))
            return DocumentKind::ExcelWorkbook;
        return DocumentKind::Other;
    }
    if (lower == QLatin1String(".rtf"))
        return DocumentKind::RichText;
    if (lower == QLatin1String(".doc"))
        return DocumentKind::Word;
    if (lower == QLatin1String(".txt"))
        return DocumentKind::PlainText;
    if (lower == QLatin1String(".html") || lower == QLatin1String(".htm") || lower == QLatin1String(".xml"))
        return DocumentKind::WebPage;
    if (ext == QLatin1String(".rtc"))
        return DocumentKind::CompressedRichText;
    return DocumentKind::Other;
}

// Positions follow each editor's filter order. An index outside 0 to 4 for Tabulon, or 0 to 5 for
// the word processor, gives Other; for example, index 5 under Tabulon returns Other.
DocumentKind filterKind(HistoryFlavour::Editor editor, int filterIndex)
{
    static const DocumentKind quillmark[] = {DocumentKind::AllDocuments, DocumentKind::RichText,
                                             DocumentKind::CompressedRichText, DocumentKind::Word,
                                             DocumentKind::PlainText, DocumentKind::Source};
    static const DocumentKind tabulon[] = {DocumentKind::AllDocuments, DocumentKind::NativeWorkbook,
                                           DocumentKind::ExcelWorkbook, DocumentKind::CommaSeparated,
                                           DocumentKind::PlainText};
    if (editor == HistoryFlavour::Editor::Tabulon)
        return filterIndex >= 0 && filterIndex < 5 ? tabulon[filterIndex] : DocumentKind::Other;
    return filterIndex >= 0 && filterIndex < 6 ? quillmark[filterIndex] : DocumentKind::Other;
}

namespace {
// The text on a picture's band and the band's colour.
struct Look {
    const char *label;
    QRgb band;
};

Look lookOf(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::RichText: return {"RTF", qRgb(41, 98, 186)};
    case DocumentKind::CompressedRichText: return {"RTC", qRgb(94, 64, 170)};
    case DocumentKind::Word: return {"DOC", qRgb(28, 76, 150)};
    case DocumentKind::PlainText: return {"TXT", qRgb(110, 110, 110)};
    case DocumentKind::WebPage: return {"WEB", qRgb(222, 120, 20)};
    case DocumentKind::Source: return {"SRC", qRgb(40, 140, 120)};
    case DocumentKind::NativeWorkbook: return {"VTS", qRgb(30, 140, 60)};
    case DocumentKind::ExcelWorkbook: return {"XLS", qRgb(20, 110, 50)};
    case DocumentKind::CommaSeparated: return {"CSV", qRgb(130, 150, 30)};
    case DocumentKind::Workbook: return {"TAB", qRgb(70, 160, 90)};
    case DocumentKind::Other: return {"?", qRgb(150, 150, 150)};
    case DocumentKind::AllDocuments: return {"ALL", qRgb(200, 60, 60)};
    }
    // Reached only for a value outside the enumerators, and drawn like Other.
    return {"?", qRgb(150, 150, 150)};
}

// Every coordinate is a fraction of size, so the same drawing scales to 32, 48 or 128 pixels.
QPixmap draw(DocumentKind kind, int size)
{
    const Look look = lookOf(kind);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The folded corner is cut a quarter of the size in from the sheet's top right.
    const qreal fold = s * 0.25;
    // A sheet of paper with a folded corner and a coloured label band.
    QPainterPath sheet;
    sheet.moveTo(s * 0.15, s * 0.04);
    sheet.lineTo(s * 0.85 - fold, s * 0.04);
    sheet.lineTo(s * 0.85, s * 0.04 + fold);
    sheet.lineTo(s * 0.85, s * 0.96);
    sheet.lineTo(s * 0.15, s * 0.96);
    sheet.closeSubpath();
    // The outline is a 32nd of the size, but at least one pixel: 1.0 at 32, 4.0 at 128.
    p.setPen(QPen(QColor(120, 120, 120), std::max(1.0, s / 32)));
    p.setBrush(QColor(250, 250, 250));
    p.drawPath(sheet);
    p.setBrush(QColor(215, 215, 215));
    QPainterPath corner;
    corner.moveTo(s * 0.85 - fold, s * 0.04);
    corner.lineTo(s * 0.85 - fold, s * 0.04 + fold);
    corner.lineTo(s * 0.85, s * 0.04 + fold);
    corner.closeSubpath();
    p.drawPath(corner);
    p.setPen(QPen(QColor(190, 190, 190), std::max(1.0, s / 48)));
    // Lines fall at 0.40, 0.47 and 0.54 of the size; the next one, at 0.61, is past the 0.55
    // limit, so three text lines are drawn.
    for (qreal y = s * 0.40; y < s * 0.55; y += s * 0.07)
        p.drawLine(QPointF(s * 0.25, y), QPointF(s * 0.75, y));
    const QRectF band(s * 0.05, s * 0.60, s * 0.90, s * 0.30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(look.band));
    p.drawRoundedRect(band, s / 16, s / 16);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // A one-character label such as "?" is drawn larger. At size 32 a three-letter label gets
    // int(7.04) = 7 pixels and "?" gets int(8.32) = 8; sizes below about 28 clamp to 6.
    f.setPixelSize(std::max(6, int(s * (qstrlen(look.label) > 1 ? 0.22 : 0.26))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QString::fromLatin1(look.label));
    return pm;
}
}

// The key holds the kind in the high 32 bits and the size in the low ones, so kind 3 at size 48
// gives (3 << 32) | 48. Entries are never removed, so the cache grows by one pixmap for each new
// pair.
QPixmap picture(DocumentKind kind, int size)
{
    static QHash<quint64, QPixmap> cache;
    const quint64 key = (quint64(kind) << 32) | quint64(size);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QPixmap pm = draw(kind, size);
    cache.insert(key, pm);
    return pm;
}

}
