#include "GridView.h"

#include "CellAddress.h"
#include "GridViewPrivate.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace orvane::spreadsheet {

using engine::kMaxCols;
using engine::kMaxRows;

namespace {
// Every live view, so that a change to a shared workbook reaches all views of it.
std::vector<GridView *> &allViews()
{
    static std::vector<GridView *> views;
    return views;
}
} // namespace

GridView::Private::Private(GridView *view) : q(view) {}

GridView::GridView(QWidget *parent) : QAbstractScrollArea(parent), d(std::make_unique<Private>(this))
{
    allViews().push_back(this);
    setFocusPolicy(Qt::StrongFocus);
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
    d->nameBox->installEventFilter(this);
    d->editBar = new QLineEdit(d->editPanel);
    row->addWidget(d->nameBox);
    row->addWidget(d->editBar, 1);
    d->editBar->installEventFilter(this);

    d->cellEditor = new QLineEdit(viewport());
    d->cellEditor->setFrame(false);
    d->cellEditor->hide();
    d->cellEditor->installEventFilter(this);

    d->tabs = new QTabBar(this);
    d->tabs->setShape(QTabBar::RoundedSouth);
    d->tabs->setExpanding(false);
    d->tabs->setDrawBase(false);

    connect(d->cellEditor, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (d->syncingText) return;
        d->pointStart = -1; // typing ends the reference being pointed at
        d->syncingText = true;
        d->editBar->setText(t);
        d->syncingText = false;
        d->placeEditor();
    });
    connect(d->editBar, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (d->syncingText) return;
        if (!d->editing) d->beginEdit(t, false, true);
        d->syncingText = true;
        d->cellEditor->setText(t);
        d->syncingText = false;
        d->placeEditor();
    });
    connect(d->tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index + 1 == d->book.Sheet()) return;
        if (d->editing && !commitEdit()) {
            QSignalBlocker b(d->tabs);
            d->tabs->setCurrentIndex(d->book.Sheet() - 1);
            return;
        }
        d->book.setSheet(index + 1);
        refresh();
    });
    connect(d->tabs, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (index >= 0) emit SheetTabDoubleClicked(index + 1);
    });
    d->autoScroll.setInterval(60);
    connect(&d->autoScroll, &QTimer::timeout, this, [this] { d->autoScrollTick(); });

    d->connectBook();
    d->extent = {d->book.Row(), d->book.Col()};
    refresh();
}

GridView::~GridView()
{
    auto &v = allViews();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The child widgets go first, while the state their handlers use still exists.
    delete d->cellEditor;
    delete d->editPanel;
    delete d->tabs;
}

engine::GridBook &GridView::book() { return d->book; }
const engine::GridBook &GridView::book() const { return d->book; }

quintptr GridView::BookIdentity() const { return d->book.BookIdentity(); }

bool GridView::ShareBook(quintptr identity)
{
    cancelEdit();
    if (!d->book.ShareBook(identity)) return false;
    d->metricsDirty = true;
    refresh();
    return true;
}

// ---- book events ------------------------------------------------------------

void GridView::Private::connectBook()
{
    QObject::connect(&book, &engine::GridBook::OnSelChange, q, [this] { onSelChange(); });
    QObject::connect(&book, &engine::GridBook::OnTopLeftChanged, q, [this] { onTopLeftChanged(); });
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
        QSignalBlocker b(&book);
        book.setSheet(book.SheetCount());
    }
    if (placedEditBar != int(book.ShowEditBar) || placedTabs != book.ShowTabs) layoutChildren();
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
    if (!selecting) extent = {book.Row(), book.Col()};
    if (placedEditBar != int(book.ShowEditBar) || placedTabs != book.ShowTabs) layoutChildren();
    syncTabs();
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
    bool same = tabs->count() == n;
    for (int i = 0; same && i < n; ++i)
        same = tabs->tabText(i) == book.SheetName(i + 1);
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
    const bool hidden = book.EnableProtection
                        && book.book().cellStyle(book.Sheet() - 1, book.Row() - 1, book.Col() - 1).hidden;
    editBar->setText(hidden ? QString() : book.Formula());
    editBar->setCursorPosition(0);
    syncingText = false;
}

