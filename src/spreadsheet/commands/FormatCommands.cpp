/*
 * Builds formatting commands and runs them. A FormatCommand holds an edit function and applies it
 * cell by cell to each range of its region, within the area formattedArea allows. Cells are
 * grouped by their old style and their place at the block's edges, so each group is edited once
 * and then shares the resulting style. The Format menu's helpers build such commands from a fixed
 * value, or from the active cell's style read when the command is made. The border helpers turn a
 * preset into an edit that applyBorders carries out. FormatPainter copies one cell's style and
 * later builds a command that paints it onto a region.
 */
#include "FormatCommands.h"

#include <map>

namespace orvane::spreadsheet {

using engine::CellStyle;

FormatCommand::FormatCommand(QString name, std::vector<QRect> region, Edit edit)
    : RegionCommand(std::move(name), std::move(region)), edit_(std::move(edit))
{
}

QRect FormatCommand::formattedArea(const engine::GridBook &book, const QRect &range)
{
    // Ranges up to a million cells are formatted in full. A larger range is cut to the book's used
    // rows and columns, but never below its own first row and column. For example, 26 columns by
    // 100000 rows, with LastRow 300 and LastCol 8, becomes rows 1 to 300 and columns 1 to 8.
    if (qint64(range.width()) * range.height() <= 1'000'000)
        return range;
    QRect r = range;
    r.setBottom(std::max(range.top(), std::min(range.bottom(), book.LastRow())));
    r.setRight(std::max(range.left(), std::min(range.right(), book.LastCol())));
    return r;
}

std::vector<SheetArea> FormatCommand::writeExtent(const engine::GridBook &book) const
{
    std::vector<SheetArea> out;
    // Uses the same formattedArea as process, so the undo snapshot covers exactly the cells
    // process may write.
    for (const QRect &r : region())
        out.push_back({sheet(), formattedArea(book, r)});
    return out;
}

void FormatCommand::process(engine::GridBook &book, const QRect &range)
{
    engine::Workbook &wb = book.book();
    const QRect q = formattedArea(book, range);
    // Cells of one style inside the range share its edited style; edge cells differ by place.
    std::map<std::pair<std::uint16_t, int>, std::uint16_t> done;
    for (int r = q.top(); r <= q.bottom(); ++r)
        for (int c = q.left(); c <= q.right(); ++c) {
            // Each place flag marks a cell on that edge of the block.
            const CellPlace place{c == q.left(), c == q.right(), r == q.top(), r == q.bottom()};
            // Bits are left 1, right 2, top 4, bottom 8, so a single-cell block gets 15. A 3 by 3
            // block of one style needs nine edits: four corners, four edge middles and the centre.
            const int placeKey = place.left | place.right << 1 | place.top << 2 | place.bottom << 3;
            const std::uint16_t old = wb.styleId(sheet(), r - 1, c - 1);
            auto it = done.find({old, placeKey});
            if (it == done.end()) {
                CellStyle s = wb.styles().style(old);
                edit_(s, place);
                // The edited style is interned, so equal results share one id.
                it = done.emplace(std::make_pair(old, placeKey), wb.styles().intern(s)).first;
            }
            // A cell is written only when its style id changes.
            if (it->second != old)
                wb.setStyleId(sheet(), r - 1, c - 1, it->second);
        }
}

// ---- borders ---------------------------------------------------------------------

const std::vector<BorderPreset> &borderPresets()
{
    static const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0);
    // Each number becomes an engine::BorderStyle through borderEdit. A negative value leaves that
    // edge unchanged in applyBorders.
    static const std::vector<BorderPreset> presets{
        {"Clear All", -1, 0, 0, 0, 0, 2, red},
        {"Single Bottom", -1, 0, 0, 0, 1, 0, black},
        {"Single Left", -1, 1, 0, 0, 0, 0, black},
        {"Single Right", -1, 0, 1, 0, 0, 0, black},
        {"Single Top and Bottom", -1, 0, 0, 1, 1, 0, black},
        {"All Single", -1, 1, 1, 1, 1, 1, black},
        {"Single Border Outline", 1, 0, 0, 0, 0, 0, black},
        {"Total Value", -1, 0, 0, 1, 6, 0, black},
        {"Thick Total Value", -1, 0, 0, 1, 5, 0, black},
        {"Double Bottom", -1, 0, 0, 0, 6, 0, black},
        {"Thick Bottom", -1, 0, 0, 0, 5, 0, black},
        {"Thick Border Outline", 5, 0, 0, 0, 0, 0, black},
    };
    return presets;
}

