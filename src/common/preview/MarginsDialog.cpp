/*
 * Edits the margins and band heights in whole millimetres. load sets only the four margins, so the
 * header and footer boxes keep their last values, while store writes all six. Value changes and
 * mouse hover both go through showInches, which fills a label under the fields. Moving over the
 * fields' panel outside any box hides that label; the dialog is the event filter for each box and
 * for the panel.
 */
#include "MarginsDialog.h"

#include "PageSetup.h"
#include "PreviewRules.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

MarginsDialog::MarginsDialog(int minimumBandHeight, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Page Margins"));
    auto *root = new QVBoxLayout(this);
    fields_ = new QWidget(this);
    auto *form = new QFormLayout(fields_);
    // Each box is watched by the dialog's filter and refreshes the label whenever its value
    // changes.
    auto spin = [&](const QString &caption, int low, int high, int initial) {
        auto *s = new QSpinBox(fields_);
        s->setRange(low, high);
        s->setValue(initial);
        s->setSuffix(QStringLiteral(" mm"));
        s->setObjectName(caption);
        s->installEventFilter(this);
        form->addRow(caption, s);
        connect(s, &QSpinBox::valueChanged, this, [this, s] { showInches(s); });
        return s;
    };
    // The creation order sets the form's rows: Top, Left, Right, Bottom, Header, Footer; the
    // member numbers do not follow that order.
    SpinEdit2 = spin(QStringLiteral("Top:"), 1, 100, 19);
    SpinEdit1 = spin(QStringLiteral("Left:"), 1, 100, 19);
    SpinEdit3 = spin(QStringLiteral("Right:"), 1, 100, 19);
    SpinEdit4 = spin(QStringLiteral("Bottom:"), 1, 100, 19);
    // The lower limit comes from the caller and the upper limit is 15 mm; the starting 10 mm must
    // fall inside the range.
    SpinHeader = spin(QStringLiteral("Header:"), minimumBandHeight, 15, 10);
    SpinFooter = spin(QStringLiteral("Footer:"), minimumBandHeight, 15, 10);
    fields_->installEventFilter(this);
    root->addWidget(fields_);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblInches"));
    root->addWidget(label_);
    auto *buttons = new QHBoxLayout;
    auto *apply = new QPushButton(QStringLiteral("Apply"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    root->addLayout(buttons);
}

void MarginsDialog::load(const PageSetup &setup)
{
    // Rounded to whole millimetres: a 12.7 mm margin loads as 13, and the box then clamps it to
    // its range of 1 to 100.
    SpinEdit1->setValue(int(std::lround(setup.left)));
    SpinEdit2->setValue(int(std::lround(setup.top)));
    SpinEdit3->setValue(int(std::lround(setup.right)));
    SpinEdit4->setValue(int(std::lround(setup.bottom)));
    // The label starts empty each time the dialog is loaded.
    label_->clear();
}

void MarginsDialog::store(PageSetup &setup) const
{
    setup.left = SpinEdit1->value();
    setup.top = SpinEdit2->value();
    setup.right = SpinEdit3->value();
    setup.bottom = SpinEdit4->value();
    setup.headerHeight = SpinHeader->value();
    setup.footerHeight = SpinFooter->value();
}

QString MarginsDialog::inchesText() const { return label_->isVisible() || !label_->text().isEmpty() ? label_->text() : QString(); }

void MarginsDialog::showInches(QSpinBox *field)
{
    using PreviewRules::MarginField;
    // Any box other than Top, Bottom or Right is treated as Left, so the header and footer boxes
    // show a plain inch value with no extra part.
    const MarginField which = field == SpinEdit2 ? MarginField::Top
                              : field == SpinEdit4 ? MarginField::Bottom
                              : field == SpinEdit3 ? MarginField::Right
                                                   : MarginField::Left;
    // Example: Top at 19 mm with a 10 mm header shows both 19 mm and 29 mm in inches.
    const int extra = field == SpinEdit2 ? SpinHeader->value() : field == SpinEdit4 ? SpinFooter->value() : 0;
    label_->setText(PreviewRules::inchesLabel(which, field->value(), extra));
    label_->show();
}

bool MarginsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Entering, hovering and mouse movement all update the label.
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverMove || event->type() == QEvent::MouseMove) {
        // The spin box case is tested first: hovering a box shows its value, while events on the
        // panel itself hide the label.
        if (auto *spin = qobject_cast<QSpinBox *>(watched))
            showInches(spin);
        else if (watched == fields_)
            label_->hide();
    }
    // No event is consumed here; each one still goes on to the base filter.
    return QDialog::eventFilter(watched, event);
}
