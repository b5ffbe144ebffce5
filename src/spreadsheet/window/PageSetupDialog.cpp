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
    top_ = inches(book.PrintTopMargin);
    bottom_ = inches(book.PrintBottomMargin);
    left_ = inches(book.PrintLeftMargin);
    right_ = inches(book.PrintRightMargin);
    form->addRow(QStringLiteral("Top:"), top_);
    form->addRow(QStringLiteral("Bottom:"), bottom_);
    form->addRow(QStringLiteral("Left:"), left_);
    form->addRow(QStringLiteral("Right:"), right_);

    auto *orientation = new QGroupBox(QStringLiteral("Orientation"));
    auto *row = new QHBoxLayout(orientation);
    portrait_ = new QRadioButton(QStringLiteral("Portrait"));
    landscape_ = new QRadioButton(QStringLiteral("Landscape"));
    (book.PrintLandscape ? landscape_ : portrait_)->setChecked(true);
    row->addWidget(portrait_);
    row->addWidget(landscape_);

    auto *options = new QGroupBox(QStringLiteral("Print"));
    auto *list = new QVBoxLayout(options);
    centreAcross_ = new QCheckBox(QStringLiteral("Centre across the page"));
    centreDown_ = new QCheckBox(QStringLiteral("Centre down the page"));
    gridLines_ = new QCheckBox(QStringLiteral("Grid lines"));
    rowHeadings_ = new QCheckBox(QStringLiteral("Row headings"));
    columnHeadings_ = new QCheckBox(QStringLiteral("Column headings"));
    centreAcross_->setChecked(book.PrintHCenter);
    centreDown_->setChecked(book.PrintVCenter);
    gridLines_->setChecked(book.PrintGridLines);
    rowHeadings_->setChecked(book.PrintRowHeading);
    columnHeadings_->setChecked(book.PrintColHeading);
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

void PageSetupDialog::apply()
{
    book_.PrintTopMargin = top_->value();
    book_.PrintBottomMargin = bottom_->value();
    book_.PrintLeftMargin = left_->value();
    book_.PrintRightMargin = right_->value();
    book_.PrintLandscape = landscape_->isChecked();
    book_.PrintHCenter = centreAcross_->isChecked();
    book_.PrintVCenter = centreDown_->isChecked();
    book_.PrintGridLines = gridLines_->isChecked();
    book_.PrintRowHeading = rowHeadings_->isChecked();
    book_.PrintColHeading = columnHeadings_->isChecked();
    book_.setModified(true);
}
