#pragma once
// One-shot colour formatting of the selected cells: colour scales by value,
// highlight rules, unique and duplicate values, colour stripes, clearing
// them and restoring the palette. Nothing is kept as a rule: each command
// reads the values once and writes fills and font colours into the cells.
//
// Each is a cell command, so it refuses protected cells and is undone as one
// step; its snapshot keeps the cells' formats and the workbook's palette,
// which the scales write into and most commands restore first.
//
// Cells keep colours as palette entries: a colour written to a cell takes
// the nearest entry, and a colour first stored into an entry (a "slot")
// makes the cell follow that entry. Whole rows and columns are coloured as
// far as the sheet is in use, so a selected column does not become a
// million formatted cells; statistics still count every cell of the range.
#include "ColourArithmetic.h"
#include "RegionCommand.h"

#include <QRgb>
#include <array>

namespace orvane::spreadsheet {

using Palette = std::array<QRgb, 56>;
Palette paletteOf(const engine::Workbook &book);

// Shown when a command that works on values finds none.
QString noNumbersText();

// The statistics of one range of the current sheet.
colour::RangeStats rangeStatistics(const engine::GridBook &book, const QRect &range);

class ColourCommand : public RegionCommand {
public:
    ~ColourCommand() override;

protected:
    ColourCommand(QString name, std::vector<QRect> region, Ranges ranges, const Palette &saved, bool restorePalette);

    bool changesPalette() const override { return true; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    CommandResult check(const engine::GridBook &book) const override;
    void preProcessing(engine::GridBook &book) override;
    void process(engine::GridBook &book, const QRect &range) final;

    // The values of one range, read once, row by row over the cells written.
    struct Values {
        QRect range;             // as selected
        QRect cells;             // the cells written
        std::vector<double> number;     // CellNumberAt: numbers and logicals, else 0
        std::vector<std::uint8_t> kind; // CellKindAt's magnitude: 0 empty, 1 number, 2 text, 3 logical, 4 error
        colour::RangeStats stats;
        double at(int row, int col) const { return number[index(row, col)]; }
        int kindAt(int row, int col) const { return kind[index(row, col)]; }
        std::size_t index(int row, int col) const
        {
            return std::size_t(row - cells.top()) * std::size_t(cells.width()) + std::size_t(col - cells.left());
        }
    };
    virtual void paint(engine::GridBook &book, const Values &values) = 0;
    // Commands that work on values refuse a selection without a number.
    virtual bool needsNumbers() const { return true; }

    // Format changes, combined with | and written to a cell at once through
    // a cache of the styles they make. Colours take their palette entries as
    // the engine's WriteFill and WriteCellFont give them.
    std::uint64_t solidFill(engine::Workbook &book, QRgb colour); // black behind
    std::uint64_t solidFillEntry(engine::Workbook &book, int entry);
    std::uint64_t solidFillEntries(int foreground, int background) const;
    std::uint64_t noFill() const;
    std::uint64_t fontColour(engine::Workbook &book, QRgb colour); // black is automatic
    std::uint64_t fontColourEntry(engine::Workbook &book, int entry);
    struct Font; // a whole font, set by setTemplateFont
    std::uint64_t templateFont() const;
    void setTemplateFont(const Font &font);
    void write(engine::Workbook &book, int row, int col, std::uint64_t change);
    // Stores a colour into a palette entry; later colours map to it.
    void setSlot(engine::Workbook &book, int slot, QRgb colour);
    int entryFor(engine::Workbook &book, QRgb colour);

    const Palette &savedPalette() const { return saved_; }

private:
    struct Cache;
    Values read(const engine::GridBook &book, const QRect &range, const QRect &cells) const;
    QRect writtenCells(const engine::GridBook &book, const QRect &range) const;

    Palette saved_;
    bool restorePalette_;
    mutable std::vector<QRect> written_; // per range, fixed by writeExtent
    std::size_t next_ = 0;
    std::unique_ptr<Cache> cache_;
    std::unique_ptr<Font> font_;
};

// ---- colour scales -------------------------------------------------------------

enum class ScaleKind {
    LimitedGray, FullGray, Blue, Green, SunFlower, Chocolate, Purple,
    AverageSplitRedBlue, AverageSplitRedGreen, CustomSplitRedBlue, CustomSplitRedGreen,
    ZeroSplitRedBlue, ZeroSplitRedGreen,
};
constexpr int kScaleKinds = 13;

struct ScaleInfo {
    const char *caption;    // menu caption
    const char *hint;       // sidebar hint
    QRgb base;              // single scales: the base colour; split scales: the low side's
    bool split;
    bool restoresPalette;   // the saved palette is written back first
    bool writesSlot;        // the colour is stored into the grade's palette slot first
    bool firstRangeOnly;
};
const ScaleInfo &scaleInfo(ScaleKind kind);

class ColourScaleCommand final : public ColourCommand {
public:
    // `customSplit` is the split point of the custom split scales (1..99).
    ColourScaleCommand(std::vector<QRect> region, const Palette &saved, ScaleKind kind, bool lowIntensity,
                       int customSplit = 50);

