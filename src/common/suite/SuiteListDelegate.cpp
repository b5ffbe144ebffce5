/*
 * Paints one row per list entry and builds the frame and pictures that the suite lists share. The
 * delegate stores two callbacks, one mapping an entry's display text to its picture and one to the
 * text shown, so each list decides both while all rows look alike. Every row is the view's full
 * width and kItemHeight pixels tall. buildSuiteDialogFrame makes a dialog frameless and puts a
 * title panel above an empty body for the caller to fill. suitePicture draws in fractions of the
 * size, so any size gives the same shapes.
 */
#include "SuiteListDelegate.h"

#include "HistoryItemDelegate.h"
#include "TitlePanel.h"
#include "WindowDrag.h"

#include <QDialog>
#include <QPainter>
#include <QVBoxLayout>

SuiteListDelegate::SuiteListDelegate(PictureOf picture, TextOf text, int textLeft, QObject *parent)
    : QStyledItemDelegate(parent), picture_(std::move(picture)), text_(std::move(text)), textLeft_(textLeft)
{
}

QSize SuiteListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kItemHeight);
}

void SuiteListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const QString item = index.data(Qt::DisplayRole).toString();
    // The painter is shared by all rows; save and restore keep this row's pen and font from
    // reaching the next row.
    painter->save();
    paintListItemBackground(*painter, r, option.state & QStyle::State_Selected);
    painter->drawPixmap(r.left() + 2, r.top() + 1, picture_(item));
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    // The text box starts textLeft pixels in and 8 down and keeps 8 pixels free on the right. For
    // a 300-pixel row with textLeft 35 it is 257 pixels wide, and longer text is cut to one line
    // ending in an ellipsis.
    const QRect textRect(r.left() + textLeft_, r.top() + 8, r.width() - textLeft_ - 8, r.height() - 8);
    const QString shown = painter->fontMetrics().elidedText(text_(item), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    painter->restore();
}

QWidget *buildSuiteDialogFrame(QDialog *dialog, const QString &title, TitlePanel **panel)
{
    // Without the system frame the window has no title bar, so the TitlePanel added below takes
    // its place.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setWindowTitle(title);
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, QColor(239, 235, 222));
    dialog->setPalette(pal);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *titlePanel = new TitlePanel(title, dialog);
    outer->addWidget(titlePanel);
    if (panel)
        *panel = titlePanel;
    auto *body = new QWidget(dialog);
    // Stretch 1 gives the body all the height the title panel leaves.
    outer->addWidget(body, 1);
    return body;
}

QPixmap suitePicture(const QString &kind, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Coordinates are fractions of the size. At size 32 the folder tab is drawn at (2.56, 6.4) and
    // is 12.8 by 6.4.
    if (kind == QLatin1String("category")) {
        // A folder.
        p.setPen(QPen(QColor(0xB0, 0x80, 0x20), 1));
        p.setBrush(QColor(0xF4, 0xC4, 0x50));
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.2, s * 0.4, s * 0.2), 2, 2);
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.55), 2, 2);
    } else if (kind == QLatin1String("phrase")) {
        // A speech bubble.
        p.setPen(QPen(QColor(0x30, 0x70, 0xB0), 1.5));
        p.setBrush(QColor(0xDD, 0xEE, 0xFF));
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.55), s * 0.15, s * 0.15);
        QPolygonF tail;
        tail << QPointF(s * 0.3, s * 0.66) << QPointF(s * 0.22, s * 0.9) << QPointF(s * 0.48, s * 0.66);
        p.drawPolygon(tail);
        p.setPen(QPen(QColor(0x30, 0x70, 0xB0), 2));
        for (qreal y : {0.3, 0.48})
            p.drawLine(QPointF(s * 0.22, s * y), QPointF(s * 0.78, s * y));
    } else {
        // A page with a ruled header: a template.
        p.setPen(QPen(QColor(0x60, 0x70, 0x80), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.2, s * 0.08, s * 0.6, s * 0.84));
        // Only "workbook" gets the green header; every other kind not matched above gets the blue
        // one.
        p.fillRect(QRectF(s * 0.2, s * 0.08, s * 0.6, s * 0.18), kind == QLatin1String("workbook") ? QColor(0x3A, 0x9A, 0x4A)
                                                                                                   : QColor(0x3A, 0x6E, 0xA5));
        p.setPen(QPen(QColor(0xA0, 0xA8, 0xB0), 1.5));
        for (qreal y = 0.38; y < 0.86; y += 0.12)
            p.drawLine(QPointF(s * 0.28, s * y), QPointF(s * 0.72, s * y));
    }
    return pixmap;
}
