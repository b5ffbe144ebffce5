#pragma once
// The page preview control: shows one page of a PageSource at a zoom, with
// scrolling, the mouse wheel (40 pixels a notch) and dragging the page with
// the left button. Pages are painted when shown; nothing of a page is kept.
#include "PagePrinting.h"

#include <QAbstractScrollArea>

class QTimer;
#include <memory>

class PagePreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PagePreview(QWidget *parent = nullptr);

    // Shows `source` at `page` (1-based; the last page when it has fewer).
    void setSource(std::shared_ptr<PageSource> source, int page = 1);
    PageSource *source() const { return source_.get(); }

    int zoom() const { return zoom_; }
    void setZoom(int percent);
    void zoomIn();
    void zoomOut();
    void fitWholePage();
    void fitPageWidth();

    int currentPage() const { return page_; }
    // Every page of the source: counting lays the whole document out. The
    // control also counts in the background, a slice at a time, once the
    // first page shows; the page label follows the count as it grows.
    int pageCount();
    bool counted() const { return count_ >= 0; }
    void goToPage(int page);
    void firstPage() { goToPage(1); }
    void previousPage() { goToPage(page_ - 1); }
    void nextPage();
    void lastPage() { goToPage(pageCount()); }

signals:
    void pageChanged(int page, int pageCount);
    void zoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSize pageOnScreen() const;
    void updateScrollBars();
    void announce();

    std::shared_ptr<PageSource> source_;
    int zoom_ = 35;
    int page_ = 1;
    int count_ = -1; // unknown until counted
    int known_ = 1;  // pages known to exist so far
    QTimer *walker_ = nullptr;
    QPoint dragFrom_;
    bool dragging_ = false;
    static constexpr int kGutter = 20;
};
