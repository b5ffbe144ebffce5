#pragma once
// The orientation picture and the pages-per-sheet picture of the preview's
// left panel: clicking one moves to its next choice; each draws what it holds.
#include <QPageLayout>
#include <QToolButton>

class OrientationPicture : public QToolButton {
    Q_OBJECT
public:
    explicit OrientationPicture(QWidget *parent = nullptr);
    QPageLayout::Orientation orientation() const { return orientation_; }
    void setOrientation(QPageLayout::Orientation orientation);
signals:
    void orientationChanged(QPageLayout::Orientation orientation);
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
};

class PagesPerSheetPicture : public QToolButton {
    Q_OBJECT
public:
    explicit PagesPerSheetPicture(QWidget *parent = nullptr);
    int pagesPerSheet() const { return pages_; }
    void setPagesPerSheet(int pages);
signals:
    void pagesPerSheetChanged(int pages);
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    int pages_ = 1;
};
