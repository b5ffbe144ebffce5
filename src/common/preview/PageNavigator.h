#pragma once
// The page navigator bound to a page preview: first, previous, next and last
// page buttons around a box with the current page number.
#include <QWidget>

class PagePreview;
class QSpinBox;
class QToolButton;

class PageNavigator : public QWidget {
public:
    explicit PageNavigator(PagePreview &preview, QWidget *parent = nullptr);

private:
    void update(int page, int count);
    PagePreview &preview_;
    QSpinBox *page_;
    QToolButton *first_, *previous_, *next_, *last_;
};
