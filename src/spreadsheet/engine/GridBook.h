#pragma once
// The grid engine as the spreadsheet window drives it: one-based rows,
// columns and sheets, an active cell and selected ranges, the operations on
// cells, formats, rows, columns, sheets and files. Several GridBooks may
// show one workbook (ShareBook), each with its own selection and view.
#include "EngineStatus.h"
#include "GridSelection.h"
#include "GridPrintSettings.h"
#include "GridViewSettings.h"
#include "Workbook.h"

#include <QColor>
#include <QPainter>
#include <QObject>
#include <QRect>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace orvane::engine {

struct CellFont {
    QString name;
    int sizeTwips = 200;   // read in twips; WriteCellFont takes points
    bool bold = false, italic = false, underline = false, strikeout = false;
    QRgb colour = 0xFF000000;
    bool outline = false, shadow = false;
};

// The numbers of these modes are the ones stored in cell styles and files.
enum class HorizontalAlignment : int { General = 1, Left = 2, Centre = 3, Right = 4, Fill = 5, Justify = 6, CentreAcross = 7 };
enum class VerticalAlignment : int { Top = 1, Centre = 2, Bottom = 3 };
// Values above Solid are the shaded patterns a cell style may also hold (up to 18).
enum class FillPattern : int { None = 0, Solid = 1 };
// LeaveAsIs is for writing only: the edge keeps the style it has. Read
// styles above Double are the further line styles a file may hold (up to 13).
enum class BorderStyle : int { LeaveAsIs = -1, None = 0, Thin = 1, Medium = 2, Dashed = 3, Dotted = 4, Thick = 5, Double = 6 };
enum class ClearKind : int { All = 1, Formats = 2, Contents = 3 };
// What an insert or delete moves: Horizontal shifts cells right (insert) or
// left (delete), Vertical shifts them down or up; Rows and Columns are whole ones.
enum class ShiftKind : int { Horizontal = 1, Vertical = 2, Rows = 3, Columns = 4 };
// A snapshot holds the first selected range, or the whole workbook (for
// structural commands such as inserting rows or sheets).
enum class SnapshotMode : int { Range = 0, WholeWorkbook = 1 };

struct CellAlignment {
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    bool wrap = false;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    int orientation = 0;
};

struct CellFill {
    FillPattern pattern = FillPattern::None;
    QRgb foreground = 0xFFFFFFFF, background = 0xFF000000;
};

struct CellBorders {
    BorderStyle left = BorderStyle::None, right = BorderStyle::None, top = BorderStyle::None,
                bottom = BorderStyle::None;
    QRgb leftColour = 0xFF000000, rightColour = 0xFF000000, topColour = 0xFF000000, bottomColour = 0xFF000000;
};

// A border change over the selection: each edge left as it is unless named.
// The outline draws around each selected range, over left/right/top/bottom
// (which apply to every cell). `inner` is carried for callers that pass it
// but is not applied: cells inside a range keep their edges.
struct BorderEdit {
    BorderStyle outline = BorderStyle::LeaveAsIs, left = BorderStyle::LeaveAsIs, right = BorderStyle::LeaveAsIs,
                top = BorderStyle::LeaveAsIs, bottom = BorderStyle::LeaveAsIs, inner = BorderStyle::LeaveAsIs;
    QRgb outlineColour = 0xFF000000, leftColour = 0xFF000000, rightColour = 0xFF000000, topColour = 0xFF000000,
         bottomColour = 0xFF000000;
};

class GridBook : public QObject {
    Q_OBJECT
public:
    explicit GridBook(QObject *parent = nullptr);
    ~GridBook() override;

    Workbook &book() { return *book_; }
    const Workbook &book() const { return *book_; }
    quintptr BookIdentity() const; // the same for every GridBook showing one workbook
    // Shows the workbook `other` shows; the workbook lives while any view of it does.
    void ShareBook(const GridBook &other);

