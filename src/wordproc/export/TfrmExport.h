#pragma once
// The export progress window: a small stay-on-top box with an activity
// picture, the progress figure and "Exporting Data...". The export sets the
// figure after every page and lets the window repaint; Cancel (or closing
// the box) asks the export to stop. Closing resets the figure to "0%".
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmExport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget *parent = nullptr);

    // Shows the box with "0%" for a new export.
    void start();
    // Sets the figure and lets pending events run (the box repaints and
    // Cancel is seen); false once the user asked to stop.
    bool setProgress(int percent);
    bool cancelRequested() const { return cancelled_; }
    // Hides the box; the figure goes back to "0%".
    void finish();

    QLabel *lblProgBar;
    QLabel *lblStatus;
    QPushButton *btnCancel;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape asks to stop, as Cancel does; the export closes the box.
    void reject() override { cancelled_ = true; }
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *activity_;
    bool cancelled_ = false;
};
