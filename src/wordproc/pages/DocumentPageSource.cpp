/*
 * Paints the pages of a paginated document. create() and adopt() refuse a page setup that reports
 * a refusal, paginate the document with the setup's paper and content area, and wrap the result.
 * paintPage() draws a white page, the setup's header and footer, any per-page fragment documents,
 * and then the page's text. documentPageSetup() builds a page setup from the paper size and
 * margins stored in an RTF document.
 */
#include "DocumentPageSource.h"

#include "RtfPageSetup.h"
#include "TextSmoothing.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

Result<std::shared_ptr<DocumentPageSource>> DocumentPageSource::create(const QTextDocument &document,
                                                                        const PageSetup &setup)
{
    using R = Result<std::shared_ptr<DocumentPageSource>>;
    // The setup is checked before any pagination, so a refused setup costs no layout work.
    if (const auto refused = setup.refusal())
        return R::failure(*refused);
    auto pages = DocumentPages::create(document, setup.paperPixels(), setup.contentArea());
    if (!pages)
        return R::failure(pages.error());
    return std::shared_ptr<DocumentPageSource>(new DocumentPageSource(pages.value(), setup));
}

Result<std::shared_ptr<DocumentPageSource>> DocumentPageSource::adopt(std::unique_ptr<QTextDocument> document,
                                                                       const PageSetup &setup)
{
    using R = Result<std::shared_ptr<DocumentPageSource>>;
    if (const auto refused = setup.refusal())
        return R::failure(*refused);
    auto pages = DocumentPages::adopt(std::move(document), setup.paperPixels(), setup.contentArea());
    if (!pages)
        return R::failure(pages.error());
    return std::shared_ptr<DocumentPageSource>(new DocumentPageSource(pages.value(), setup));
}

DocumentPageSource::DocumentPageSource(std::shared_ptr<DocumentPages> pages, const PageSetup &setup)
    : pages_(std::move(pages)), setup_(setup)
{
}

void DocumentPageSource::paintPage(QPainter &painter, int index)
{
    // save() and restore() keep the smoothing hint set here from outliving this page on the
    // caller's painter.
    painter.save();
    TextSmoothing::applyTo(painter);
    painter.fillRect(QRectF(QPointF(0, 0), pageSize()), Qt::white);
    const HeaderFooter &hf = setup_.headerFooter;
    if (!hf.isEmpty()) {
        // The page count is requested only when some header or footer cell holds {NUMPAGES}, in
        // any letter case; otherwise 0 is passed.
        bool countNeeded = false;
        for (const auto *band : {&hf.header, &hf.footer})
            for (const QString &c : *band)
                countNeeded = countNeeded || c.contains(QLatin1String("{NUMPAGES}"), Qt::CaseInsensitive);
        const int count = countNeeded ? pages_->pageCount() : 0;
        // Page numbers are 1-based, so index 0 prints as page 1; a print time that has been set is
        // used, otherwise the current time.
        hf.paint(painter, setup_.headerBand(), setup_.footerBand(), index + 1, count,
                 printTime_.isValid() ? printTime_ : QDateTime::currentDateTime());
    }
    if (fragments_) {
        paintFragment(painter, index + 1, Band::Header);
        paintFragment(painter, index + 1, Band::Footer);
    }
    pages_->paintText(painter, index);
    painter.restore();
}

void DocumentPageSource::paintFragment(QPainter &painter, int pageNumber, Band band)
{
    QTextDocument *fragment = fragments_(pageNumber, band);
    if (!fragment)
        return;
    const QRectF area = setup_.contentArea();
    fragment->setTextWidth(area.width());
    const double h = fragment->size().height();
    // Above the text (ending where it starts) or below it; a fragment too
    // tall for the margin is cut at the paper's edge.
    const QRectF room = band == Band::Header ? QRectF(area.left(), 0, area.width(), area.top())
                                             : QRectF(area.left(), area.bottom(), area.width(), pageSize().height() - area.bottom());
    // Example: with a 96-pixel top margin and a 120-pixel header, top is max(0, -24) = 0 and the
    // clip ends at 96, so the header's last 24 pixels are not drawn.
    const double top = band == Band::Header ? std::max(0.0, area.top() - h) : area.bottom();
    painter.save();
    painter.setClipRect(room, Qt::IntersectClip);
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    // Text with no colour of its own prints black, whatever the widget palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, 0, area.width(), room.height());
    fragment->documentLayout()->draw(&painter, context);
    painter.restore();
}

PageSetup documentPageSetup(const QTextDocument &document)
{
    const RtfPageSetup page = RtfPageSetup::of(document);
    PageSetup setup = PageSetup::wordProcessor();
    // 1440 twips make an inch, so 1440 twips give 25.4 mm; negative margins count as 0.
    const auto mm = [](int twips) { return std::max(0, twips) * 25.4 / 1440.0; };
    int w = page.paperWidth, h = page.paperHeight;
    // The paper size is taken only when both sides are positive and under 100 inches; otherwise
    // the word-processor default paper stays.
    if (w > 0 && h > 0 && w < 1440 * 100 && h < 1440 * 100) {
        // Example: 15840 by 12240 twips swaps to 12240 by 15840, which is 612 by 792 points at 20
        // twips a point. The paper is stored upright, and the orientation carries the turn.
        if (w > h)
            std::swap(w, h);
        setup.paper = QPageSize(QSizeF(w / 20.0, h / 20.0), QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
    }
    // Orientation tests the stored sizes from before the swap, so paper wider than it is tall
    // counts as landscape even without the landscape flag.
    setup.orientation = page.landscape || page.paperWidth > page.paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    setup.left = mm(page.marginLeft);
    setup.right = mm(page.marginRight);
    setup.top = mm(page.marginTop);
    setup.bottom = mm(page.marginBottom);
    setup.headerHeight = setup.footerHeight = 0;
    return setup;
}
