#pragma once
// The workbook model: sheets of cells, shared styles, defined names, the
// formulas and their recalculation. Rows, columns and sheets are zero-based
// here; GridBook offers the one-based operations callers use.
#include "CellStyle.h"
#include "CellValue.h"
#include "EngineStatus.h"
#include "FormulaCode.h"
#include "SheetCells.h"
#include "StringPool.h"
#include "objects/SheetObjects.h"

#include <QColor>
#include <QVariantMap>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace orvane::engine {

class EvalContext;
class RecalcCache;
struct FormulaCell;
struct FormulaSyntax;

struct SheetData {
    QString name;
    SheetCells cells;
    std::map<int, int> rowTwips;  // rows of non-default height
    std::map<int, int> colTwips;  // columns of non-default width
    std::set<int> hiddenRows, hiddenCols;
    std::set<int> rowBreaks, colBreaks;
    bool protectedSheet = false;
    QRgb backColour = 0xffffffff;
    std::vector<RangeRef> mergedCells; // blocks shown as one cell, as workbook files keep them
    SheetObjects objects;               // drawing objects, charts, pictures and controls
};

struct DefinedName {
    QString name;
    FormulaCode code;   // compiled with host sheet 0
};

constexpr int kDefaultRowTwips = 255;
constexpr int kDefaultColTwips = 961;

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    void reset(); // one empty sheet "Sheet1"
    // Exchanges everything two workbooks hold: a file is read into a fresh
    // workbook and taken over only when it was read whole.
    void swapContents(Workbook &other) noexcept;

    // Sheets
    int sheetCount() const { return int(sheets_.size()); }
    SheetData &sheet(int i) { return *sheets_[std::size_t(i)]; }
    const SheetData &sheet(int i) const { return *sheets_[std::size_t(i)]; }
    int sheetIndex(QStringView name) const;
    QString sheetName(int i) const;
    void insertSheet(int at, const QString &name);
    bool deleteSheet(int i); // false for the last sheet
    EngineStatus renameSheet(int i, const QString &name);
    // Whether sheet i may take this name (1 to 31 characters, none of : \ / ? * [ ], not another sheet's).
    EngineStatus sheetNameAllowed(int i, const QString &name) const;
    // Moves sheet `from` to index `to`; references follow the sheets they name.
    void moveSheet(int from, int to);
    QString freeSheetName() const;

    // Cell contents
    void setNumber(int s, int r, int c, double d);
    void setText(int s, int r, int c, const QString &text, bool quoted = false);
    void setLogical(int s, int r, int c, bool b);
    void setError(int s, int r, int c, ErrorCode e);
    EngineStatus setFormula(int s, int r, int c, QStringView textWithoutEquals);
    // One formula over a block, computed as arrays and shown element by
    // element (entered with Ctrl+Shift+Enter). Replaces what the block held.
    EngineStatus setArrayFormula(const RangeRef &block, QStringView textWithoutEquals);
    EngineStatus setArrayFormulaCode(const RangeRef &block, FormulaCode code);
    // The block of the array formula a cell belongs to.
    bool arrayFormulaBlock(int s, int r, int c, RangeRef &block) const;
    static constexpr long long kMaxArrayFormulaCells = 1'048'576;
    // Whether an array formula may go over this block, with the reason when not.
    static EngineStatus arrayBlockFits(const RangeRef &block);
    void setFormulaCode(int s, int r, int c, FormulaCode code);
    // Parses what a user typed: numbers, percentages, dates, times, logicals,
    // errors, "'" for text and "=" for a formula.
    EngineStatus setEntry(int s, int r, int c, const QString &entry);
    void clearContents(int s, int r, int c);
    void clearRange(int s, int r1, int c1, int r2, int c2, bool contents, bool formats);

    Value cellValue(int s, int r, int c) const;      // formulas give their result
    bool isFormula(int s, int r, int c) const;
    QString formulaText(int s, int r, int c) const;   // with "=" ("{=...}" in an array block), empty when no formula
    QString entryText(int s, int r, int c) const;     // as a user would type it again
    QString displayText(int s, int r, int c) const;   // through the number format
    int kind(int s, int r, int c) const;              // CellKind, negated for formulas
    const FormulaCode *formulaCode(int s, int r, int c) const;

    // Styles
    const CellStyle &cellStyle(int s, int r, int c) const;
    void setCellStyle(int s, int r, int c, const CellStyle &style);
    std::uint16_t styleId(int s, int r, int c) const;
    void setStyleId(int s, int r, int c, std::uint16_t id);
    StyleTable &styles() { return styles_; }
    const StyleTable &styles() const { return styles_; }

    // Palette: 56 entries, index 1..56.
    QRgb paletteColour(int entry) const;
    void setPaletteColour(int entry, QRgb colour);
    int nearestPaletteEntry(QRgb colour) const;
    static QRgb defaultPaletteColour(int entry);

    // Names
    EngineStatus defineName(const QString &name, QStringView formulaWithoutEquals);
    const std::map<QString, DefinedName> &names() const { return names_; }
    const DefinedName *findName(QStringView name) const;

    // Calculation
    void setAutoCalc(bool on) { autoCalc_ = on; }
    bool autoCalc() const { return autoCalc_; }
    void recalcAll();
    void recalcDirty();
    // Calls onChange after a cell of the range changed, by an entry or by
    // recalculation (charts and other views of a range listen this way).
    int watchRange(const RangeRef &range, std::function<void()> onChange);
    void unwatchRange(int id);
    std::vector<std::tuple<int, int, int>> circularCells() const;

    // Rows and columns, with formula references adjusted.
    void insertRows(int s, int at, int count);
    void deleteRows(int s, int at, int count);
    void insertCols(int s, int at, int count);
    void deleteCols(int s, int at, int count);
    // Deletes many whole rows at once (ascending, zero-based, no repeats):
    // the rows below close up in one pass and references follow, as if each
    // row had been deleted on its own. The caller keeps array formula blocks
    // whole (deletes all of a block's rows or none).
    void deleteRowSet(int s, const std::vector<int> &rows);
    // Cells only, within a block: shifts down/right or up/left.
    void insertCells(int s, int r1, int c1, int r2, int c2, bool shiftDown);
    void deleteCells(int s, int r1, int c1, int r2, int c2, bool shiftUp);
    // Copies a cell's content and style, shifting relative references.
    void copyCell(int fromS, int fromR, int fromC, int toS, int toR, int toC, bool values = false);

    // Reorders the rows (or columns) of a block by up to three signed keys:
    // the key's absolute value is a column (row) within the block counted
    // from 1, negative for descending. Empty cells sort last.
    void sortRange(int s, int r1, int c1, int r2, int c2, bool byRows, const std::vector<int> &keys);

    int rowTwips(int s, int r) const;
    int colTwips(int s, int c) const;
    void setRowTwips(int s, int r, int twips);
    void setColTwips(int s, int c, int twips);

    std::size_t cellCount() const;
    std::size_t memoryBytes() const;
    bool modified() const { return modified_; }
    void setModified(bool m) { modified_ = m; }
    const StringPool &strings() const { return strings_; }
    // View and print settings kept with the workbook in its file (numbers, logicals, texts).
    QVariantMap &settings() { return settings_; }
    const QVariantMap &settings() const { return settings_; }

    FormulaSyntax syntaxFor(int hostSheet) const;

private:
    friend class EvalContext;
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<std::unique_ptr<SheetData>> sheets_;
    StringPool strings_;
    StyleTable styles_;
    std::map<QString, DefinedName> names_; // key: upper-case name
    QRgb palette_[56];
    QVariantMap settings_;
    int lastPaletteWrite_ = 0; // an exact match with this entry wins over equal entries
    bool autoCalc_ = true;
    bool modified_ = false;

    CellRecord &prepare(int s, int r, int c); // drops a formula the cell held
    void changed(int s, int r, int c);        // marks dependents and recalculates
    void dropFormula(CellRecord &rec);
    std::uint32_t addFormula(int s, int r, int c, FormulaCode code);
    void registerDeps(std::uint32_t id);
    void unregisterDeps(std::uint32_t id);
    void rebuildDeps();
    Value readForEval(EvalContext &ctx, int s, int r, int c);
    RecalcCache &recalcCache();
    void adjustReferences(const std::function<bool(FormulaItem &, int hostSheet)> &fn);
    void shiftLines(int s, bool rows, int at, int count, bool insert);
    void shiftBlock(int s, int r1, int c1, int r2, int c2, bool vertical, bool insert);
    void compactEmpty(int s, int r, int c);
};

} // namespace orvane::engine
