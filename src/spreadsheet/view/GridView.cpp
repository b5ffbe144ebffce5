// The grid view: its child widgets (edit bar, name box, in-cell editor,
// sheet tabs), its settings, and how it follows the engine's events and
// the changes other views make to a shared workbook.
#include "GridView.h"

#include "CellAddress.h"
#include "FunctionPicker.h"
#include "GridViewPrivate.h"

#include <QToolButton>

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <algorithm>

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;

namespace {
// Every live view, so that a change to a shared workbook reaches all views of it.
std::vector<GridView *> &allViews()
{
    // Views add themselves here in the constructor and remove themselves in the destructor, so
    // every entry is live.
    static std::vector<GridView *> views;
    return views;
}
} // namespace

GridView::Private::Private(GridView *view) : q(view) {}

GridView::GridView(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<Private>(this))
{
    // Registered first, so that this view takes part in change broadcasts from the moment its book
    // can signal.
    allViews().push_back(this);
    setFocusPolicy(Qt::StrongFocus);
    // Clicks on the viewport give focus to the view itself, where the keyboard handling lives.
    viewport()->setFocusProxy(this);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    d->editPanel = new QWidget(this);
    auto *row = new QHBoxLayout(d->editPanel);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    d->nameBox = new QLineEdit(d->editPanel);
    d->nameBox->setFixedWidth(90);
    // The name box, the edit bar and the in-cell editor have their events filtered by this view.
    d->nameBox->installEventFilter(this);
    d->editBar = new QLineEdit(d->editPanel);
    d->functionButton = new QToolButton(d->editPanel);
    d->functionButton->setText(QStringLiteral("fx"));
    d->functionButton->setToolTip(QStringLiteral("Insert Function (Ctrl+F3)"));
    d->functionButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(d->nameBox);
    row->addWidget(d->functionButton);
    row->addWidget(d->editBar, 1);
    connect(d->functionButton, &QToolButton::clicked, this, &GridView::showFunctionPicker);
    d->editBar->installEventFilter(this);

    // The in-cell editor is a child of the viewport, so it scrolls and clips with the cells, and
    // it stays hidden until an edit begins.
    d->cellEditor = new QLineEdit(viewport());
    d->cellEditor->setFrame(false);
    d->cellEditor->hide();
    d->cellEditor->installEventFilter(this);

    d->tabs = new QTabBar(this);
    d->tabs->setShape(QTabBar::RoundedSouth);
    d->tabs->setExpanding(false);
    d->tabs->setDrawBase(false);

    connect(d->cellEditor, &QLineEdit::textEdited, this, [this](const QString &t) {
        // syncingText is set while one editor is being filled from the other, so that filling does
        // not come back as an edit.
        if (d->syncingText) return;
        d->pointStart = -1; // typing ends the reference being pointed at
        d->syncingText = true;
        d->editBar->setText(t);
        d->syncingText = false;
        d->placeEditor();
    });
    connect(d->editBar, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (d->syncingText) return;
        // Typing in the edit bar outside an edit starts one with the bar's text.
        if (!d->editing) d->beginEdit(t, false, true);
        d->syncingText = true;
        d->cellEditor->setText(t);
        d->syncingText = false;
        d->placeEditor();
    });
    connect(d->tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Tab indices are zero-based and sheets are one-based; choosing the sheet already shown
        // does nothing.
        if (index < 0 || index + 1 == d->book.Sheet()) return;
        if (d->editing && !commitEdit()) {
            // When the pending edit cannot be committed, the tab goes back to the current sheet,
            // and signals are blocked so this handler does not run again.
            QSignalBlocker b(d->tabs);
            d->tabs->setCurrentIndex(d->book.Sheet() - 1);
            return;
        }
        d->book.setSheet(index + 1);
        refresh();
    });
    connect(d->tabs, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        // The sheet number sent is one-based.
        if (index >= 0) emit SheetTabDoubleClicked(index + 1);
    });
    d->autoScroll.setInterval(60);
    connect(&d->autoScroll, &QTimer::timeout, this, [this] { d->autoScrollTick(); });

    d->connectBook();
    // The selection extent starts as the active cell alone.
    d->extent = {d->book.Row(), d->book.Col()};
    refresh();
}

