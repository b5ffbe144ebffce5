/*
 * Previews one page of the sheet at a time in a maximised dialog. makeWalk builds a
 * QuickPreviewWalk from the book's row and column sizes, margins and heading settings. The walk
 * holds the current page's first row and column and how many rows and columns fit on a page. The
 * page slots move the walk, and redraw paints that block of cells into an A4-sized image and
 * refreshes the labels and buttons. A change of orientation or a page setup rebuilds the walk back
 * to the first page, and printing and page setup are handed to the Actions callbacks.
 */
#include "QuickPreviewWindow.h"

#include "GridBook.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using orvane::engine::GridBook;

QuickPreviewWindow::QuickPreviewWindow(GridBook &book, Actions actions, QWidget *parent)
    : QDialog(parent), book_(book), actions_(std::move(actions))
{
    setWindowTitle(QStringLiteral("Quick Preview"));
    setWindowState(Qt::WindowMaximized);
    auto *root = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Quick Preview"), this);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    bar->addWidget(title);
    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    bar->addWidget(lblPreview);
    // Each button's object name is its caption, so a button can be found by caption.
    auto button = [&](const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(caption);
        bar->addWidget(b);
        return b;
    };
    btnUp = button(QStringLiteral("Page Up"));
    btnDown = button(QStringLiteral("Page Down"));
    btnLeft = button(QStringLiteral("Page Left"));
    btnRight = button(QStringLiteral("Page Right"));
    chkPortrait = new QCheckBox(QStringLiteral("Print Portrait"), this);
    chkLandscape = new QCheckBox(QStringLiteral("Print Landscape"), this);
    chkPortrait->setChecked(true);
    bar->addWidget(chkPortrait);
    bar->addWidget(chkLandscape);
    auto *info = new QGridLayout;
    // Puts a caption label at the given grid column and an empty value label at the next column,
    // and returns the value label for redraw to fill.
    auto pair = [&](const QString &caption, int column) {
        info->addWidget(new QLabel(caption, this), 0, column);
        auto *value = new QLabel(this);
        info->addWidget(value, 0, column + 1);
        return value;
    };
    lblX = pair(QStringLiteral("X:"), 0);
    lblY = pair(QStringLiteral("Y:"), 2);
    lblRows = pair(QStringLiteral("Rows:"), 4);
    lblColumns = pair(QStringLiteral("Columns:"), 6);
    bar->addLayout(info);
    QPushButton *setup = button(QStringLiteral("Page Setup"));
    QPushButton *all = button(QStringLiteral("All Pages"));
    QPushButton *current = button(QStringLiteral("Current Page"));
    QPushButton *close = button(QStringLiteral("Close"));
    root->addLayout(bar);
    auto *scroll = new QScrollArea(this);
    Image1 = new QLabel(scroll);
    Image1->setAlignment(Qt::AlignCenter);
    scroll->setWidget(Image1);
    scroll->setWidgetResizable(true);
    root->addWidget(scroll, 1);

    connect(btnDown, &QPushButton::clicked, this, &QuickPreviewWindow::pageDown);
    connect(btnUp, &QPushButton::clicked, this, &QuickPreviewWindow::pageUp);
    connect(btnRight, &QPushButton::clicked, this, &QuickPreviewWindow::pageRight);
    connect(btnLeft, &QPushButton::clicked, this, &QuickPreviewWindow::pageLeft);
    connect(chkPortrait, &QCheckBox::clicked, this, [this](bool on) { setLandscape(!on); });
    connect(chkLandscape, &QCheckBox::clicked, this, [this](bool on) { setLandscape(on); });
    // The walk is rebuilt after Page Setup even when no pageSetup callback is set, so new margins
    // or heading settings take effect and the preview goes back to the first page.
    connect(setup, &QPushButton::clicked, this, [this] {
        if (actions_.pageSetup)
            actions_.pageSetup();
        makeWalk();
    });
    connect(all, &QPushButton::clicked, this, [this] {
        if (actions_.printAll)
            actions_.printAll();
    });
    connect(current, &QPushButton::clicked, this, [this] {
        // Passes the shown block as inclusive bounds. For example, first row 1, first column 1, 40
        // rows and 8 columns per page give rows 1 to 40 and columns 1 to 8. Nothing happens while
        // walk_ is null.
        if (actions_.printPage && walk_)
            actions_.printPage(walk_->firstRow(), walk_->firstColumn(), walk_->firstRow() + walk_->rowsPerPage() - 1,
                               walk_->firstColumn() + walk_->columnsPerPage() - 1);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Runs last so that every widget redraw touches already exists.
    restart();
}

void QuickPreviewWindow::setTitleFrom(const QString &path)
{
    // completeBaseName drops only the last suffix, so "q1.sales.vts" gives "q1.sales Preview". A
    // path of "Untitled", or one with an empty base name, gives "New Workbook Preview".
    const QString base = QFileInfo(path).completeBaseName();
    lblPreview->setText((path == QLatin1String("Untitled") || base.isEmpty() ? QStringLiteral("New Workbook") : base)
                        + QStringLiteral(" Preview"));
}

void QuickPreviewWindow::makeWalk()
{
    QuickPreviewWalk::Sheet sheet;
    // Hidden rows and columns count as 0 twips, so they take no room on a page.
    sheet.rowTwips = [this](int r) { return book_.RowHiddenFlag(r) ? 0 : book_.RowSizeTwips(r); };
    sheet.columnTwips = [this](int c) { return book_.ColumnHiddenFlag(c) ? 0 : book_.ColumnSizeTwips(c); };
    const auto &print = book_.print();
    sheet.topMargin = print.PrintTopMargin;
    sheet.bottomMargin = print.PrintBottomMargin;
    sheet.leftMargin = print.PrintLeftMargin;
    sheet.rightMargin = print.PrintRightMargin;
    sheet.columnHeadings = print.PrintColHeading;
    sheet.rowHeadings = print.PrintRowHeading;
    sheet.headingHeightTwips = book_.HdrHeight();
    sheet.headingWidthTwips = book_.HdrWidth();
    // The max(1, …) gives an empty sheet one row and one column to lay out.
    sheet.lastRow = std::max(1, book_.LastRow());
    sheet.lastColumn = std::max(1, book_.LastCol());
    walk_ = std::make_unique<QuickPreviewWalk>(sheet);
    // When the walk refuses the orientation, there is no walk and no picture, and the refusal text
    // is shown where the page would be. The page slots check walk_, so they do nothing until a
    // later rebuild succeeds.
    if (const auto refused = walk_->setLandscape(landscape_)) {
        walk_.reset();
        picture_ = QImage();
        Image1->setText(*refused);
        return;
    }
    // Rewinds the new walk to its first page before the first draw.
    walk_->reset();
    walk_->pageDown(false);
    redraw();
}

void QuickPreviewWindow::restart() { makeWalk(); }

void QuickPreviewWindow::setLandscape(bool landscape)
{
    // landscape_ is stored before makeWalk reads it. Both check boxes are set, so they act as a
    // pair: unchecking Print Portrait checks Print Landscape.
    landscape_ = landscape;
    chkPortrait->setChecked(!landscape);
    chkLandscape->setChecked(landscape);
    makeWalk();
}

void QuickPreviewWindow::pageDown()
{
    // The slot checks the walk as well as relying on the disabled button, because these methods
    // are public and can be called directly. The same holds for the other three moves.
    if (walk_ && walk_->pageDownEnabled()) {
        walk_->pageDown();
        redraw();
    }
}

void QuickPreviewWindow::pageUp()
{
    if (walk_ && walk_->pageUpEnabled()) {
        walk_->pageUp();
        redraw();
    }
}

void QuickPreviewWindow::pageRight()
{
    if (walk_ && walk_->pageRightEnabled()) {
        walk_->pageRight();
        redraw();
    }
}

void QuickPreviewWindow::pageLeft()
{
    if (walk_ && walk_->pageLeftEnabled()) {
        walk_->pageLeft();
        redraw();
    }
}

// Joins the current label values, for example "X: 1 Y: 1 Rows: 40 Columns: 8".
QString QuickPreviewWindow::infoText() const
{
    return QStringLiteral("X: %1 Y: %2 Rows: %3 Columns: %4")
        .arg(lblX->text(), lblY->text(), lblRows->text(), lblColumns->text());
}

void QuickPreviewWindow::redraw()
{
    if (!walk_)
        return;
    // An A4 sheet at 96 pixels to the inch, the cells at their printed size.
    const QSize paper = landscape_ ? QSize(1123, 794) : QSize(794, 1123);
    picture_ = QImage(paper, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    const auto &print = book_.print();
    const int r1 = walk_->firstRow(), c1 = walk_->firstColumn();
    const int rows = walk_->rowsPerPage(), cols = walk_->columnsPerPage();
    int w = 0, h = 0;
    // MeasureRange returns the block's width and height in twips through w and h. The heading
    // sizes are added only when headings are printed, matching what DrawCellBlock draws.
    book_.MeasureRange(r1, c1, r1 + rows - 1, c1 + cols - 1, w, h);
    w += print.PrintRowHeading ? book_.HdrWidth() : 0;
    h += print.PrintColHeading ? book_.HdrHeight() : 0;
    {
        QPainter p(&picture_);
        p.setPen(Qt::lightGray);
        p.drawRect(picture_.rect().adjusted(0, 0, -1, -1));
        // Converts to pixels at 96 per inch and 1440 twips per inch. A 0.75 inch margin becomes 72
        // px, and a block 14400 twips wide becomes 960 px. The max(1, …) keeps the target at least
        // one pixel in each direction.
        const QRect target(int(print.PrintLeftMargin * 96), int(print.PrintTopMargin * 96), std::max(1, w * 96 / 1440),
                           std::max(1, h * 96 / 1440));
        book_.DrawCellBlock(p, target, r1, c1, rows, cols, print.PrintGridLines, true, print.PrintRowHeading,
                            print.PrintColHeading);
    }
    Image1->setPixmap(QPixmap::fromImage(picture_));
    // X is the first column and Y is the first row of the page.
    lblX->setText(QString::number(c1));
    lblY->setText(QString::number(r1));
    lblRows->setText(QString::number(rows));
    lblColumns->setText(QString::number(cols));
    btnUp->setEnabled(walk_->pageUpEnabled());
    btnLeft->setEnabled(walk_->pageLeftEnabled());
    btnDown->setEnabled(walk_->pageDownEnabled());
    btnRight->setEnabled(walk_->pageRightEnabled());
}