engine::BorderEdit borderEdit(const BorderPreset &p)
{
    using engine::BorderStyle;
    engine::BorderEdit e;
    e.outline = BorderStyle(p.outline);
    e.left = BorderStyle(p.left);
    e.right = BorderStyle(p.right);
    e.top = BorderStyle(p.top);
    e.bottom = BorderStyle(p.bottom);
    e.inner = BorderStyle(p.inner);
    // All five coloured edges get the preset's single colour.
    e.outlineColour = e.leftColour = e.rightColour = e.topColour = e.bottomColour = p.colour;
    return e;
}

void applyBorders(CellStyle &s, const CellPlace &place, const engine::BorderEdit &edit, const engine::Workbook &book)
{
    auto set = [&](int edge, engine::BorderStyle style, QRgb colour) {
        const int value = int(style);
        // A negative style means "leave this edge".
        if (value < 0)
            return;
        // A style above 13 is stored as 13. The colour is stored as the nearest palette entry, not
        // as RGB.
        s.border[edge] = std::uint8_t(std::min(value, 13));
        s.borderColour[edge] = std::uint8_t(book.nearestPaletteEntry(colour));
    };
    set(0, edit.left, edit.leftColour);
    set(1, edit.right, edit.rightColour);
    set(2, edit.top, edit.topColour);
    set(3, edit.bottom, edit.bottomColour);
    // The outline runs after the per-edge values, so on a block's outer edges a non-negative
    // outline wins. The top-left corner cell takes it on its left and top edges.
    if (place.left) set(0, edit.outline, edit.outlineColour);
    if (place.right) set(1, edit.outline, edit.outlineColour);
    if (place.top) set(2, edit.outline, edit.outlineColour);
    if (place.bottom) set(3, edit.outline, edit.outlineColour);
}

// ---- the Format menu's commands ---------------------------------------------------

