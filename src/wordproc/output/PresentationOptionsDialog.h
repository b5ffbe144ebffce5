#pragma once
// The presentation options dialog: page size ("Full Page", "Half Page" in
// two pictures, "Screen Size 4:3" with its size), seconds per page, and a
// frame with its colour. It edits a PresentationSettings that the
// presentation export reads.
#include "PresentationSettings.h"

#include <QDialog>

class Prompter;
class QCheckBox;
class QFrame;
class QLabel;
class QSpinBox;

class PresentationOptionsDialog : public QDialog {
public:
    PresentationOptionsDialog(PresentationSettings &settings, Prompter &prompter, QWidget *parent = nullptr);

    void select(PresentationSettings::PageSize size);
    void larger();
    void smaller();
    void chooseFrameColour();
    // The hover frame shown: 0 none, 1 "Full Page", 2 "Half Page", 3 "Screen Size 4:3".
    int shownFrame() const;

    QLabel *Panel1, *Panel2, *Panel3, *Panel4, *Label3;
    QFrame *Bevel1, *Bevel2, *Bevel3;
    QSpinBox *RxSpinEdit1;
    QCheckBox *chkFrame;
    QFrame *Panel5;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void paint();
    void showFrame(int which);
    PresentationSettings &settings_;
    Prompter &prompter_;
    QWidget *sizePanel_;
};