void GridView::Private::goToReference(const QString &text)
{
    const QStringList parts = text.trimmed().split(u':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    const bool ok = parts.size() <= 2 && engine::parseCellName(parts.front(), r1, c1)
                    && (parts.size() == 1 ? (r2 = r1, c2 = c1, true) : engine::parseCellName(parts.back(), r2, c2));
    if (ok) {
        if (editing && !q->commitEdit()) return;
        book.PlaceActiveCell(r1 + 1, c1 + 1);
        if (r2 != r1 || c2 != c1) book.SelectRange(r1 + 1, c1 + 1, r2 + 1, c2 + 1);
        q->ScrollToActiveCell();
        q->setFocus();
    }
    syncEditBar();
}

// ---- settings ---------------------------------------------------------------------

int GridView::TopRow() const { return d->book.TopRow; }
int GridView::LeftCol() const { return d->book.LeftCol; }

void GridView::setTopRow(int row)
{
    const int old = d->book.TopRow;
    d->book.TopRow = std::clamp(row, 1, kMaxRows);
    d->normaliseTopLeft();
    if (d->book.TopRow != old) emit d->book.OnTopLeftChanged();
}

void GridView::setLeftCol(int col)
{
    const int old = d->book.LeftCol;
    d->book.LeftCol = std::clamp(col, 1, kMaxCols);
    d->normaliseTopLeft();
    if (d->book.LeftCol != old) emit d->book.OnTopLeftChanged();
}

int GridView::FixedRow() const { return d->book.FixedRow; }
int GridView::FixedRows() const { return d->book.FixedRows; }
int GridView::FixedCol() const { return d->book.FixedCol; }
int GridView::FixedCols() const { return d->book.FixedCols; }

void GridView::setFixedRows(int firstRow, int rows)
{
    d->book.FixedRow = std::clamp(firstRow, 1, kMaxRows);
    d->book.FixedRows = std::clamp(rows, 0, kMaxRows - d->book.FixedRow);
    refresh();
}

void GridView::setFixedCols(int firstCol, int cols)
{
    d->book.FixedCol = std::clamp(firstCol, 1, kMaxCols);
    d->book.FixedCols = std::clamp(cols, 0, kMaxCols - d->book.FixedCol);
    refresh();
}

int GridView::ViewScale() const { return d->book.ViewScale; }
void GridView::setViewScale(int percent)
{
    d->book.ViewScale = std::clamp(percent, 10, 400);
    refresh();
}

bool GridView::ShowFormulas() const { return d->book.ShowFormulas; }
void GridView::setShowFormulas(bool on) { d->book.ShowFormulas = on; viewport()->update(); }
bool GridView::ShowTypeMarkers() const { return d->book.ShowTypeMarkers; }
void GridView::setShowTypeMarkers(bool on) { d->book.ShowTypeMarkers = on; viewport()->update(); }
bool GridView::ShowRowHeading() const { return d->book.ShowRowHeading; }
void GridView::setShowRowHeading(bool on) { d->book.ShowRowHeading = on; refresh(); }
bool GridView::ShowColHeading() const { return d->book.ShowColHeading; }
void GridView::setShowColHeading(bool on) { d->book.ShowColHeading = on; refresh(); }
bool GridView::ShowGridLines() const { return d->book.ShowGridLines; }
void GridView::setShowGridLines(bool on) { d->book.ShowGridLines = on; viewport()->update(); }
bool GridView::ShowEditBar() const { return d->book.ShowEditBar; }
void GridView::setShowEditBar(bool on) { d->book.ShowEditBar = on; refresh(); }
int GridView::ShowTabs() const { return d->book.ShowTabs; }
void GridView::setShowTabs(int where) { d->book.ShowTabs = std::clamp(where, 0, 2); refresh(); }
int GridView::WheelRows() const { return d->wheelRows; }
void GridView::setWheelRows(int rows) { d->wheelRows = std::clamp(rows, 1, 100); }

void GridView::refresh()
{
    d->metricsDirty = true;
    d->normaliseTopLeft();
    d->layoutChildren();
    d->syncTabs();
    if (!d->editing) d->syncEditBar();
    d->updateScrollBars();
    d->placeEditor();
    viewport()->update();
}

// ---- geometry ---------------------------------------------------------------------

double GridView::Private::scale() const
{
    return q->viewport()->logicalDpiX() / 1440.0 * book.ViewScale / 100.0;
}

void GridView::Private::ensureMetrics()
{
    const engine::SheetData &sh = book.book().sheet(book.Sheet() - 1);
    const Fingerprint now{&book.book(), book.Sheet(), sh.rowTwips.size(), sh.colTwips.size(), sh.hiddenRows.size(),
                          sh.hiddenCols.size()};
    if (!metricsDirty && now == fingerprint) return;
    rows.rebuild(kMaxRows, engine::kDefaultRowTwips, sh.rowTwips, sh.hiddenRows);
    cols.rebuild(kMaxCols, engine::kDefaultColTwips, sh.colTwips, sh.hiddenCols);
    fingerprint = now;
    metricsDirty = false;
}

int GridView::Private::minTopRow() const
{
    return book.FixedRows > 0 ? std::min(kMaxRows, book.FixedRow + book.FixedRows) : 1;
}

int GridView::Private::minLeftCol() const
{
    return book.FixedCols > 0 ? std::min(kMaxCols, book.FixedCol + book.FixedCols) : 1;
}

void GridView::Private::normaliseTopLeft()
{
    ensureMetrics();
    int top = std::clamp(book.TopRow, minTopRow(), kMaxRows);
    top = rows.nextShown(top, 1) ? rows.nextShown(top, 1) : std::max(minTopRow(), rows.nextShown(top, -1));
    int left = std::clamp(book.LeftCol, minLeftCol(), kMaxCols);
    left = cols.nextShown(left, 1) ? cols.nextShown(left, 1) : std::max(minLeftCol(), cols.nextShown(left, -1));
    book.TopRow = std::max(1, top);
    book.LeftCol = std::max(1, left);
}

void GridView::Private::layout()
{
    ensureMetrics();
    normaliseTopLeft();
    const double s = scale();
    const QSize size = q->viewport()->size();
    const int headH = book.ShowColHeading ? int(std::lround(book.HdrHeight() * s)) : 0;
    AxisLayoutInput in;
    in.metrics = &rows;
    in.scale = s;
    in.heading = headH;
    in.extent = size.height();
    in.frozenFirst = book.FixedRow;
    in.frozenCount = book.FixedRows;
    in.scrollFirst = book.TopRow;
    rowLayout.build(in);
    int headW = 0;
    if (book.ShowRowHeading) {
        // Wide enough for the largest row number on screen.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, int(std::lround(180 * s))));
        const QString widest(QString::number(std::max(1, rowLayout.lastLine())).size(), u'8');
        headW = std::max(int(std::lround(book.HdrWidth() * s)), QFontMetrics(f).horizontalAdvance(widest) + 8);
    }
    in.metrics = &cols;
    in.heading = headW;
    in.extent = size.width();
    in.frozenFirst = book.FixedCol;
    in.frozenCount = book.FixedCols;
    in.scrollFirst = book.LeftCol;
    colLayout.build(in);
}

int GridView::Private::editBarHeight() const { return book.ShowEditBar ? editPanel->sizeHint().height() : 0; }
int GridView::Private::tabsHeight() const { return book.ShowTabs ? tabs->sizeHint().height() : 0; }

void GridView::Private::layoutChildren()
{
    placedEditBar = int(book.ShowEditBar);
    placedTabs = book.ShowTabs;
    const int barH = editBarHeight(), tabH = tabsHeight();
    const int top = barH + (book.ShowTabs == 2 ? tabH : 0);
    const int bottom = book.ShowTabs == 1 ? tabH : 0;
    q->setViewportMargins(0, top, 0, bottom);
    const QRect vp = q->viewport()->geometry();
    editPanel->setVisible(barH > 0);
    editPanel->setGeometry(vp.left(), vp.top() - top, vp.width(), barH);
    tabs->setVisible(tabH > 0);
    tabs->setShape(book.ShowTabs == 2 ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
    if (book.ShowTabs == 2) tabs->setGeometry(vp.left(), vp.top() - tabH, vp.width(), tabH);
    else tabs->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), tabH);
}

