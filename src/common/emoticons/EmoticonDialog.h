#pragma once
// "Emotional Icons": clicking a picture puts it on the clipboard and closes
// with the success flag set; in the word processor six divider lines below
// the pictures do the same with their text.
#include <QDialog>

class QLabel;
class QToolButton;

class TfrmEmoticons : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmoticons(bool withDividers, QWidget *parent = nullptr);

    bool succeeded() const { return success_; }
    void clearSuccess() { success_ = false; }
    QString hoverText() const;
    QToolButton *button(int tag) const;

    // What a click on the picture or divider with the tag does.
    void choose(int tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *lblName = nullptr;
    bool success_ = false;
};
