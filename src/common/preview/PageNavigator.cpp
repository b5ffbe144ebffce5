/*
 * A row of first, previous, next and last buttons around a page-number box that drives a
 * PagePreview and follows it. Clicks and committed numbers call the preview's page methods. The
 * preview's pageChanged signal comes back into update, which sets the box and enables the buttons.
 */
#include "PageNavigator.h"

#include "PagePreview.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

PageNavigator::PageNavigator(PagePreview &preview, QWidget *parent) : QWidget(parent), preview_(preview)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const QString &text, const QString &tip, auto handler) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setObjectName(tip);
        connect(b, &QToolButton::clicked, this, handler);
        row->addWidget(b);
        return b;
    };
    first_ = button(QStringLiteral("|\u25C0"), QStringLiteral("First Page"), [this] { preview_.firstPage(); });
    previous_ = button(QStringLiteral("\u25C0"), QStringLiteral("Previous Page"), [this] { preview_.previousPage(); });
    page_ = new QSpinBox(this);
    page_->setRange(1, 1);
    // With keyboard tracking off, the box reports a typed number only when it is committed, not
    // after each digit.
    page_->setKeyboardTracking(false);
    row->addWidget(page_);
    next_ = button(QStringLiteral("\u25B6"), QStringLiteral("Next Page"), [this] { preview_.nextPage(); });
    last_ = button(QStringLiteral("\u25B6|"), QStringLiteral("Last Page"), [this] { preview_.lastPage(); });
    connect(page_, &QSpinBox::valueChanged, this, [this](int p) { preview_.goToPage(p); });
    connect(&preview_, &PagePreview::pageChanged, this, &PageNavigator::update);
}

void PageNavigator::update(int page, int count)
{
    // Blocks the box's valueChanged while it is set, so echoing the preview's page does not call
    // goToPage again.
    const QSignalBlocker quiet(page_);
    page_->setRange(1, std::max(1, count));
    page_->setValue(page);
    first_->setEnabled(page > 1);
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < count);
    last_->setEnabled(page < count);
}
