/*
 * Paints a fixed-width, vertically scrolling strip of page thumbnails from a StripPages source and
 * turns left clicks into page numbers. StripGeometry supplies all layout: the scroll range comes
 * from its strip height, painting asks it which slots meet the dirty rectangle, and clicks ask it
 * which page a strip row falls in. View positions are viewport rows plus scrollTop(), so
 * pagesChanged() must follow each rebuild to reset the range before the next paint.
 */
#include "PageStripView.h"

#include "StripPages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace SG = StripGeometry;

PageStripView::PageStripView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Only vertical scrolling: the width is fixed below, and the single step of 40 rows matches
    // one wheel notch.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::PointingHandCursor);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(SG::kBackground));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    // The strip's scroll box: 150 pixels, the page frames and their shadows
    // inside it, the rest of the picture's width under the scroll bar.
    setFixedWidth(150);
}

void PageStripView::setPages(StripPages *pages)
{
    pages_ = pages;
    pagesChanged();
}

void PageStripView::pagesChanged()
{
    updateRange();
    viewport()->update();
}

void PageStripView::setCurrent(int page)
{
    if (page == current_)
        return;
    current_ = page;
    viewport()->update();
}

int PageStripView::stripHeight() const
{
    return SG::height(pages_ ? pages_->pageCount() : 0);
}

int PageStripView::scrollTop() const
{
    return verticalScrollBar()->value();
}

void PageStripView::updateRange()
{
    // The scroll position survives the rebuild, within the new range.
    verticalScrollBar()->setRange(0, std::max(0, stripHeight() - viewport()->height()));
    // The max(0) keeps the range valid when every slot fits: a 500-row strip in a 700-row viewport
    // gives 0..0. A page step of one viewport height moves a full screen.
    verticalScrollBar()->setPageStep(viewport()->height());
}

void PageStripView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport height changes the end of the scroll range.
    updateRange();
}

void PageStripView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    p.fillRect(dirty, QColor::fromRgb(SG::kBackground));
    if (!pages_ || pages_->pageCount() == 0)
        return;
    const int top = scrollTop();
    // From here painting is in strip rows; the dirty rectangle is shifted into strip rows for
    // pagesInView the same way.
    p.translate(0, -top);
    const auto [first, last] = SG::pagesInView(top + dirty.top(), dirty.height(), pages_->pageCount());
    QFont numberFont(QStringLiteral("Arial"));
    numberFont.setPointSize(11);
    numberFont.setBold(true);
    p.setFont(numberFont);
    // Paper size matters only in print mode; other modes get an empty size.
    const QSizeF paper = pages_->mode() == SG::Mode::Print ? pages_->printSetup().paperPixels() : QSizeF();
    for (int page = first; page <= last; ++page) {
        const SG::Box shadow = SG::shadowOf(page), frame = SG::frameOf(page), picture = SG::pictureOf(pages_->mode(), page, paper);
        // Boxes end before their right and bottom edges, while a QRect built from two points
        // includes its corner, hence the minus one: a box from 10 to 20 fills ten pixels.
        p.fillRect(QRect(QPoint(shadow.left, shadow.top), QPoint(shadow.right - 1, shadow.bottom - 1)), Qt::black);
        const QColor ink = page == current_ ? QColor::fromRgb(SG::kHighlight) : QColor(Qt::black);
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(QRect(QPoint(frame.left, frame.top), QPoint(frame.right - 1, frame.bottom - 1)));
        p.drawImage(QPoint(picture.left, picture.top), pages_->picture(page));
        p.setPen(ink);
        p.drawText(SG::numberAt(page), QString::number(page));
    }
}

void PageStripView::wheelEvent(QWheelEvent *event)
{
    // 40 rows a notch, down while there is room left, up to the top.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * 40);
    // Accepted even without a whole notch, so the wheel event does not reach a parent.
    event->accept();
}

void PageStripView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pages_)
        return;
    // Viewport row plus scroll position gives the strip row; a result not above zero means no
    // frame was hit.
    const int page = SG::pageAt(event->position().toPoint().y() + scrollTop(), pages_->pageCount());
    if (page > 0)
        emit pageClicked(page);
}