    // Cells of the current sheet.
    QString CellEntryAt(int row, int col) const;
    void setCellEntryAt(int row, int col, const QString &entry);
    QString CellFormulaAt(int row, int col) const;
    EngineStatus setCellFormulaAt(int row, int col, const QString &formula);
    double CellNumberAt(int row, int col) const;
    void setCellNumberAt(int row, int col, double value);
    QString CellTextAt(int row, int col) const;
    void setCellTextAt(int row, int col, const QString &text);
    int CellKindAt(int row, int col) const;
    int LastUsedColumnOfRow(int row) const;
    QString CellRefText(int row, int col, bool withSheet = false) const;
    int LastRow() const;
    int LastCol() const;

    // Active cell and selection.
    int Row() const { return selection_.row(); }
    int Col() const { return selection_.col(); }
    QString Text() const;
    void setText(const QString &entry);
    QString Formula() const;
    EngineStatus setFormula(const QString &formula);
    int Type_() const;
    void ReadActiveCell(int &row, int &col) const;
    // Moves view().view().TopRow/LeftCol so the active cell is in view (`visibleRows` x `visibleCols` cells fit).
    void ScrollToActiveCell(int visibleRows = 30, int visibleCols = 10);
    void SetPrintRangeToSelection();
    void PlaceActiveCell(int row, int col);
    void SelectRange(int r1, int c1, int r2, int c2);
    void AddSelectedRange(int r1, int c1, int r2, int c2);
    bool ReadSelectionRange(int index, int &r1, int &c1, int &r2, int &c2) const;
    int SelectionCount() const { return selection_.count(); }
    const GridSelection &selection() const { return selection_; }
    QString Selection() const;

    // Sheets.
    int Sheet() const { return sheet_ + 1; }
    void setSheet(int sheet);
    int SheetCount() const { return book_->sheetCount(); }
    QString SheetName(int sheet) const;
    EngineStatus setSheetName(int sheet, const QString &name);
    void InsertSheetBefore();
    void InsertSheetsAt(int at, int count);
    bool DeleteCurrentSheet();
    void MarkSheetSelected(int sheet, bool selected);
    QRgb BackColor() const;
    void setBackColor(QRgb colour);

    // Formats over the selection.
    CellFont ReadCellFont() const;
    void WriteCellFont(const QString &name, double points, bool bold, bool italic, bool underline, bool strikeout,
                       QRgb colour, bool outline, bool shadow);
    CellAlignment ReadAlignment() const;
    void WriteAlignment(HorizontalAlignment horizontal, bool wrap, VerticalAlignment vertical, int orientation);
    CellFill ReadFill() const;
    void WriteFill(FillPattern pattern, QRgb foreground, QRgb background);
    CellBorders ReadBorders() const;
    void WriteBorders(const BorderEdit &edit);
    void WriteCellProtection(bool locked, bool hidden);
    QString NumberFormat() const;
    void setNumberFormat(const QString &code);
    void ApplyNumberPreset(int preset);
    void SetDefaultFont(const QString &name, double points);
    QRgb PaletteColour(int entry) const { return book_->paletteColour(entry); }
    void setPaletteColour(int entry, QRgb colour) { book_->setPaletteColour(entry, colour); emit OnModified(); }

    // Rows and columns.
    int ColWidthUnits() const { return colWidthUnits_; }
    void setColWidthUnits(int units) { colWidthUnits_ = units; }
    int ColumnSize(int col) const;          // in ColWidthUnits: 0 = 1/20 pixel at 96 dpi (0.75 twip), 1 = twips
    void setColumnSize(int col, int size);
    int ColumnSizeTwips(int col) const;
    int RowSizeTwips(int row) const;
    void setRowSizeTwips(int row, int twips);
    // Sizes rows or columns of a block to their content; `includeEmpty` false keeps empty ones as they are.
    void FitColumnWidths(int r1, int c1, int r2, int c2, bool includeEmpty);
    void FitRowHeights(int r1, int c1, int r2, int c2, bool includeEmpty);
    bool RowHiddenFlag(int row) const;
    void setRowHiddenFlag(int row, bool hidden);
    bool ColumnHiddenFlag(int col) const;
    void setColumnHiddenFlag(int col, bool hidden);
    void InsertAtSelection(ShiftKind kind);
    void DeleteAtSelection(ShiftKind kind);
    void InsertCellRange(int r1, int c1, int r2, int c2, ShiftKind kind); // Horizontal or Vertical
    void DeleteCellRange(int r1, int c1, int r2, int c2, ShiftKind kind);
    void ClearCellRange(int r1, int c1, int r2, int c2, ClearKind kind);
    void ClearSelectedCells(ClearKind kind);
    void FillDownSelection();
    void FillRightSelection();
    void SortRange(int r1, int c1, int r2, int c2, bool byRows, int key1, int key2, int key3);
    void AddPageBreak();                    // above and left of the active cell
    void RemovePageBreak();
    void AddRowBreak(int row);
    void RemoveRowBreak(int row);
    void AddColumnBreak(int col);
    void RemoveColumnBreak(int col);
    int HdrWidth() const { return 500; }
    int HdrHeight() const { return 255; }

