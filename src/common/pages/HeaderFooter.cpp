/*
 * Holds and draws a page's header and footer. paint expands the tokens in each caption through
 * expand and places a band's three captions at its left, centre and right. It then draws the
 * optional lines along the header's bottom edge and the footer's top edge.
 */
#include "HeaderFooter.h"

#include "TextSmoothing.h"

#include <QLocale>
#include <QPainter>

QFont HeaderFooter::defaultFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(20);
    return f;
}

bool HeaderFooter::isEmpty() const
{
    for (const auto *band : {&header, &footer})
        for (const QString &c : *band)
            if (!c.isEmpty())
                return false;
    // Empty only when all six captions are empty and neither line is switched on.
    return !headerLine && !footerLine;
}

QString HeaderFooter::expand(const QString &caption, int page, int pageCount, const QDateTime &now)
{
    // Without a brace no token can be present, so the caption is returned unchanged. Tokens match
    // in any case: "Page {page} of {NUMPAGES}" on page 3 of 12 gives "Page 3 of 12".
    if (!caption.contains(u'{'))
        return caption;
    QString out = caption;
    // Short date and time in the C locale, so a printed page reads the same
    // on every machine that prints it.
    out.replace(QLatin1String("{DATE}"), now.date().toString(QStringLiteral("yyyy/MM/dd")), Qt::CaseInsensitive);
    out.replace(QLatin1String("{TIME}"), now.time().toString(QStringLiteral("HH:mm")), Qt::CaseInsensitive);
    out.replace(QLatin1String("{NUMPAGES}"), QString::number(pageCount), Qt::CaseInsensitive);
    out.replace(QLatin1String("{PAGE}"), QString::number(page), Qt::CaseInsensitive);
    return out;
}

void HeaderFooter::paint(QPainter &p, const QRectF &headerBand, const QRectF &footerBand, int page, int pageCount,
                         const QDateTime &now) const
{
    // save and restore leave the caller's font and pen as they were.
    p.save();
    QFont captionFont = font;
    if (!TextSmoothing::enabled())
        captionFont.setStyleStrategy(QFont::NoAntialias);
    p.setFont(captionFont);
    p.setPen(Qt::black);
    const Qt::Alignment across[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    auto captions = [&](const std::array<QString, 3> &texts, const QRectF &band, Qt::Alignment down) {
        if (band.height() <= 0)
            return;
        for (int i = 0; i < 3; ++i)
            if (!texts[i].isEmpty())
                p.drawText(band, across[i] | down | Qt::TextSingleLine, expand(texts[i], page, pageCount, now));
    };
    // A band too small for its text still shows it: the text may run into
    // the margin, never into the page's content.
    captions(header, headerBand, Qt::AlignBottom);
    // Header captions sit on the band's bottom edge and footer captions on its top edge. A band of
    // zero or negative height draws nothing.
    captions(footer, footerBand, Qt::AlignTop);
    QPen pen(lineColour, 1, lineStyle);
    p.setPen(pen);
    if (headerLine && headerBand.height() > 0)
        p.drawLine(QLineF(headerBand.bottomLeft(), headerBand.bottomRight()));
    if (footerLine && footerBand.height() > 0)
        p.drawLine(QLineF(footerBand.topLeft(), footerBand.topRight()));
    p.restore();
}

Qt::PenStyle lineStyleNamed(const QString &name)
{
    if (name == QLatin1String("Dotted"))
        return Qt::DotLine;
    if (name == QLatin1String("DashDot"))
        return Qt::DashDotLine;
    if (name == QLatin1String("DashDotDot"))
        return Qt::DashDotDotLine;
    // Any other name, "Solid" included, gives a solid line.
    return Qt::SolidLine;
}
