#pragma once
// The workbook's page setup: print margins in inches, orientation, centring,
// gridlines and headings, kept in the engine's print settings.
#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;

namespace orvane::engine {
class GridBook;
}

class PageSetupDialog : public QDialog {
public:
    explicit PageSetupDialog(orvane::engine::GridBook &book, QWidget *parent = nullptr);
    // Writes the choices back to the book.
    void apply();

private:
    orvane::engine::GridBook &book_;
    QDoubleSpinBox *top_, *bottom_, *left_, *right_;
    QRadioButton *portrait_, *landscape_;
    QCheckBox *centreAcross_, *centreDown_, *gridLines_, *rowHeadings_, *columnHeadings_;
};
