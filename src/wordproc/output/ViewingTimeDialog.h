#pragma once
// The viewing-time dialog: the seconds each frame of an animated GIF export
// is shown (5 to 60, 5 at first); the value lasts for the program run.
#include <QDialog>

class QSpinBox;

class ViewingTimeDialog : public QDialog {
public:
    explicit ViewingTimeDialog(QWidget *parent = nullptr);
    int seconds() const;
    QSpinBox *RxSpinEdit1;
};
