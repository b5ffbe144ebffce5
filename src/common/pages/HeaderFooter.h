#pragma once
// The header and footer a print preview adds to every page: three captions
// each (left, centre, right) in one font, a separator line under the header
// and over the footer, and the tokens {DATE}, {TIME}, {PAGE} and {NUMPAGES}.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>
#include <array>

class QPainter;

struct HeaderFooter {
    std::array<QString, 3> header, footer; // left, centre, right
    QFont font = defaultFont();
    bool headerLine = false, footerLine = false;
    QColor lineColour = Qt::black;
    Qt::PenStyle lineStyle = Qt::SolidLine;

    static QFont defaultFont();
    bool isEmpty() const;

    // The caption with its tokens replaced for page `page` of `pageCount`.
    static QString expand(const QString &caption, int page, int pageCount, const QDateTime &now);
    // Draws the captions and lines into the two bands (layout pixels).
    void paint(QPainter &painter, const QRectF &headerBand, const QRectF &footerBand, int page, int pageCount,
               const QDateTime &now) const;
};

// "Solid", "Dotted", "DashDot", "DashDotDot" as the header/footer dialog lists them.
Qt::PenStyle lineStyleNamed(const QString &name);