GridView::~GridView()
{
    auto &v = allViews();
    // Removed first, so that a broadcast sent while the view is being destroyed cannot reach it.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The child widgets go first, while the state their handlers use still exists.
    delete d->cellEditor;
    // The base class would delete its children only after d is destroyed, which is why they are
    // deleted here.
    delete d->editPanel;
    delete d->tabs;
}

engine::GridBook &GridView::book() { return d->book; }
const engine::GridBook &GridView::book() const { return d->book; }

quintptr GridView::BookIdentity() const { return d->book.BookIdentity(); }

void GridView::ShareBook(const engine::GridBook &other)
{
    // Any open edit is dropped before the book changes under it.
    cancelEdit();
    d->book.ShareBook(other);
    d->metricsDirty = true;
    refresh();
}

// ---- book events ------------------------------------------------------------

void GridView::Private::connectBook()
{
    QObject::connect(&book, &engine::GridBook::OnSelChange, q, [this] { onSelChange(); });
    QObject::connect(&book, &engine::GridBook::OnTopLeftChanged, q, [this] { onTopLeftChanged(); });
    // Every view of the same workbook hears of a change, this one included.
    QObject::connect(&book, &engine::GridBook::OnModified, q, [this] { broadcastChange(); });
    QObject::connect(&book, &engine::GridBook::OnStartEdit, q, &GridView::OnStartEdit);
}

void GridView::Private::broadcastChange()
{
    const quintptr id = book.BookIdentity();
    // Copy: a slot may create or destroy views.
    const std::vector<GridView *> views = allViews();
    for (GridView *v : views)
        if (std::find(allViews().begin(), allViews().end(), v) != allViews().end() && v->BookIdentity() == id)
            v->d->bookChanged();
}

void GridView::Private::bookChanged()
{
    metricsDirty = true;
    // Another view may have deleted the sheet this one shows.
    if (book.Sheet() > book.SheetCount()) {
        // Blocked so that moving to the last remaining sheet does not also raise a selection
        // change.
        QSignalBlocker b(&book);
        book.setSheet(book.SheetCount());
    }
    // Children are placed again only when the edit-bar or tab setting differs from what was placed
    // last.
    if (placedEditBar != int(book.view().ShowEditBar) || placedTabs != book.view().ShowTabs) layoutChildren();
    syncTabs();
    scheduleScrollBars();
    q->viewport()->update();
    emit q->OnModified();
}

void GridView::Private::onSelChange()
{
    if (editing && (book.Row() != editRow || book.Col() != editCol || book.Sheet() != editSheet)) {
        // The edited cell is no longer the active one: the edit is dropped.
        finishEdit();
    }
    // While a drag selection is in progress the extent is left for the drag to set.
    if (!selecting) extent = {book.Row(), book.Col()};
    if (placedEditBar != int(book.view().ShowEditBar) || placedTabs != book.view().ShowTabs) layoutChildren();
    syncTabs();
    // During an edit the bars keep the text being typed.
    if (!editing) syncEditBar();
    scheduleScrollBars();
    q->viewport()->update();
    emit q->OnSelChange();
}

void GridView::Private::onTopLeftChanged()
{
    normaliseTopLeft();
    updateScrollBars();
    placeEditor();
    q->viewport()->update();
    emit q->OnTopLeftChanged();
}

void GridView::Private::syncTabs()
{
    const int n = book.SheetCount();
    // Tabs are rebuilt only when the count or a name differs from the book.
    bool same = tabs->count() == n;
    for (int i = 0; same && i < n; ++i)
        same = tabs->tabText(i) == book.SheetName(i + 1);
    // Blocked so that updating the tabs does not reach the currentChanged handler and switch
    // sheets.
    QSignalBlocker b(tabs);
    if (!same) {
        while (tabs->count() > n) tabs->removeTab(tabs->count() - 1);
        for (int i = 0; i < n; ++i) {
            if (i < tabs->count()) tabs->setTabText(i, book.SheetName(i + 1));
            else tabs->addTab(book.SheetName(i + 1));
        }
    }
    tabs->setCurrentIndex(book.Sheet() - 1);
}

