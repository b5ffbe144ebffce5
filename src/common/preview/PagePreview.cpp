/*
 * Shows one page of a shared PageSource on a grey background, scaled by a zoom percentage and
 * panned with the scroll bars, the wheel or a left-button drag. setSource resets the page state,
 * and goToPage moves between pages after checking each one with hasPage. Every change goes out
 * through announce as pageChanged. A full pageCount lays out the whole document, so instead a
 * zero-interval timer probes hasPage a page at a time in short slices; until it finishes, the
 * count sent is the number of pages known to exist.
 */
#include "PagePreview.h"

#include "PreviewRules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

PagePreview::PagePreview(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(pal);
    viewport()->setCursor(Qt::OpenHandCursor);
    walker_ = new QTimer(this);
    walker_->setInterval(0);
    connect(walker_, &QTimer::timeout, this, [this] {
        // About 15 ms of layout at a time keeps the window answering.
        QElapsedTimer slice;
        slice.start();
        // known_ is a 1-based count, so hasPage(known_) asks for the page after it. With three
        // pages, indexes 1 and 2 exist and 3 does not, which leaves count_ at 3.
        while (source_ && count_ < 0 && slice.elapsed() < 15) {
            if (source_->hasPage(known_))
                ++known_;
            else
                count_ = known_;
        }
        if (!source_ || count_ >= 0)
            walker_->stop();
        announce();
    });
}

void PagePreview::setSource(std::shared_ptr<PageSource> source, int page)
{
    source_ = std::move(source);
    count_ = -1;
    known_ = 1;
    page_ = 1;
    // A start page past the end falls back to a full synchronous count. Asking for page 5 of 3
    // calls pageCount, which sets count_ to 3, stops the timer and yields page 3.
    if (source_ && page > 1)
        page_ = source_->hasPage(page - 1) ? page : pageCount();
    known_ = std::max(known_, page_);
    updateScrollBars();
    viewport()->update();
    announce();
    // The page shows first; the rest is counted in the background.
    if (source_ && count_ < 0)
        walker_->start();
    else
        walker_->stop();
}

int PagePreview::pageCount()
{
    if (!source_)
        return 1;
    if (count_ < 0) {
        // Counts every page at once, giving at least 1 even for an empty source, and ends the
        // background count because the total is now known.
        count_ = std::max(1, source_->pageCount());
        walker_->stop();
        announce();
    }
    return count_;
}

void PagePreview::goToPage(int page)
{
    if (!source_ || page < 1 || page == page_)
        return;
    // Page numbers are 1-based and hasPage takes 0-based indexes. A page past the end is ignored,
    // so nextPage on the last page does nothing.
    if (!source_->hasPage(page - 1))
        return;
    page_ = page;
    known_ = std::max(known_, page);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    announce();
}

void PagePreview::nextPage() { goToPage(page_ + 1); }

// Until counting ends, the count sent is known_, so the label grows as pages are found; with no
// source it is 1.
void PagePreview::announce() { emit pageChanged(page_, !source_ ? 1 : count_ >= 0 ? count_ : known_); }

void PagePreview::setZoom(int percent)
{
    percent = std::clamp(percent, PreviewRules::kMinZoom, PreviewRules::kMaxZoom);
    if (percent == zoom_)
        return;
    zoom_ = percent;
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(zoom_);
}

void PagePreview::zoomIn() { setZoom(PreviewRules::zoomIn(zoom_)); }
void PagePreview::zoomOut() { setZoom(PreviewRules::zoomOut(zoom_)); }

void PagePreview::fitWholePage()
{
    if (!source_)
        return;
    const QSizeF page = source_->pageSize();
    const QSize room = viewport()->size() - QSize(2 * kGutter, 2 * kGutter);
    // At 100% one page unit is one pixel, so each ratio is the zoom that fills that side. A room
    // of 800 by 1000 for a page of 400 by 1000 gives min(2, 1) * 100 = 100%.
    const double z = std::min(room.width() / page.width(), room.height() / page.height()) * 100;
    setZoom(std::max(PreviewRules::kMinZoom, int(std::floor(z))));
}

void PagePreview::fitPageWidth()
{
    if (!source_)
        return;
    // The vertical scroll bar's width is left out as well, so the page still fits the width when a
    // tall page brings that bar up.
    const double z = (viewport()->width() - 2 * kGutter - verticalScrollBar()->sizeHint().width()) / source_->pageSize().width() * 100;
    setZoom(std::max(PreviewRules::kMinZoom, int(std::floor(z))));
}

QSize PagePreview::pageOnScreen() const
{
    if (!source_)
        return {};
    const QSizeF page = source_->pageSize() * (zoom_ / 100.0);
    return page.toSize();
}

void PagePreview::updateScrollBars()
{
    const QSize page = pageOnScreen() + QSize(2 * kGutter, 2 * kGutter);
    const QSize room = viewport()->size();
    // Each range is how far the page plus its gutters overflows the viewport, or 0 when it fits,
    // so that axis then does not scroll.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - room.width()));
    verticalScrollBar()->setRange(0, std::max(0, page.height() - room.height()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setPageStep(room.height());
}

void PagePreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PagePreview::paintEvent(QPaintEvent *)
{
    if (!source_)
        return;
    QPainter p(viewport());
    const QSize page = pageOnScreen();
    const QSize room = viewport()->size();
    // A page that fits is centred; a larger one starts a gutter in from the edge and is moved by
    // the scroll position.
    const int x = page.width() + 2 * kGutter < room.width() ? (room.width() - page.width()) / 2 : kGutter - horizontalScrollBar()->value();
    const int y = page.height() + 2 * kGutter < room.height() ? (room.height() - page.height()) / 2 : kGutter - verticalScrollBar()->value();
    p.fillRect(QRect(QPoint(x + 4, y + 4), page), QColor(60, 60, 60)); // shadow
    p.setClipRect(QRect(QPoint(x, y), page));
    p.translate(x, y);
    // After the clip, translate and scale, the source paints in its own page units; page_ - 1 is
    // its 0-based index.
    p.scale(zoom_ / 100.0, zoom_ / 100.0);
    source_->paintPage(p, page_ - 1);
}

void PagePreview::wheelEvent(QWheelEvent *event)
{
    // A notch is 120 units of angle delta; smaller deltas give 0 notches and are ignored.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    if (notches < 0) {
        // Down only while at least a notch's worth of scrolling remains.
        for (int i = 0; i < -notches && bar->maximum() - bar->value() >= 40; ++i)
            bar->setValue(bar->value() + 40);
    } else {
        // Upward steps are not checked against the top; setValue keeps the value within the bar's
        // range.
        bar->setValue(bar->value() - 40 * notches);
    }
    viewport()->update();
    event->accept();
}

void PagePreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
}

void PagePreview::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    // The delta is measured from the last move, not from the press, and subtracted, so the page
    // follows the pointer.
    const QPoint delta = event->position().toPoint() - dragFrom_;
    dragFrom_ = event->position().toPoint();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
    viewport()->update();
}

void PagePreview::mouseReleaseEvent(QMouseEvent *)
{
    dragging_ = false;
    viewport()->setCursor(Qt::OpenHandCursor);
}
