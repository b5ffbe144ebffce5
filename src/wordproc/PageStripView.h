#pragma once
// The thumbnail strip on screen: a scroll area whose viewport paints only
// the page slots in sight, so however many pages the document has, no
// widget grows past the window system's size limit. Clicking a page frame
// reports that page; a click between frames reports nothing.
#include <QAbstractScrollArea>

class StripPages;

class PageStripView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageStripView(QWidget *parent = nullptr);

    // The pages to show (not owned); call pagesChanged() after each rebuild.
    void setPages(StripPages *pages);
    void pagesChanged();
    // The highlighted page (0 for none).
    void setCurrent(int page);
    int current() const { return current_; }
    // The strip's full height in rows (what a single tall picture would need).
    int stripHeight() const;
    // Strip rows shown at the top of the viewport.
    int scrollTop() const;

signals:
    void pageClicked(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void updateRange();
    StripPages *pages_ = nullptr;
    int current_ = 0;
};
