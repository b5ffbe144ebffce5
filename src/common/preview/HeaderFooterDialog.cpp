/*
 * Edits the header and footer part of a PageSetup. load copies only the two line check boxes from
 * the setup, so the captions, line type, font and colour keep whatever the dialog last held.
 * chooseFont and chooseLineColour change only the dialog's own font_ and lineColour_, and store
 * writes everything back. Apply accepts and Close rejects; the caller decides whether to call
 * store.
 */
#include "HeaderFooterDialog.h"

#include "PageSetup.h"
#include "Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HeaderFooterDialog::HeaderFooterDialog(Prompter &prompter, QWidget *parent)
    : QDialog(parent), prompter_(prompter), font_(HeaderFooter::defaultFont())
{
    setWindowTitle(QStringLiteral("Header - Footer"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Left"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Centre"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Right"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Header:"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Footer:"), this), 2, 0);
    // Pointers to the six members let one loop create them; Edit1 to Edit3 form the header row and
    // Edit4 to Edit6 the footer row.
    QLineEdit **edits[6] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6};
    for (int i = 0; i < 6; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setMaxLength(40);
        (*edits[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // i/3 picks the row below the column titles and i%3 the column after the row label; Edit5
        // (i = 4) lands in row 2, column 2, the footer's centre.
        grid->addWidget(*edits[i], 1 + i / 3, 1 + i % 3);
    }
    root->addLayout(grid);
    headerLine = new QCheckBox(QStringLiteral("Show Header Line"), this);
    footerLine = new QCheckBox(QStringLiteral("Show Footer Line"), this);
    root->addWidget(headerLine);
    root->addWidget(footerLine);
    auto *lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("Line Type:"), this));
    lineType = new QComboBox(this);
    // These texts are what store passes to lineStyleNamed, so they must match the names it knows.
    lineType->addItems({QStringLiteral("Solid"), QStringLiteral("Dotted"), QStringLiteral("DashDot"), QStringLiteral("DashDotDot")});
    lineRow->addWidget(lineType);
    root->addLayout(lineRow);
    auto *buttons = new QHBoxLayout;
    auto *fontButton = new QPushButton(QStringLiteral("Font"), this);
    lineColourButton = new QPushButton(QStringLiteral("Line Colour"), this);
    auto *help = new QPushButton(QStringLiteral("?"), this);
    auto *apply = new QPushButton(QStringLiteral("Apply"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton *b : {fontButton, lineColourButton, help, apply, close})
        buttons->addWidget(b);
    root->addLayout(buttons);
    connect(fontButton, &QPushButton::clicked, this, &HeaderFooterDialog::chooseFont);
    connect(lineColourButton, &QPushButton::clicked, this, &HeaderFooterDialog::chooseLineColour);
    connect(help, &QPushButton::clicked, this, &HeaderFooterDialog::showHelp);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void HeaderFooterDialog::load(const PageSetup &setup)
{
    headerLine->setChecked(setup.headerFooter.headerLine);
    footerLine->setChecked(setup.headerFooter.footerLine);
    // Focus starts on the header's left caption.
    Edit1->setFocus();
}

void HeaderFooterDialog::store(PageSetup &setup) const
{
    HeaderFooter &hf = setup.headerFooter;
    hf.lineColour = lineColour_;
    hf.font = font_;
    // The style is taken from the combo's text, not from its index.
    hf.lineStyle = lineStyleNamed(lineType->currentText());
    // Captions are stored in left, centre, right order, matching the grid columns.
    hf.header = {Edit1->text(), Edit2->text(), Edit3->text()};
    hf.footer = {Edit4->text(), Edit5->text(), Edit6->text()};
    hf.headerLine = headerLine->isChecked();
    hf.footerLine = footerLine->isChecked();
}

void HeaderFooterDialog::chooseFont()
{
    // An empty answer, such as a cancelled font dialog, keeps the current font.
    if (const auto chosen = prompter_.font(font_)) {
        font_ = *chosen;
        // All six fields show the chosen font, so the captions look as they will be printed.
        for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
            e->setFont(font_);
    }
}

void HeaderFooterDialog::chooseLineColour()
{
    // The colour dialog starts from black every time, not from the colour chosen last.
    if (const auto chosen = prompter_.colour(Qt::black)) {
        lineColour_ = *chosen;
        QPalette pal = lineColourButton->palette();
        // The button's text takes the chosen colour, which is the only place the choice is shown.
        pal.setColor(QPalette::ButtonText, lineColour_);
        lineColourButton->setPalette(pal);
    }
}

void HeaderFooterDialog::showHelp()
{
    // The "\r\n" pairs put blank lines between the placeholder examples.
    prompter_.information(QStringLiteral("This is a short help tutorial for Header and Footers.\r\n\r\n"
                                         "Printed on: {DATE}\r\n\r\nPage: {PAGE} of {NUMPAGES}\r\n\r\nTime: {TIME}"));
}