void GridView::Private::updateScrollBars()
{
    layout();
    updatingScrollBars = true;
    const int visR = rowLayout.fullScrollLines(), visC = colLayout.fullScrollLines();
    // The range covers the used part of the sheet and a screen more; moving
    // past it (arrows, wheel) widens it.
    const int maxTop = std::clamp(std::max({book.LastRow(), book.Row(), book.TopRow}) + visR, 1, kMaxRows);
    const int maxLeft = std::clamp(std::max({book.LastCol(), book.Col(), book.LeftCol}) + visC, 1, kMaxCols);
    QScrollBar *v = q->verticalScrollBar();
    v->setRange(minTopRow() - 1, std::max(minTopRow(), maxTop) - 1);
    v->setPageStep(visR);
    v->setValue(book.TopRow - 1);
    QScrollBar *h = q->horizontalScrollBar();
    h->setRange(minLeftCol() - 1, std::max(minLeftCol(), maxLeft) - 1);
    h->setPageStep(visC);
    h->setValue(book.LeftCol - 1);
    updatingScrollBars = false;
}

void GridView::Private::scheduleScrollBars()
{
    if (scrollBarsPending) return;
    scrollBarsPending = true;
    QTimer::singleShot(0, q, [this] {
        scrollBarsPending = false;
        updateScrollBars();
        if (!editing) syncEditBar();
    });
}

