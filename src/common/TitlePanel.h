#pragma once
// The title panel of the suite's borderless dialogs: a caption in white bold
// Arial on a vertical gradient that runs from one colour to another and
// back. Pressing the mouse on it drags the dialog.
#include <QColor>
#include <QWidget>

class TitlePanel : public QWidget {
    Q_OBJECT
public:
    TitlePanel(const QString &caption, QWidget *parent = nullptr);
    void setCaption(const QString &caption);
    QString caption() const { return caption_; }
    void setColours(const QColor &edge, const QColor &middle);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption_;
    QColor edge_{16, 132, 208};
    QColor middle_{113, 184, 255};
};