    // Snapshots and undo.
    // Handle > 0 of a copy of what `mode` names; 0 when there is nothing to copy.
    int SnapshotSelection(SnapshotMode mode = SnapshotMode::Range);
    // Writes it back (on its own sheet) and frees it; a snapshot knows what it holds.
    bool RestoreSnapshot(int handle, SnapshotMode mode = SnapshotMode::Range);
    void FreeSnapshot(int handle);
    bool UndoLastEdit();                          // undoes (or redoes) the last edit of a cell's entry
    QString FillListText(int index) const;        // 1..4 built in, 5.. user lists; items joined by ";"
    void setFillListText(int index, const QString &items);
    // Continues a series from the first cells of the selection into the rest (fill handle).
    void AutoFillSelection();

    // Painting (any QPainter: screen, printer, picture, image).
    void MeasureRange(int r1, int c1, int r2, int c2, int &widthTwips, int &heightTwips) const;
    // Paints `rows` x `cols` cells from (firstRow, firstCol) into `target`, scaled to fit
    // when `fit` is set, else at view().view().ViewScale percent with 1440 twips to the device's inch.
    void DrawCellBlock(QPainter &painter, const QRect &target, int firstRow, int firstCol, int rows, int cols,
                       bool gridLines = true, bool fit = true, bool rowHeadings = false, bool colHeadings = false) const;

    // Calculation.
    void RunCalculation();
    void RefreshAll();

    // Files.
    void NewWorkbook();
    // Workbook files are read and written by the spreadsheet's file code
    // (src/spreadsheet/io); these are its hooks into the view.
    // Puts the view and print settings into the workbook's settings, which the native file keeps.
    void StoreViewSettings();
    // Takes over a workbook read from a file in place, so every view sharing
    // this one shows it; `loaded` gets the old content. With `viewSettings`
    // the view and print settings come from the file (zero-based active sheet).
    void TakeLoadedWorkbook(Workbook &loaded, int activeSheet, bool viewSettings);

    bool Modified() const { return book_->modified(); }
    void setModified(bool m) { book_->setModified(m); }

    // View settings the grid view and printing read; print settings.
    GridViewSettings &view() { return view_; }
    const GridViewSettings &view() const { return view_; }
    GridPrintSettings &print() { return print_; }
    const GridPrintSettings &print() const { return print_; }

signals:
    void OnSelChange();
    void OnModified();
    void OnTopLeftChanged();
    void OnStartEdit();

private:
    std::shared_ptr<Workbook> book_;
    GridViewSettings view_;
    GridPrintSettings print_;
    int sheet_ = 0;               // zero-based
    GridSelection selection_;
    int colWidthUnits_ = 0;
    struct Snapshot;
    std::map<int, std::shared_ptr<Snapshot>> snapshots_;
    int nextSnapshot_ = 1;
    std::shared_ptr<Snapshot> lastEdit_;
    std::vector<QString> fillLists_;
    std::shared_ptr<Snapshot> capture(int sheet, int r1, int c1, int r2, int c2) const;
    void restore(const Snapshot &snap);

    bool valid(int row, int col) const;
    void editStyles(const std::function<void(CellStyle &)> &edit);
    int paletteIndex(QRgb colour) const;
    void touched();
    void saveSettings();
    void loadSettings();
};

} // namespace orvane::engine
