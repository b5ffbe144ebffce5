#pragma once
// Commands that change the formats of the selected cells and nothing else:
// fonts, alignment, fill, borders, number formats, cell protection and the
// format painter's paste. Each is a FormatCommand with an edit of one
// cell's style; the edit sees where the cell lies in its range, so outline
// borders can tell an edge cell from an inner one.
#include "RegionCommand.h"

#include "CellStyle.h"
#include "GridBook.h"
#include "NumberFormat.h"

#include <functional>

namespace orvane::spreadsheet {

// Where a cell lies in the range being formatted.
struct CellPlace {
    bool left = false, right = false, top = false, bottom = false;
};

class FormatCommand : public RegionCommand {
public:
    using Edit = std::function<void(engine::CellStyle &style, const CellPlace &place)>;
    FormatCommand(QString name, std::vector<QRect> region, Edit edit);

    // Whole rows or columns are formatted as far as the sheet is in use, so
    // a format never makes a million empty cells. One-based.
    static QRect formattedArea(const engine::GridBook &book, const QRect &range);

protected:
    std::vector<SheetArea> writeExtent(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;

private:
    Edit edit_;
};

// The border presets of the border button's drop-down, in their order.
struct BorderPreset {
    const char *caption;
    int outline, left, right, top, bottom, inner; // -1 leave, 0 none, 1 single, 5 thick, 6 double
    QRgb colour;
};
const std::vector<BorderPreset> &borderPresets();
engine::BorderEdit borderEdit(const BorderPreset &preset);
// Applies a border change to one cell: each cell's own edges, then the
// outline on the edges of the range.
void applyBorders(engine::CellStyle &style, const CellPlace &place, const engine::BorderEdit &edit,
                  const engine::Workbook &book);

// The commands of the Format menu and tool bars, built on FormatCommand.
namespace formats {
enum class FontFlag { Bold, Italic, Underline };
// Sets the flag on every selected cell to the opposite of the active cell's.
std::unique_ptr<FormatCommand> toggle(const engine::GridBook &book, std::vector<QRect> region, FontFlag flag);
std::unique_ptr<FormatCommand> font(std::vector<QRect> region, const engine::CellFont &font);
std::unique_ptr<FormatCommand> fontName(std::vector<QRect> region, const QString &name);
std::unique_ptr<FormatCommand> fontSize(std::vector<QRect> region, int points);
std::unique_ptr<FormatCommand> fontColour(const engine::GridBook &book, std::vector<QRect> region, QRgb colour);
// Horizontal alignment, keeping each cell's wrap, vertical alignment and orientation.
std::unique_ptr<FormatCommand> align(std::vector<QRect> region, engine::HorizontalAlignment horizontal);
std::unique_ptr<FormatCommand> fill(const engine::GridBook &book, std::vector<QRect> region, QRgb colour);
std::unique_ptr<FormatCommand> borders(const engine::GridBook &book, std::vector<QRect> region,
                                       const engine::BorderEdit &edit, const QString &name);
std::unique_ptr<FormatCommand> numberPreset(std::vector<QRect> region, engine::NumberPreset preset);
std::unique_ptr<FormatCommand> numberFormat(std::vector<QRect> region, const QString &code);
std::unique_ptr<FormatCommand> protection(std::vector<QRect> region, bool locked, bool hidden);
} // namespace formats

// The workbook's default font (the format of every cell without one of its
// own). It changes every such cell, so it is undone as a whole.
class DefaultFontCommand final : public RegionCommand {
public:
    DefaultFontCommand(QString name, double points);

protected:
    bool structural() const override { return true; }
    std::vector<SheetArea> writeExtent(const engine::GridBook &) const override { return {}; }
    void process(engine::GridBook &book, const QRect &range) override;

private:
    QString fontName_;
    double points_;
};

// The format painter: arming keeps the active cell's format; painting
// writes it over the selection (font, alignment, fill, number format and
// borders; the cells' protection stays their own).
class FormatPainter {
public:
    bool armed() const { return armed_; }
    void arm(const engine::GridBook &book);
    void disarm() { armed_ = false; }
    // The paste of the kept format; disarms.
    std::unique_ptr<FormatCommand> paint(std::vector<QRect> region);
    const engine::CellStyle &kept() const { return kept_; }

private:
    bool armed_ = false;
    engine::CellStyle kept_;
};

} // namespace orvane::spreadsheet
