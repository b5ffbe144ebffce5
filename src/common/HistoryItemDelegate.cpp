/*
 * Paints history list entries itself. paint draws the shared background, then a 32-pixel type icon
 * chosen by the kindOf callback, then one line of text. sizeHint gives every row the same fixed
 * height.
 */
#include "HistoryItemDelegate.h"

#include "GradientFill.h"
#include "HistoryLists.h"
#include "HistoryTexts.h"

#include <QPainter>
#include <QPainterPath>

void paintListItemBackground(QPainter &painter, const QRect &r, bool selected)
{
    if (!selected) {
        painter.fillRect(r, Qt::white);
        return;
    }
    // The painter state is saved so the rounded clip and the outline pen do not leak into the
    // caller's later drawing.
    painter.save();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(r), 2.5, 2.5);
    painter.setClipPath(rounded);
    GradientFill::fill(painter, r, {QColor(255, 245, 221), QColor(255, 245, 221), QColor(255, 210, 94)},
                       GradientFill::Direction::Horizontal);
    painter.setPen(QColor(197, 197, 197));
    painter.setBrush(Qt::NoBrush);
    // Width and height shrink by one so the outline's right and bottom edges fall inside r rather
    // than on the next row.
    painter.drawRoundedRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1), 2.5, 2.5);
    painter.restore();
}

HistoryItemDelegate::HistoryItemDelegate(KindOf kindOf, Text text, QObject *parent)
    : QStyledItemDelegate(parent), kindOf_(std::move(kindOf)), text_(text)
{
}

QSize HistoryItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Every row is 35 pixels high whatever its text, which suits the dialog's uniform item sizes.
    return QSize(option.rect.width(), kItemHeight);
}

void HistoryItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const QString path = index.data(Qt::DisplayRole).toString();
    painter->save();
    paintListItemBackground(*painter, r, option.state & QStyle::State_Selected);
    painter->drawPixmap(r.left() + 2, r.top() + 1, DocumentArt::picture(kindOf_(path), 32));

    painter->setPen(Qt::black);
    painter->setFont(option.font);
    // The text starts 40 pixels in, after the 32-pixel icon drawn at +2, and leaves 4 pixels free
    // at the right.
    const QRect textRect(r.left() + 40, r.top() + 8, r.width() - 44, r.height() - 8);
    const QString text = text_ == Text::FullPath ? path : HistoryLists::fileNameOf(path);
    const QFontMetrics metrics = painter->fontMetrics();
    // Full paths lose middle folders through pathEllipsis, measured with the painter's font; a
    // file name alone is cut at its right end by Qt.
    const QString shown = text_ == Text::FullPath
        ? HistoryTexts::pathEllipsis(text, textRect.width(), [&](const QString &t) { return metrics.horizontalAdvance(t); })
        : metrics.elidedText(text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    painter->restore();
}
