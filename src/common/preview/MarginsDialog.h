#pragma once
// The margins dialog both previews share: four margins and the header and
// footer heights in whole millimetres, with their value in inches shown
// under the fields while the mouse is over one or one changes. The header
// and footer heights go down to 5 mm in the word processor, 1 mm in the
// spreadsheet, and keep their last values between uses.
#include <QDialog>

class QLabel;
class QSpinBox;
struct PageSetup;

class MarginsDialog : public QDialog {
public:
    MarginsDialog(int minimumBandHeight, QWidget *parent = nullptr);
    // Fills the margins from the setup (rounded to millimetres).
    void load(const PageSetup &setup);
    // Writes every field into the setup.
    void store(PageSetup &setup) const;
    QString inchesText() const;

    QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4, *SpinHeader, *SpinFooter;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showInches(QSpinBox *field);
    QLabel *label_;
    QWidget *fields_;
};