void GridView::Private::syncEditBar()
{
    nameBox->setText(book.CellRefText(book.Row(), book.Col()));
    syncingText = true;
    // A hidden cell of a protected sheet does not show its formula.
    const bool hidden = book.view().EnableProtection
                        && book.book().cellStyle(book.Sheet() - 1, book.Row() - 1, book.Col() - 1).hidden;
    editBar->setText(hidden ? QString() : book.Formula());
    // The cursor is set to 0 so that the start of a long formula is what shows.
    editBar->setCursorPosition(0);
    syncingText = false;
}

void GridView::Private::goToReference(const QString &text)
{
    const QStringList parts = text.trimmed().split(u':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // One or two cell names split by ':' are accepted. parseCellName gives zero-based numbers, so
    // "B2:D5" places the active cell at row 2, column 2 and selects to row 5, column 4.
    const bool ok = parts.size() <= 2 && engine::parseCellName(parts.front(), r1, c1)
                    && (parts.size() == 1 ? (r2 = r1, c2 = c1, true) : engine::parseCellName(parts.back(), r2, c2));
    if (ok) {
        // A pending edit that cannot be committed stops the move and leaves the bars as they are.
        if (editing && !q->commitEdit()) return;
        book.PlaceActiveCell(r1 + 1, c1 + 1);
        if (r2 != r1 || c2 != c1) book.SelectRange(r1 + 1, c1 + 1, r2 + 1, c2 + 1);
        q->ScrollToActiveCell();
        q->setFocus();
    }
    // On a failed parse this puts back the active cell's name in place of what was typed.
    syncEditBar();
}

// ---- settings ---------------------------------------------------------------------

int GridView::TopRow() const { return d->book.view().TopRow; }
int GridView::LeftCol() const { return d->book.view().LeftCol; }

void GridView::setTopRow(int row)
{
    const int old = d->book.view().TopRow;
    d->book.view().TopRow = std::clamp(row, 1, kMaxRows);
    d->normaliseTopLeft();
    // Only a real change is signalled; the book's signal then runs onTopLeftChanged in this view.
    if (d->book.view().TopRow != old) emit d->book.OnTopLeftChanged();
}

void GridView::setLeftCol(int col)
{
    const int old = d->book.view().LeftCol;
    d->book.view().LeftCol = std::clamp(col, 1, kMaxCols);
    d->normaliseTopLeft();
    if (d->book.view().LeftCol != old) emit d->book.OnTopLeftChanged();
}

int GridView::FixedRow() const { return d->book.view().FixedRow; }
int GridView::FixedRows() const { return d->book.view().FixedRows; }
int GridView::FixedCol() const { return d->book.view().FixedCol; }
int GridView::FixedCols() const { return d->book.view().FixedCols; }

void GridView::setFixedRows(int firstRow, int rows)
{
    d->book.view().FixedRow = std::clamp(firstRow, 1, kMaxRows);
    // The count is capped at kMaxRows minus the first frozen row, so a first row of kMaxRows
    // allows no frozen rows.
    d->book.view().FixedRows = std::clamp(rows, 0, kMaxRows - d->book.view().FixedRow);
    refresh();
}

void GridView::setFixedCols(int firstCol, int cols)
{
    d->book.view().FixedCol = std::clamp(firstCol, 1, kMaxCols);
    d->book.view().FixedCols = std::clamp(cols, 0, kMaxCols - d->book.view().FixedCol);
    refresh();
}

int GridView::ViewScale() const { return d->book.view().ViewScale; }
void GridView::setViewScale(int percent)
{
    // Scales outside 10 to 400 percent are clamped.
    d->book.view().ViewScale = std::clamp(percent, 10, 400);
    refresh();
}

bool GridView::ShowFormulas() const { return d->book.view().ShowFormulas; }
// Settings that change only what the cells show just repaint; the ones that change layout call
// refresh.
void GridView::setShowFormulas(bool on) { d->book.view().ShowFormulas = on; viewport()->update(); }
bool GridView::ShowTypeMarkers() const { return d->book.view().ShowTypeMarkers; }
void GridView::setShowTypeMarkers(bool on) { d->book.view().ShowTypeMarkers = on; viewport()->update(); }
bool GridView::ShowRowHeading() const { return d->book.view().ShowRowHeading; }
void GridView::setShowRowHeading(bool on) { d->book.view().ShowRowHeading = on; refresh(); }
bool GridView::ShowColHeading() const { return d->book.view().ShowColHeading; }
void GridView::setShowColHeading(bool on) { d->book.view().ShowColHeading = on; refresh(); }
bool GridView::ShowGridLines() const { return d->book.view().ShowGridLines; }
void GridView::setShowGridLines(bool on) { d->book.view().ShowGridLines = on; viewport()->update(); }
bool GridView::ShowEditBar() const { return d->book.view().ShowEditBar; }
void GridView::setShowEditBar(bool on) { d->book.view().ShowEditBar = on; refresh(); }
int GridView::ShowTabs() const { return d->book.view().ShowTabs; }
// 0, 1 and 2 are the only tab settings kept; anything else is clamped into that range.
void GridView::setShowTabs(int where) { d->book.view().ShowTabs = std::clamp(where, 0, 2); refresh(); }
int GridView::WheelRows() const { return d->wheelRows; }
// Rows per wheel step are held between 1 and 100.
void GridView::setWheelRows(int rows) { d->wheelRows = std::clamp(rows, 1, 100); }

void GridView::refresh()
{
    // Metrics are marked stale first, so that every later step works from sizes built again.
    d->metricsDirty = true;
    d->normaliseTopLeft();
    d->layoutChildren();
    d->syncTabs();
    // An edit in progress keeps its text in the bars.
    if (!d->editing) d->syncEditBar();
    d->updateScrollBars();
    d->placeEditor();
    viewport()->update();
}

// Returning false keeps Tab from moving focus between the child widgets, so the key goes on to the
// view's own key handling.
bool GridView::focusNextPrevChild(bool) { return false; }

QLineEdit *GridView::cellEditor() const { return d->cellEditor; }
QLineEdit *GridView::editBar() const { return d->editBar; }

FunctionPicker *GridView::functionPicker() const { return d->functionPicker; }

void GridView::showFunctionPicker()
{
    // The picker is made once, as a child of the view, and is reused after that.
    if (!d->functionPicker) {
        d->functionPicker = new FunctionPicker(this);
        connect(d->functionPicker, &FunctionPicker::chosen, this, &GridView::insertFunction);
    }
    // Raising and activating bring an open picker back to the front.
    d->functionPicker->show();
    d->functionPicker->raise();
    d->functionPicker->activateWindow();
}

void GridView::insertFunction(const QString &name)
{
    // Outside an entry the function starts a new formula in the active cell.
    if (!d->editing) {
        // For example SUM opens an edit holding "=SUM(" with the cursor at its end.
        d->beginEdit(u'=' + name + u'(', true, false);
        d->cellEditor->setCursorPosition(int(d->cellEditor->text().size()));
        return;
    }
    // The name goes into whichever editor has focus; the edit bar wins only when it holds the
    // focus.
    QLineEdit *target = d->editBar->hasFocus() ? d->editBar : d->cellEditor;
    QString text = target->text();
    int caret = target->cursorPosition();
    QString piece = name + u'(';
    // An empty entry becomes a formula, so SUM gives "=SUM(".
    if (text.isEmpty()) {
        piece.prepend(u'=');
        caret = 0;
    }
    // With "=A1+" and the caret at 4, SUM gives "=A1+SUM(" and the caret lands at 8.
    text.insert(caret, piece);
    // Both editors get the same text while syncingText is set, so neither echoes the change to the
    // other.
    d->syncingText = true;
    d->cellEditor->setText(text);
    d->editBar->setText(text);
    d->syncingText = false;
    target->setCursorPosition(caret + int(piece.size()));
    d->placeEditor();
    target->setFocus();
}
// The tab bar shows one tab per sheet, in sheet order.
QTabBar *GridView::sheetTabs() const { return d->tabs; }

} // namespace orvane::spreadsheet
