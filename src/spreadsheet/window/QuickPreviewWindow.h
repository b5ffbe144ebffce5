#pragma once
// The quick preview: one A4 page of the grid, drawn into a picture, walked
// down, up, right and left a page at a time; portrait or landscape; the
// page's first column and row and its rows and columns per page. Printing
// and the page setup are the workbook window's.
#include "QuickPreviewWalk.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
namespace orvane::engine {
class GridBook;
}

class QuickPreviewWindow : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pageSetup, printAll;
        std::function<void(int r1, int c1, int r2, int c2)> printPage;
    };
    QuickPreviewWindow(orvane::engine::GridBook &book, Actions actions, QWidget *parent = nullptr);

    // The title label: the file name without its extension + " Preview".
    void setTitleFrom(const QString &path);
    // Starts again at the first page and draws it.
    void restart();
    void pageDown();
    void pageUp();
    void pageRight();
    void pageLeft();
    void setLandscape(bool landscape);
    QString infoText() const; // "X: Y: Rows: Columns:" values, for tests and the status line
    const QImage &picture() const { return picture_; }

    QPushButton *btnDown, *btnUp, *btnRight, *btnLeft;
    QCheckBox *chkPortrait, *chkLandscape;
    QLabel *lblPreview, *lblX, *lblY, *lblRows, *lblColumns;

private:
    void makeWalk();
    void redraw();

    orvane::engine::GridBook &book_;
    Actions actions_;
    std::unique_ptr<QuickPreviewWalk> walk_;
    bool landscape_ = false;
    QLabel *Image1;
    QImage picture_;
};
