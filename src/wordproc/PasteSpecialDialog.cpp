/*
 * Lists the clipboard's offers in a modal dialog and maps the selected row back to that offer's
 * form.
 */
#include "PasteSpecialDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

PasteSpecialDialog::PasteSpecialDialog(const QList<PasteFormats::Offer> &offers, QWidget *parent)
    : QDialog(parent), offers_(offers)
{
    setObjectName(QStringLiteral("PasteSpecialDialog"));
    setWindowTitle(QStringLiteral("Paste Special"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&As:"), this));
    list_ = new QListWidget(this);
    // Rows are added in offer order, so a row number indexes offers_ directly.
    for (const PasteFormats::Offer &o : offers)
        list_->addItem(o.caption);
    // The first offer is preselected; with no offers the current row stays -1.
    list_->setCurrentRow(0);
    layout->addWidget(list_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click makes the clicked row current, then accepts as OK would.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::optional<PasteFormats::Form> PasteSpecialDialog::chosen() const
{
    const int row = list_->currentRow();
    // Covers no selection (-1) as well as a row past the offers.
    if (row < 0 || row >= offers_.size())
        return std::nullopt;
    return offers_[row].form;
}
