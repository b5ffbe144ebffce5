#pragma once
// The font smoothing options: one box that switches anti-aliased text on or
// off at once for the whole program. The ClearType settings of the other
// platform have nothing to change here; they are shown, disabled.
#include <QDialog>

class Prompter;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FontSmoothingDialog : public QDialog {
public:
    explicit FontSmoothingDialog(Prompter &prompter, QWidget *parent = nullptr);
    void showHelp();

    QCheckBox *chkAnti;
    QLabel *lblContrast;
    QRadioButton *rdbStandard, *rdbClearType;
    QPushButton *btnChange;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Prompter &prompter_;
};
