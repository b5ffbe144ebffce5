/*
 * Feeds a page list view from a page source through a list model that paints each thumbnail on
 * request and caches pictures by row, up to 200 of them. The strip follows the preview's
 * pageChanged signal. When the page count differs from the model's row count, it resets the model
 * to the preview's current source, then selects the row for the page. Clicking a row sends the
 * preview to that page. reload empties the model, so the next pageChanged rebuilds it.
 */
#include "ThumbnailStrip.h"

#include "PagePreview.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPainter>
#include <QPixmap>

class ThumbnailModel : public QAbstractListModel {
public:
    static constexpr int kWidth = 100;

    void setSource(PageSource *source, int count)
    {
        beginResetModel();
        source_ = source;
        // Without a source the model shows no rows, whatever count is passed; the cache is emptied
        // so no picture of the old pages survives the reset.
        count_ = source ? count : 0;
        cache_.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!source_ || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::SizeHintRole)
            return QSize(kWidth + 10, thumbHeight() + 24);
        if (role != Qt::DecorationRole)
            return {};
        if (QPixmap *cached = cache_.object(index.row()))
            return *cached;
        const QSizeF page = source_->pageSize();
        // Thumbnails are kWidth pixels wide and keep the page's shape: a page of 210 by 297 gives
        // scale 100/210 and a height of int(141.4) = 141.
        const double scale = kWidth / page.width();
        auto *pix = new QPixmap(QSize(kWidth, thumbHeight()));
        pix->fill(Qt::white);
        QPainter p(pix);
        p.scale(scale, scale);
        source_->paintPage(p, index.row());
        p.end();
        // The copy is taken before insert because the cache owns pix from then on and may delete
        // it when it evicts entries.
        const QPixmap copy = *pix;
        cache_.insert(index.row(), pix);
        return copy;
    }

private:
    int thumbHeight() const
    {
        const QSizeF page = source_->pageSize();
        return int(kWidth * page.height() / page.width());
    }
    PageSource *source_ = nullptr;
    int count_ = 0;
    mutable QCache<int, QPixmap> cache_{200};
};

ThumbnailStrip::ThumbnailStrip(PagePreview &preview, QWidget *parent)
    : QListView(parent), preview_(preview), model_(new ThumbnailModel)
{
    model_->setParent(this);
    setModel(model_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setUniformItemSizes(true);
    // Leaves room for pages up to twice as tall as wide at the 100-pixel width.
    setIconSize(QSize(ThumbnailModel::kWidth, ThumbnailModel::kWidth * 2));
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &i) { preview_.goToPage(i.row() + 1); });
    // Pages are counted from 1 and rows from 0, so pageChanged(3, 10) selects row 2; a count of 0
    // after reload matches the empty model, so no reset happens then.
    connect(&preview_, &PagePreview::pageChanged, this, [this](int page, int count) {
        if (model_->rowCount({}) != count)
            model_->setSource(preview_.source(), count);
        setCurrentIndex(model_->index(page - 1));
    });
}

void ThumbnailStrip::reload()
{
    model_->setSource(nullptr, 0);
}
