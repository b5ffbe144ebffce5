#pragma once
// Draws one entry of the template, category and phrase lists as the history
// list does: a selected entry on the shared gradient in a rounded outline,
// others on white, a picture at the left and one line of text.
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

class SuiteListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using PictureOf = std::function<QPixmap(const QString &item)>;
    using TextOf = std::function<QString(const QString &item)>;
    SuiteListDelegate(PictureOf picture, TextOf text, int textLeft, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kItemHeight = 35;

private:
    PictureOf picture_;
    TextOf text_;
    int textLeft_;
};

// The borderless suite dialog's frame: a title panel that drags the window
// and a body below it; returns the body.
class QDialog;
class TitlePanel;
QWidget *buildSuiteDialogFrame(QDialog *dialog, const QString &title, TitlePanel **panel = nullptr);
// Small drawn pictures for the lists.
QPixmap suitePicture(const QString &kind, int size = 32);
