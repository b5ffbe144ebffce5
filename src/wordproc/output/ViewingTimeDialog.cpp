/*
 * Builds a small dialog with one seconds box, limited to 5 to 60, and a Save button that accepts;
 * seconds() reads the box directly.
 */
#include "ViewingTimeDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

ViewingTimeDialog::ViewingTimeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Viewing Time Interval"));
    resize(267, 156);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Set the Viewing Time Per Page"), this), 0, 0, 1, 2);
    RxSpinEdit1 = new QSpinBox(this);
    RxSpinEdit1->setRange(5, 60);
    RxSpinEdit1->setValue(5);
    grid->addWidget(RxSpinEdit1, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Seconds"), this), 1, 1);
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("RbButton1"));
    grid->addWidget(save, 2, 1);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns the box's current value however the dialog was closed, always within 5 to 60.
int ViewingTimeDialog::seconds() const { return RxSpinEdit1->value(); }