namespace formats {

namespace {
const CellStyle &activeStyle(const engine::GridBook &book)
{
    // Active cell getters are one-based and the workbook is zero-based.
    return book.book().cellStyle(book.Sheet() - 1, book.Row() - 1, book.Col() - 1);
}
// Palette entry of a font colour: 0 is the automatic black.
int fontEntry(const engine::Workbook &book, QRgb colour)
{
    // Only the low 24 bits are compared, so black with any alpha maps to 0.
    return (colour & 0xFFFFFF) == 0 ? 0 : book.nearestPaletteEntry(colour);
}
} // namespace

std::unique_ptr<FormatCommand> toggle(const engine::GridBook &book, std::vector<QRect> region, FontFlag flag)
{
    // Flips the active cell's state and applies the result to every cell. If the active cell is
    // bold, the whole region becomes not bold.
    const CellStyle &active = activeStyle(book);
    switch (flag) {
    case FontFlag::Bold:
        return std::make_unique<FormatCommand>(QStringLiteral("Bold"), std::move(region),
                                               [on = !active.bold](CellStyle &s, const CellPlace &) { s.bold = on; });
    case FontFlag::Italic:
        return std::make_unique<FormatCommand>(QStringLiteral("Italic"), std::move(region),
                                               [on = !active.italic](CellStyle &s, const CellPlace &) { s.italic = on; });
    case FontFlag::Underline:
        // Underline falls through to the return below the switch.
        break;
    }
    return std::make_unique<FormatCommand>(QStringLiteral("Underline"), std::move(region),
                                           [on = !active.underline](CellStyle &s, const CellPlace &) { s.underline = on; });
}

std::unique_ptr<FormatCommand> font(std::vector<QRect> region, const engine::CellFont &f)
{
    return std::make_unique<FormatCommand>(QStringLiteral("Font"), std::move(region), [f](CellStyle &s, const CellPlace &) {
        // An empty name keeps each cell's font name, and a size of zero or less keeps its size.
        // The four style flags are always set.
        if (!f.name.isEmpty())
            s.fontName = f.name;
        if (f.sizeTwips > 0)
            s.fontTwips = std::clamp(f.sizeTwips, 20, 409 * 20);
        s.bold = f.bold;
        s.italic = f.italic;
        s.underline = f.underline;
        s.strikeout = f.strikeout;
    });
}

std::unique_ptr<FormatCommand> fontName(std::vector<QRect> region, const QString &name)
{
    return std::make_unique<FormatCommand>(QStringLiteral("Font"), std::move(region),
                                           [name](CellStyle &s, const CellPlace &) { s.fontName = name; });
}

std::unique_ptr<FormatCommand> fontSize(std::vector<QRect> region, int points)
{
    // The clamp comes before converting to twips: 500 points gives 8180 twips, and 0 gives 20.
    const int twips = std::clamp(points, 1, 409) * 20;
    return std::make_unique<FormatCommand>(QStringLiteral("Font Size"), std::move(region),
                                           [twips](CellStyle &s, const CellPlace &) { s.fontTwips = twips; });
}

std::unique_ptr<FormatCommand> fontColour(const engine::GridBook &book, std::vector<QRect> region, QRgb colour)
{
    // The palette entry is found once, when the command is built, not per cell.
    const int entry = fontEntry(book.book(), colour);
    return std::make_unique<FormatCommand>(QStringLiteral("Font Colour"), std::move(region),
                                           [entry](CellStyle &s, const CellPlace &) { s.fontColour = entry; });
}

std::unique_ptr<FormatCommand> align(std::vector<QRect> region, engine::HorizontalAlignment horizontal)
{
    return std::make_unique<FormatCommand>(QStringLiteral("Alignment"), std::move(region),
                                           [h = int(horizontal)](CellStyle &s, const CellPlace &) { s.hAlign = h; });
}

std::unique_ptr<FormatCommand> fill(const engine::GridBook &book, std::vector<QRect> region, QRgb colour)
{
    const int entry = book.book().nearestPaletteEntry(colour);
    return std::make_unique<FormatCommand>(QStringLiteral("Fill Colour"), std::move(region),
                                           [entry](CellStyle &s, const CellPlace &) {
                                               // A solid fill in the chosen colour; the pattern colour stays.
                                               s.fillPattern = 1;
                                               s.fillFg = entry;
                                           });
}

std::unique_ptr<FormatCommand> borders(const engine::GridBook &book, std::vector<QRect> region,
                                       const engine::BorderEdit &edit, const QString &name)
{
    // The lambda keeps a pointer and reads it when process runs, so the workbook must outlive the
    // command.
    const engine::Workbook *wb = &book.book();
    return std::make_unique<FormatCommand>(name, std::move(region), [edit, wb](CellStyle &s, const CellPlace &place) {
        applyBorders(s, place, edit, *wb);
    });
}

std::unique_ptr<FormatCommand> numberPreset(std::vector<QRect> region, engine::NumberPreset preset)
{
    return numberFormat(std::move(region), engine::presetFormatCode(preset));
}

std::unique_ptr<FormatCommand> numberFormat(std::vector<QRect> region, const QString &code)
{
    // A blank or whitespace-only code becomes "General". Any other code is kept untrimmed.
    const QString c = code.trimmed().isEmpty() ? QStringLiteral("General") : code;
    return std::make_unique<FormatCommand>(QStringLiteral("Number Format"), std::move(region),
                                           [c](CellStyle &s, const CellPlace &) { s.numberFormat = c; });
}

std::unique_ptr<FormatCommand> protection(std::vector<QRect> region, bool locked, bool hidden)
{
    // The command's name follows `locked` only; `hidden` does not change it.
    return std::make_unique<FormatCommand>(locked ? QStringLiteral("Protect Cells") : QStringLiteral("Unprotect Cells"),
                                           std::move(region), [locked, hidden](CellStyle &s, const CellPlace &) {
                                               s.locked = locked;
                                               s.hidden = hidden;
                                           });
}

} // namespace formats

DefaultFontCommand::DefaultFontCommand(QString name, double points)
    : RegionCommand(QStringLiteral("Default Font"), {QRect(1, 1, 1, 1)}, Ranges::First), fontName_(std::move(name)),
      points_(points)
{
}

// The range is ignored; the workbook's default font is set once.
void DefaultFontCommand::process(engine::GridBook &book, const QRect &) { book.SetDefaultFont(fontName_, points_); }

// ---- format painter --------------------------------------------------------------

void FormatPainter::arm(const engine::GridBook &book)
{
    // A copy of the active cell's style, so later changes to that cell do not change what is
    // painted.
    kept_ = book.book().cellStyle(book.Sheet() - 1, book.Row() - 1, book.Col() - 1);
    armed_ = true;
}

std::unique_ptr<FormatCommand> FormatPainter::paint(std::vector<QRect> region)
{
    // Painting disarms the painter, so another paint needs a new arm.
    armed_ = false;
    return std::make_unique<FormatCommand>(QStringLiteral("Format Painter"), std::move(region),
                                           [kept = kept_](CellStyle &s, const CellPlace &) {
                                               // Every property except locked and hidden is
                                               // painted; each target cell keeps its own
                                               // protection.
                                               const bool locked = s.locked, hidden = s.hidden;
                                               s = kept;
                                               s.locked = locked;
                                               s.hidden = hidden;
                                           });
}

} // namespace orvane::spreadsheet
