/*
 * Shows the workbook's print settings (four margins, orientation, centring, grid lines and the row
 * and column headings) and writes them back. The constructor copies each value from book.print()
 * into a widget, and apply() copies the widgets back and marks the book modified. The caller runs
 * the dialog and calls apply() only when it is accepted, so Cancel leaves the book as it was.
 */
#include "PageSetupDialog.h"

#include "GridBook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Makes a margin box for 0 to 5 inches with two decimals, stepping 0.05. QDoubleSpinBox clamps and
// rounds the starting value, so a stored 6 shows as 5 and 0.754 shows as 0.75. Those shown values
// are what apply() writes back.
QDoubleSpinBox *inches(double value)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(0, 5);
    box->setDecimals(2);
    box->setSingleStep(0.05);
    box->setSuffix(QStringLiteral(" in"));
    box->setValue(value);
    return box;
}
}

PageSetupDialog::PageSetupDialog(orvane::engine::GridBook &book, QWidget *parent) : QDialog(parent), book_(book)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    auto *margins = new QGroupBox(QStringLiteral("Margins"));
    auto *form = new QFormLayout(margins);
    top_ = inches(book.print().PrintTopMargin);
    bottom_ = inches(book.print().PrintBottomMargin);
    left_ = inches(book.print().PrintLeftMargin);
    right_ = inches(book.print().PrintRightMargin);
    form->addRow(QStringLiteral("Top:"), top_);
    form->addRow(QStringLiteral("Bottom:"), bottom_);
    form->addRow(QStringLiteral("Left:"), left_);
    form->addRow(QStringLiteral("Right:"), right_);

    auto *orientation = new QGroupBox(QStringLiteral("Orientation"));
    auto *row = new QHBoxLayout(orientation);
    portrait_ = new QRadioButton(QStringLiteral("Portrait"));
    landscape_ = new QRadioButton(QStringLiteral("Landscape"));
    (book.print().PrintLandscape ? landscape_ : portrait_)->setChecked(true);
    row->addWidget(portrait_);
    row->addWidget(landscape_);

    auto *options = new QGroupBox(QStringLiteral("Print"));
    auto *list = new QVBoxLayout(options);
    centreAcross_ = new QCheckBox(QStringLiteral("Centre across the page"));
    centreDown_ = new QCheckBox(QStringLiteral("Centre down the page"));
    gridLines_ = new QCheckBox(QStringLiteral("Grid lines"));
    rowHeadings_ = new QCheckBox(QStringLiteral("Row headings"));
    columnHeadings_ = new QCheckBox(QStringLiteral("Column headings"));
    centreAcross_->setChecked(book.print().PrintHCenter);
    centreDown_->setChecked(book.print().PrintVCenter);
    gridLines_->setChecked(book.print().PrintGridLines);
    rowHeadings_->setChecked(book.print().PrintRowHeading);
    columnHeadings_->setChecked(book.print().PrintColHeading);
    for (QCheckBox *b : {centreAcross_, centreDown_, gridLines_, rowHeadings_, columnHeadings_})
        list->addWidget(b);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(margins);
    layout->addWidget(orientation);
    layout->addWidget(options);
    layout->addWidget(buttons);
}

// Only landscape_ is read back; portrait_ is always its opposite. Every field is written and the
// book is marked modified even when nothing was changed.
void PageSetupDialog::apply()
{
    book_.print().PrintTopMargin = top_->value();
    book_.print().PrintBottomMargin = bottom_->value();
    book_.print().PrintLeftMargin = left_->value();
    book_.print().PrintRightMargin = right_->value();
    book_.print().PrintLandscape = landscape_->isChecked();
    book_.print().PrintHCenter = centreAcross_->isChecked();
    book_.print().PrintVCenter = centreDown_->isChecked();
    book_.print().PrintGridLines = gridLines_->isChecked();
    book_.print().PrintRowHeading = rowHeadings_->isChecked();
    book_.print().PrintColHeading = columnHeadings_->isChecked();
    book_.setModified(true);
}