void GridView::scrollContentsBy(int, int)
{
    if (d->updatingScrollBars) return;
    const int top = verticalScrollBar()->value() + 1, left = horizontalScrollBar()->value() + 1;
    const int oldTop = d->book.TopRow, oldLeft = d->book.LeftCol;
    d->book.TopRow = top;
    d->book.LeftCol = left;
    d->normaliseTopLeft();
    if (d->book.TopRow != oldTop || d->book.LeftCol != oldLeft) emit d->book.OnTopLeftChanged();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->layoutChildren();
    d->updateScrollBars();
    d->placeEditor();
}

QRectF GridView::Private::lineSpanRect(int r1, int c1, int r2, int c2, bool frozenRows, bool frozenCols) const
{
    double y0 = 0, y1 = -1, x0 = 0, x1 = -1;
    for (const AxisLine &l : rowLayout.lines())
        if (l.frozen == frozenRows && l.line >= r1 && l.line <= r2) {
            if (y1 < y0) y0 = l.start;
            y1 = l.end;
        }
    for (const AxisLine &l : colLayout.lines())
        if (l.frozen == frozenCols && l.line >= c1 && l.line <= c2) {
            if (x1 < x0) x0 = l.start;
            x1 = l.end;
        }
    if (y1 < y0 || x1 < x0) return QRectF();
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

int GridView::visibleRows() const
{
    d->layout();
    return d->rowLayout.fullScrollLines();
}

int GridView::visibleCols() const
{
    d->layout();
    return d->colLayout.fullScrollLines();
}

QRect GridView::cellRect(int row, int col) const
{
    d->layout();
    const AxisLine *r = d->rowLayout.find(row), *c = d->colLayout.find(col);
    if (!r || !c) return QRect();
    // Whole pixels, edges rounded, so neighbouring cells meet without overlapping.
    const int x0 = int(std::lround(c->start)), x1 = int(std::lround(c->end));
    const int y0 = int(std::lround(r->start)), y1 = int(std::lround(r->end));
    if (x1 <= x0 || y1 <= y0) return QRect();
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

CellPos GridView::cellAt(const QPoint &pos) const
{
    d->layout();
    return {d->rowLayout.lineAt(pos.y() + 0.5), d->colLayout.lineAt(pos.x() + 0.5)};
}

int GridView::Private::columnBorderAt(double x) const
{
    for (const AxisLine &l : colLayout.lines())
        if (std::abs(l.end - x) <= 3) return l.line;
    return 0;
}

int GridView::Private::rowBorderAt(double y) const
{
    for (const AxisLine &l : rowLayout.lines())
        if (std::abs(l.end - y) <= 2) return l.line;
    return 0;
}

CellPos GridView::Private::cellAtClamped(QPointF pos) const
{
    const auto pick = [](const AxisLayout &axis, double p) {
        const auto &lines = axis.lines();
        if (lines.empty()) return 1;
        if (p >= axis.extent()) return lines.back().line;
        int l = axis.lineAt(std::max<double>(p, axis.heading()));
        if (l > 0) return l;
        // Past the last line of a band, or above the scrolled band: the nearest line.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->start <= p) return it->line;
        return lines.front().line;
    };
    return {pick(rowLayout, pos.y()), pick(colLayout, pos.x())};
}

QRectF GridView::Private::fillHandle() const
{
    const std::vector<QRect> list = ranges();
    if (list.size() != 1 || list[0].bottom() == kMaxRows) return QRectF();
    const AxisLine *r = rowLayout.find(list[0].bottom()), *c = colLayout.find(list[0].right());
    if (!r || !c) return QRectF();
    return QRectF(c->end - 3, r->end - 3, 6, 6);
}

int GridView::Private::advance(int line, int count, bool rowsAxis) const
{
    const AxisMetrics &m = rowsAxis ? rows : cols;
    const int step = count < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(count); ++i) {
        const int next = m.nextShown(line + step, step);
        if (!next) break;
        line = next;
    }
    return line;
}

void GridView::scrollToCell(int row, int col)
{
    d->layout();
    const double s = d->scale();
    int top = d->book.TopRow, left = d->book.LeftCol;
    const bool frozenRow = d->book.FixedRows > 0 && row >= d->book.FixedRow && row < d->minTopRow();
    const bool frozenCol = d->book.FixedCols > 0 && col >= d->book.FixedCol && col < d->minLeftCol();
    if (!frozenRow && row >= 1) {
        const long long band = std::max<long long>(1, std::llround((d->rowLayout.extent() - d->rowLayout.frozenEnd()) / s));
        if (row < top) top = row;
        else if (d->rows.offset(row + 1) - d->rows.offset(top) > band) {
            top = d->rows.lineAt(d->rows.offset(row + 1) - band);
            if (d->rows.offset(row + 1) - d->rows.offset(top) > band) top = d->advance(top, 1, true);
            top = std::min(top, row);
        }
    }
    if (!frozenCol && col >= 1) {
        const long long band = std::max<long long>(1, std::llround((d->colLayout.extent() - d->colLayout.frozenEnd()) / s));
        if (col < left) left = col;
        else if (d->cols.offset(col + 1) - d->cols.offset(left) > band) {
            left = d->cols.lineAt(d->cols.offset(col + 1) - band);
            if (d->cols.offset(col + 1) - d->cols.offset(left) > band) left = d->advance(left, 1, false);
            left = std::min(left, col);
        }
    }
    const int oldTop = d->book.TopRow, oldLeft = d->book.LeftCol;
    d->book.TopRow = top;
    d->book.LeftCol = left;
    d->normaliseTopLeft();
    if (d->book.TopRow != oldTop || d->book.LeftCol != oldLeft) emit d->book.OnTopLeftChanged();
    else d->updateScrollBars();
}

void GridView::ScrollToActiveCell() { scrollToCell(d->book.Row(), d->book.Col()); }

bool GridView::focusNextPrevChild(bool) { return false; }

QLineEdit *GridView::cellEditor() const { return d->cellEditor; }
QLineEdit *GridView::editBar() const { return d->editBar; }
QTabBar *GridView::sheetTabs() const { return d->tabs; }

} // namespace orvane::spreadsheet
