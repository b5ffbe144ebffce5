#pragma once
// A spreadsheet grid on screen: one GridBook (the engine) drawn through its
// cell-block painter, with headings, frozen rows and columns, zoom, sheet
// tabs, an edit bar, in-cell editing and the keyboard and mouse handling
// spreadsheet users expect. Several views may show one workbook
// (ShareBook); a change made through any of them repaints them all.
//
// The view keeps its settings in the engine's view settings (GridBook::view():
// TopRow, ViewScale, ShowFormulas ...); the setters here change them and
// repaint. After changing the book behind the view's back (NewWorkbook, a
// workbook read from a file, writing the settings directly) call refresh().
#include "DataEdge.h"

#include <QAbstractScrollArea>
#include <memory>

class QLineEdit;
class QTabBar;

namespace orvane::engine {
class GridBook;
}

namespace orvane::spreadsheet {

class CommandHistory;
class FunctionPicker;
class RegionCommand;

class GridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    engine::GridBook &book();
    const engine::GridBook &book() const;

    // Several views of one workbook.
    quintptr BookIdentity() const;
    void ShareBook(const engine::GridBook &other);

    // View settings.
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    int FixedRow() const;
    int FixedRows() const;
    int FixedCol() const;
    int FixedCols() const;
    // Frozen rows FixedRow .. FixedRow + FixedRows - 1 stay on screen above the scrolled rows; 0 rows unfreezes.
    void setFixedRows(int firstRow, int rows);
    void setFixedCols(int firstCol, int cols);
    int ViewScale() const;
    void setViewScale(int percent);           // 10 .. 400
    bool ShowFormulas() const;
    void setShowFormulas(bool on);
    bool ShowTypeMarkers() const;
    void setShowTypeMarkers(bool on);
    bool ShowRowHeading() const;
    void setShowRowHeading(bool on);
    bool ShowColHeading() const;
    void setShowColHeading(bool on);
    bool ShowGridLines() const;
    void setShowGridLines(bool on);
    bool ShowEditBar() const;
    void setShowEditBar(bool on);
    int ShowTabs() const;                     // 0 off, 1 bottom, 2 top
    void setShowTabs(int where);
    int WheelRows() const;                    // rows scrolled per wheel notch
    void setWheelRows(int rows);

    // Rereads everything from the engine and repaints.
    void refresh();
    // Scrolls so the active cell is in view (frozen panes and zoom included).
    void ScrollToActiveCell();
    void scrollToCell(int row, int col);
    // Scrolled rows and columns that fit wholly in the view.
    int visibleRows() const;
    int visibleCols() const;
    // Viewport rectangle of a cell; empty when it is not on screen.
    QRect cellRect(int row, int col) const;
    // Cell under a viewport point: row 0 over the column headings, column 0
    // over the row headings, -1 past the sheet.
    CellPos cellAt(const QPoint &pos) const;

    // In-cell editing.
    bool isEditing() const;
    // Opens the editor on the active cell: with its entry (Ctrl+F2) or with `text` replacing it (typing).
    void startEdit();
    void startEdit(const QString &text);
    // Writes the edited entry to the cell; false (and EntryRefused) when the engine refuses it.
    bool commitEdit();
    void cancelEdit();
    QLineEdit *cellEditor() const;
    QLineEdit *editBar() const;
    FunctionPicker *functionPicker() const; // null until first shown
    // Shows the function picker (the "fx" button, Ctrl+F3); a function
    // picked there goes into the entry at the caret.
    void showFunctionPicker();
    void insertFunction(const QString &name);
    QTabBar *sheetTabs() const;

    // The undo history the view's gestures (typing, Delete, the fill handle)
    // go into. The window gives one history to every view of its workbook;
    // the history must outlive the view's use of it.
    void setCommandHistory(CommandHistory *history);
    CommandHistory &commandHistory() const;
    // Runs a command on this view's book through that history; false (and
    // EntryRefused with the reason) when it is refused.
    bool runCommand(RegionCommand &command);

signals:
    // The events of the grid engine, raised for this view.
    void OnSelChange();
    void OnStartEdit();
    void OnTopLeftChanged();
    void OnModified();              // the workbook changed, through this view or one sharing its book
    void OnClick();
    // Raised before the view handles a key; accept the event to take the key away from the view.
    void OnKeyDown(QKeyEvent *event);
    // An entry or change refused (an invalid formula, a locked cell of a protected sheet), with the reason to show.
    void EntryRefused(int row, int col, const QString &message);
    // Raised before the view runs a command that writes cells (typing, Delete,
    // the fill handle, an array formula); the command may still be refused.
    void AboutToChangeCells();
    void SheetTabDoubleClicked(int sheet);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    friend struct Private;
};

} // namespace orvane::spreadsheet
