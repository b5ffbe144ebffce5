#pragma once
// Draws one entry of a document history list: a selected entry on the
// shared gradient in a rounded outline, others on white; the type icon at
// the left and the path (or the file name alone) shortened to fit.
#include "DocumentArt.h"

#include <QStyledItemDelegate>
#include <functional>

// The background of one list entry in the suite's lists: a selected entry on
// the shared gradient in a rounded outline, others on white.
void paintListItemBackground(QPainter &painter, const QRect &rect, bool selected);

class HistoryItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Text { FullPath, FileName };
    using KindOf = std::function<DocumentKind(const QString &path)>;

    HistoryItemDelegate(KindOf kindOf, Text text, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kItemHeight = 35;

private:
    KindOf kindOf_;
    Text text_;
};
