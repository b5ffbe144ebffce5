#pragma once
// State shared by the view's source files (not part of the interface).
#include "AxisLayout.h"
#include "AxisMetrics.h"
#include "CommandHistory.h"
#include "GridBook.h"
#include "GridView.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <vector>

namespace orvane::spreadsheet {

struct GridView::Private {
    explicit Private(GridView *view);

    GridView *q;
    engine::GridBook book;

    // Row and column positions of the current sheet, rebuilt when sizes change.
    AxisMetrics rows, cols;
    struct Fingerprint {
        const engine::Workbook *book = nullptr;
        int sheet = -1;
        std::size_t rowSizes = 0, colSizes = 0, hiddenRows = 0, hiddenCols = 0;
        bool operator==(const Fingerprint &) const = default;
    } fingerprint;
    bool metricsDirty = true;
    // Lines on screen, laid out on demand.
    AxisLayout rowLayout, colLayout;

    // Child widgets.
    QWidget *editPanel = nullptr;
    QLineEdit *nameBox = nullptr;    // shows the active cell; a reference typed there is selected
    QLineEdit *editBar = nullptr;
    QToolButton *functionButton = nullptr; // opens the function picker
    FunctionPicker *functionPicker = nullptr;
    QLineEdit *cellEditor = nullptr;
    QTabBar *tabs = nullptr;

    // Editing.
    bool editing = false;
    bool enterMode = false;      // started by typing: arrow keys commit and move
    int editRow = 0, editCol = 0, editSheet = 0;
    QString originalEntry;
    bool syncingText = false;
    // Pointing: clicking cells while a formula is typed puts their reference in it.
    int pointStart = -1, pointLength = 0;
    CellPos pointAnchor, pointCell;

    // Selection: the corner that Shift+moves carry (the active cell is the other).
    CellPos extent;
    bool selecting = false;      // set while the view itself changes the selection

    // Mouse.
    enum class Drag { None, Cells, Rows, Cols, ResizeCol, ResizeRow, Point, Fill };
    Drag drag = Drag::None;
    CellPos anchor;
    bool addingRange = false;    // Ctrl held when the drag began: the first range is the new one
    int resizeLine = 0;
    double resizeStart = 0, resizePos = 0;
    QPoint lastMouse;
    QRect fillTarget;            // the block the fill handle is dragged over (c1/r1/c2/r2)
    QRect fillTargetFor(CellPos cell) const;
    QTimer autoScroll;

    int wheelRows = 1;
    int wheelAccum = 0, wheelAccumX = 0;
    bool updatingScrollBars = false;

    // Geometry.
    double scale() const;
    void ensureMetrics();
    void layout();
    int minTopRow() const;
    int minLeftCol() const;
    void normaliseTopLeft();
    void updateScrollBars();
    void layoutChildren();
    int tabsHeight() const;
    int editBarHeight() const;
    QRectF lineSpanRect(int r1, int c1, int r2, int c2, bool frozenRows, bool frozenCols) const;
    int columnBorderAt(double x) const;   // column whose right edge is under x in the heading, else 0
    int rowBorderAt(double y) const;
    CellPos cellAtClamped(QPointF pos) const;
    // The small square at the bottom-right corner of a single selected range, null when off screen.
    QRectF fillHandle() const;
    int overflowSource(const AxisRun &rows, const AxisRun &cols) const;

    // Book events.
    void connectBook();
    void onSelChange();
    void onTopLeftChanged();
    void bookChanged();              // the shared workbook changed
    void syncTabs();
    // Scroll bar ranges follow the used area and the edit bar the active
    // cell's entry; a command writing many cells gets them updated once, when
    // it is done.
    void scheduleScrollBars();
    bool scrollBarsPending = false;
    void syncEditBar();
    void goToReference(const QString &text);
    // Remembered so that settings read from a file re-place the edit bar and tabs.
    int placedEditBar = -1, placedTabs = -1;

    // Selection and movement.
    std::vector<QRect> ranges() const;   // left/top/right/bottom = c1/r1/c2/r2
    void setSelection(const std::vector<QRect> &ranges, CellPos active);
    void moveTo(CellPos target, bool extend);
    void step(int dRow, int dCol, bool toEdge, bool extend);
    void moveInSelection(int dRow, int dCol);
    void page(int direction, bool across, bool extend);
    int advance(int line, int count, bool rowsAxis) const;
    bool handleKey(QKeyEvent *e);
    void dragTo(CellPos cell);
    void autoScrollTick();

    // Editing.
    void beginEdit(const QString &text, bool typed, bool focusBar);
    void finishEdit();
    void placeEditor();
    bool commitAndMove(int dRow, int dCol);
    bool canPoint() const;
    void pointAt(CellPos from, CellPos to);

    // Protection: locked cells of a protected sheet refuse changes.
    bool cellLocked(int row, int col) const;
    void refuseLocked(int row, int col);
    void refusePartOfArray(int row, int col);
    bool commitArrayFormula();

    // The view's gestures change cells through commands, kept in the
    // window's history when it gives one, else in the view's own.
    CommandHistory ownHistory;
    CommandHistory *history = &ownHistory;
    // Runs a command on the book; a refusal is raised as EntryRefused.
    bool run(RegionCommand &command);

    // Notify every view that shows the same workbook.
    void broadcastChange();
};

} // namespace orvane::spreadsheet