    // The colour a grade gets for split point p (single scales ignore p).
    static QRgb colourFor(ScaleKind kind, int grade, long long splitPoint, bool lowIntensity);

protected:
    void paint(engine::GridBook &book, const Values &values) override;

private:
    ScaleKind kind_;
    bool lowIntensity_;
    int customSplit_;
};

// ---- highlight rules -----------------------------------------------------------

enum class HighlightRule { HighLowAverage, CustomPercent, Between, EqualTo, LessThan, GreaterThan };

class HighlightCommand final : public ColourCommand {
public:
    // `a` is the percentage (CustomPercent), the low bound (Between) or the
    // value compared with; `b` the high bound of Between.
    HighlightCommand(std::vector<QRect> region, const Palette &saved, HighlightRule rule, double a = 0, double b = 0);
    static QString caption(HighlightRule rule);

protected:
    void paint(engine::GridBook &book, const Values &values) override;

private:
    HighlightRule rule_;
    double a_, b_;
};

// Marks the values of the first range that occur once (Unique) or more
// than once (Duplicate). The first cell decides whether numbers or texts
// are compared; counting goes through a hash table, one pass over the cells.
class RepeatedValuesCommand final : public ColourCommand {
public:
    enum class Mark { Unique, Duplicate };
    RepeatedValuesCommand(std::vector<QRect> region, const Palette &saved, Mark mark);

protected:
    CommandResult check(const engine::GridBook &book) const override;
    bool needsNumbers() const override { return false; }
    void paint(engine::GridBook &book, const Values &values) override;

private:
    Mark mark_;
};

// ---- stripes ---------------------------------------------------------------------

enum class StripeStyle { Rows, RowsWithWhite, Table };
constexpr int kStripeSchemes = 9;
// "Grassy Green", "Fancy Plum", ... in menu order.
QString stripeSchemeName(int scheme);

class StripeCommand final : public ColourCommand {
public:
    // `fromSidebar`: the sidebar's "Light Green" white-stripe button also
    // writes a font colour, which its menu item leaves out.
    StripeCommand(std::vector<QRect> region, const Palette &saved, StripeStyle style, int scheme,
                  bool fromSidebar = false);

protected:
    bool needsNumbers() const override { return false; }
    void preProcessing(engine::GridBook &book) override;
    void paint(engine::GridBook &book, const Values &values) override;

private:
    StripeStyle style_;
    int scheme_;
    bool fromSidebar_;
};

// Restores the palette, sets the font colour of the first range to black and removes its fill.
class ClearColoursCommand final : public ColourCommand {
public:
    ClearColoursCommand(std::vector<QRect> region, const Palette &saved);

protected:
    bool needsNumbers() const override { return false; }
    void paint(engine::GridBook &book, const Values &values) override;
};

// Writes the saved palette back; the cells keep their entries.
class RestorePaletteCommand final : public ColourCommand {
public:
    explicit RestorePaletteCommand(const Palette &saved);

protected:
    bool needsCells() const override { return false; }
    bool needsNumbers() const override { return false; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &) const override { return {}; }
    CommandResult check(const engine::GridBook &) const override { return CommandResult::done(); }
    void paint(engine::GridBook &, const Values &) override {}
};

} // namespace orvane::spreadsheet
