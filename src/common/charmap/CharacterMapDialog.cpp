/*
 * Builds the character map inside the suite dialog frame and fills a fixed grid with one item per
 * cell. setMapFont and selectCell keep the grid, font box, preview and code label in step. Each
 * blocks the signals of the widget it changes, so a change made in code does not run its own
 * handler again. Add appends the current cell's character to the line. Insert and Insert Line copy
 * to the clipboard and accept, while Close records the cell that the next showing restores.
 */
#include "CharacterMapDialog.h"

#include "CharacterMapRules.h"
#include "SuiteListDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace CharacterMapRules;

namespace {
const QColor kNavy(0, 0, 128);

// Control codes have no picture; the cell shows nothing for them.
QString shownText(int code)
{
    const QChar c = characterOf(code);
    return c.isPrint() ? QString(c) : QString();
}
}

TfrmCharacterMap::TfrmCharacterMap(const QString &title, QWidget *parent) : QDialog(parent)
{
    QWidget *body = buildSuiteDialogFrame(this, title);
    auto *layout = new QVBoxLayout(body);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Current Font Selection"), body));
    fonts_ = new QFontComboBox(body);
    top->addWidget(fonts_, 1);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    grid_ = new QTableWidget(kRows, kColumns, body);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setMinimumSectionSize(24);
    grid_->horizontalHeader()->setDefaultSectionSize(24);
    grid_->verticalHeader()->setMinimumSectionSize(24);
    grid_->verticalHeader()->setDefaultSectionSize(30);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With 24-pixel columns and 30-pixel rows this is 20 x 24 + 4 = 484 by 13 x 30 + 4 = 394
    // pixels, so the whole grid fits and both scroll bars stay off.
    grid_->setFixedSize(kColumns * 24 + 4, kRows * 30 + 4);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    middle->addWidget(grid_);
    auto *side = new QVBoxLayout;
    preview_ = new QLabel(body);
    preview_->setFixedSize(140, 140);
    side->addWidget(preview_);
    lblCode = new QLabel(body);
    side->addWidget(lblCode);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle);

    auto *lineRow = new QHBoxLayout;
    edtLine = new QLineEdit(body);
    lineRow->addWidget(edtLine, 1);
    layout->addLayout(lineRow);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    const auto button = [&](const QString &caption, void (TfrmCharacterMap::*slot)()) {
        auto *b = new QPushButton(caption, body);
        // Not auto-default, so focusing a button does not make it the dialog's default button for
        // Enter.
        b->setAutoDefault(false);
        // The caption doubles as the object name, so findChild can reach each button by its
        // caption.
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(QStringLiteral("Add"), &TfrmCharacterMap::addClick);
    button(QStringLiteral("Insert"), &TfrmCharacterMap::insertClick);
    button(QStringLiteral("Insert Line"), &TfrmCharacterMap::insertLineClick);
    button(QStringLiteral("Close"), &TfrmCharacterMap::closeClick);
    layout->addLayout(bar);

    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto *item = new QTableWidgetItem(shownText(codeAt(r, c)));
            item->setTextAlignment(Qt::AlignCenter);
            grid_->setItem(r, c, item);
        }
    // The table reports negative indices when it has no current cell; those are ignored.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        if (r >= 0 && c >= 0)
            selectCell(r, c);
    });
    connect(fonts_, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) { setMapFont(f.family()); });
    // Starts with the application font; setMapFont also moves the font box to match.
    setMapFont(QApplication::font().family());
}

void TfrmCharacterMap::setMapFont(const QString &family)
{
    family_ = family;
    // The font box is changed only when it differs, and with its signals blocked, so
    // currentFontChanged does not call setMapFont again.
    if (fonts_->currentFont().family() != family) {
        const QSignalBlocker block(fonts_);
        fonts_->setCurrentFont(QFont(family));
    }
    QFont f(family);
    f.setPointSize(12);
    // The grid and the line share a 12-point font; the preview builds its own 70-point font from
    // family_.
    grid_->setFont(f);
    QPalette pal = grid_->palette();
    pal.setColor(QPalette::Text, kNavy);
    grid_->setPalette(pal);
    edtLine->setFont(f);
    // fillGrid only restyles the existing items; their texts were set once in the constructor and
    // do not depend on the font.
    fillGrid();
    drawPreview();
}

void TfrmCharacterMap::fillGrid()
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            grid_->item(r, c)->setForeground(kNavy);
}

void TfrmCharacterMap::selectCell(int row, int column)
{
    // An out-of-range cell is ignored and leaves row_ and column_ as they were.
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return;
    row_ = row;
    column_ = column;
    if (grid_->currentRow() != row || grid_->currentColumn() != column) {
        // Blocked so that setCurrentCell does not emit currentCellChanged and re-enter this
        // method.
        const QSignalBlocker block(grid_);
        grid_->setCurrentCell(row, column);
    }
    // For example, cell (3, 5) holds code 65 and the label reads "ALT + 065".
    lblCode->setText(altLabel(codeAt(row, column)));
    drawPreview();
}

QString TfrmCharacterMap::codeLabel() const { return lblCode->text(); }

void TfrmCharacterMap::drawPreview()
{
    // A fresh pixmap is drawn on each font or cell change. The border is shrunk by one pixel so
    // its right and bottom edges stay inside the pixmap.
    QPixmap box(preview_->size());
    box.fill(Qt::white);
    QPainter p(&box);
    p.setPen(Qt::black);
    p.drawRect(box.rect().adjusted(0, 0, -1, -1));
    QFont f(family_);
    f.setPointSize(70);
    p.setFont(f);
    p.setPen(kNavy);
    // The preview goes through characterOf directly, so it draws a character even for cells the
    // grid leaves blank.
    p.drawText(box.rect(), Qt::AlignCenter | Qt::TextSingleLine, QString(characterOf(codeAt(row_, column_))));
    p.end();
    preview_->setPixmap(box);
}

void TfrmCharacterMap::addClick() { edtLine->setText(edtLine->text() + characterOf(codeAt(row_, column_))); }

void TfrmCharacterMap::insertClick()
{
    QApplication::clipboard()->setText(QString(characterOf(codeAt(row_, column_))));
    accept();
}

void TfrmCharacterMap::insertLineClick()
{
    QApplication::clipboard()->setText(edtLine->text());
    accept();
}

void TfrmCharacterMap::closeClick()
{
    // Uses the table's current cell if it has one, else the last cell selectCell accepted. Only
    // Close updates the kept cell, so after Insert or Insert Line the next showing returns to the
    // cell kept before.
    keptRow_ = grid_->currentRow() >= 0 ? grid_->currentRow() : row_;
    keptColumn_ = grid_->currentColumn() >= 0 ? grid_->currentColumn() : column_;
    reject();
}

void TfrmCharacterMap::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing restores the kept cell and empties the line, so text built in an earlier
    // showing is not carried over.
    selectCell(keptRow_, keptColumn_);
    edtLine->clear();
}
