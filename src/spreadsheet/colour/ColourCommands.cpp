/*
 * Applies the colour commands (colour scales, highlight rules, unique and duplicate marks,
 * stripes, clearing and palette restore) to cell ranges by changing each cell's style.
 * ColourCommand holds the shared flow: writeExtent clips each range of the region to its used part
 * and keeps these rectangles in written_; check refuses a command that needs numbers when no range
 * has one; preProcessing resets the per-run state and may write the saved palette back; process is
 * then called once per range, pairs its nth call with the nth written rectangle, reads values and
 * statistics, and hands them to the subclass's paint. Each paint packs its style changes into a
 * 64-bit word and passes it to write, which turns the old style and the change into an interned
 * style through a cache. The palette-entry cache is only valid while the palette is unchanged, so
 * setSlot and preProcessing clear it.
 */
#include "ColourCommands.h"

#include "GridBook.h"
#include "Workbook.h"

#include <QHash>
#include <unordered_map>

namespace orvane::spreadsheet {

using colour::RangeStats;
using engine::CellRecord;
using engine::StoredKind;
using engine::Workbook;

// Copies workbook palette entries 1..56 into array slots 0..55. preProcessing later writes the
// saved copy back in the same order.
Palette paletteOf(const Workbook &book)
{
    Palette p;
    for (int i = 0; i < 56; ++i)
        p[std::size_t(i)] = book.paletteColour(i + 1);
    return p;
}

// The refusal text check gives when no range of the region holds a number.
QString noNumbersText() { return QStringLiteral("The selected cells hold no numbers."); }

namespace {
// Opaque black. fontColour looks only at its RGB bits, which are zero, so black becomes entry 0
// without a palette search.
constexpr QRgb kBlack = 0xFF000000;

// A range the size of whole rows or columns is written as far as the sheet is in use.
QRect usedPart(const engine::GridBook &book, const QRect &range)
{
    // Ranges of up to a million cells are written whole. Larger ones are clipped to the last used
    // row and column, but never above their top or left edge, so at least one row and column
    // remain. Example: A1:A1048576 on a sheet whose last used row is 40 becomes A1:A40.
    if (qint64(range.width()) * range.height() <= 1'000'000)
        return range;
    QRect r = range;
    r.setBottom(std::max(range.top(), std::min(range.bottom(), book.LastRow())));
    r.setRight(std::max(range.left(), std::min(range.right(), book.LastCol())));
    return r;
}

// CellNumberAt and the magnitude of CellKindAt of a stored cell.
void valueOf(const Workbook &wb, int s, int r, int c, const CellRecord &rec, double &number, std::uint8_t &kind)
{
    // Kind codes used by the rest of the file: 0 empty, 1 number, 2 text, 3 logical, 4 error. A
    // logical keeps its stored number, and every other non-number kind reads as 0.
    switch (rec.kind) {
    case StoredKind::Empty: number = 0; kind = 0; return;
    case StoredKind::Number: number = rec.number; kind = 1; return;
    case StoredKind::Text: number = 0; kind = 2; return;
    case StoredKind::Logical: number = rec.number; kind = 3; return;
    case StoredKind::Error: number = 0; kind = 4; return;
    case StoredKind::Formula: break;
    }
    // A formula takes the kind and number of its computed value. A value type not listed here
    // gives kind 0.
    const engine::Value v = wb.cellValue(s, r, c);
    using T = engine::Value::Type;
    number = v.type == T::Number || v.type == T::Logical ? v.number : 0;
    kind = v.type == T::Number ? 1 : v.type == T::Text ? 2 : v.type == T::Logical ? 3 : v.type == T::Error ? 4 : 0;
}

// The changes a command makes to a cell's style, packed for the style cache.
enum : std::uint64_t {
    // Bit layout of a change: bit 0 solid fill, bit 1 no fill, bits 2..7 fill foreground entry,
    // bits 8..13 fill background entry, bit 14 font colour, bits 15..20 font colour entry, bit 21
    // template font. write masks each entry with 63, so the 56 palette entries fit. Changes are
    // combined with bitwise or.
    kSolidFill = 1,
    kNoFill = 2,
    kFontColour = 1u << 14,
    kFontTemplate = 1u << 21,
};
std::uint64_t fontColourChange(int entry) { return kFontColour | std::uint64_t(entry) << 15; }
} // namespace

// Uses the active sheet, converting its one-based number to a zero-based index. cells counts the
// whole rectangle, while min, max and sum come only from kind-1 cells, so the average divides by
// every cell.
RangeStats rangeStatistics(const engine::GridBook &book, const QRect &range)
{
    RangeStats stats;
    const Workbook &wb = book.book();
    const int s = book.Sheet() - 1;
    stats.cells = qint64(range.width()) * range.height();
    wb.sheet(s).cells.forEach(range.top() - 1, range.left() - 1, range.bottom() - 1, range.right() - 1,
                              [&](int r, int c, const CellRecord &rec) {
                                  double v;
                                  std::uint8_t kind;
                                  valueOf(wb, s, r, c, rec, v, kind);
                                  if (kind == 1)
                                      stats.add(v);
                              });
    return stats;
}

// ---- the base ------------------------------------------------------------------------

struct ColourCommand::Font {
    QString name;
    int twips = 200;
    bool bold = false, italic = false, underline = false, strikeout = false, outline = false, shadow = false;
};

// styles turns a key of (old style id shifted left by 32, or'd with the change) into the interned
// result. entries memoises nearestPaletteEntry for each colour.
struct ColourCommand::Cache {
    std::unordered_map<std::uint64_t, std::uint16_t> styles; // old style and change -> new style
    std::unordered_map<QRgb, int> entries;                   // colour -> nearest palette entry
};

// restorePalette decides whether preProcessing writes the saved palette back before painting.
ColourCommand::ColourCommand(QString name, std::vector<QRect> region, Ranges ranges, const Palette &saved,
                             bool restorePalette)
    : RegionCommand(std::move(name), std::move(region), ranges), saved_(saved), restorePalette_(restorePalette),
      cache_(std::make_unique<Cache>())
{
}

ColourCommand::~ColourCommand() = default;

// The cells actually written for a range: the range clipped by usedPart.
QRect ColourCommand::writtenCells(const engine::GridBook &book, const QRect &range) const
{
    return usedPart(book, range);
}

// Refills written_ with one rectangle per region rectangle, in region order, and reports each as
// an area of this command's sheet. process relies on this order when it pairs calls with
// rectangles.
std::vector<SheetArea> ColourCommand::writeExtent(const engine::GridBook &book) const
{
    written_.clear();
    std::vector<SheetArea> out;
    for (const QRect &r : region()) {
        written_.push_back(writtenCells(book, r));
        out.push_back({sheet(), written_.back()});
    }
    return out;
}

// Refuses only when no rectangle of the region holds a number. Once one is found, the remaining
// rectangles skip the statistics pass. The refusal points at the active cell.
CommandResult ColourCommand::check(const engine::GridBook &book) const
{
    if (needsNumbers()) {
        bool any = false;
        for (const QRect &r : region())
            if (!any && rangeStatistics(book, r).hasNumbers())
                any = true;
        if (!any)
            return CommandResult::refused(Refusal::InvalidEntry, book.Row(), book.Col(), noNumbersText());
    }
    return CommandResult::done();
}

// Resetting next_ makes the next process call use the first written rectangle again. The entry
// cache is cleared because the palette may be about to change.
void ColourCommand::preProcessing(engine::GridBook &book)
{
    next_ = 0;
    cache_->entries.clear();
    if (restorePalette_)
        for (int i = 0; i < 56; ++i)
            book.book().setPaletteColour(i + 1, saved_[std::size_t(i)]);
}

// Builds dense, row-major arrays of number and kind over the written cells, with unvisited cells
// left as 0 and kind 0. stats.cells counts the full range, so clipped-away cells weigh in the
// average: a sum of 400 over A1:A1048576 clipped to 40 rows averages 400/1048576.
ColourCommand::Values ColourCommand::read(const engine::GridBook &book, const QRect &range, const QRect &cells) const
{
    Values v;
    v.range = range;
    v.cells = cells;
    const std::size_t n = std::size_t(cells.width()) * std::size_t(cells.height());
    v.number.assign(n, 0.0);
    v.kind.assign(n, 0);
    v.stats.cells = qint64(range.width()) * range.height();
    const Workbook &wb = book.book();
    const int s = sheet();
    // The cells written hold every stored cell of the range, so the statistics see them all.
    wb.sheet(s).cells.forEach(cells.top() - 1, cells.left() - 1, cells.bottom() - 1, cells.right() - 1,
                              [&](int r, int c, const CellRecord &rec) {
                                  // forEach reports zero-based rows and columns, and index takes
                                  // one-based ones.
                                  const std::size_t i = v.index(r + 1, c + 1);
                                  valueOf(wb, s, r, c, rec, v.number[i], v.kind[i]);
                              });
    // Row by row, as the cells are visited when they are written.
    for (std::size_t i = 0; i < n; ++i)
        if (v.kind[i] == 1)
            v.stats.add(v.number[i]);
    return v;
}

// Falls back to the unclipped range when writeExtent has not supplied a rectangle for this call. A
// range with no number is skipped only for commands that need numbers, and the other ranges are
// still painted.
void ColourCommand::process(engine::GridBook &book, const QRect &range)
{
    const QRect cells = next_ < written_.size() ? written_[next_] : range;
    ++next_;
    const Values values = read(book, range, cells);
    if (needsNumbers() && !values.stats.hasNumbers())
        return; // a range without a number is left as it is
    paint(book, values);
}

// Packs the foreground entry into bits 2..7 and the background entry into bits 8..13, beside the
// solid-fill flag.
std::uint64_t ColourCommand::solidFillEntries(int foreground, int background) const
{
    return kSolidFill | std::uint64_t(foreground) << 2 | std::uint64_t(background) << 8;
}

std::uint64_t ColourCommand::noFill() const { return kNoFill; }

// Searches the palette once per distinct colour until the cache is cleared.
int ColourCommand::entryFor(Workbook &book, QRgb colour)
{
    auto it = cache_->entries.find(colour);
    if (it == cache_->entries.end())
        it = cache_->entries.emplace(colour, book.nearestPaletteEntry(colour)).first;
    return it->second;
}

// Changing one slot can change which entry is nearest to any colour, so every memoised entry is
// dropped.
void ColourCommand::setSlot(Workbook &book, int slot, QRgb colour)
{
    book.setPaletteColour(slot, colour);
    cache_->entries.clear(); // the nearest entries may have changed
}

std::uint64_t ColourCommand::solidFill(Workbook &book, QRgb colour)
{
    // The order of the engine's WriteFill: the fill colour's entry, then black's.
    const int fg = entryFor(book, colour);
    // The fill background is always the entry nearest black.
    return solidFillEntries(fg, entryFor(book, kBlack));
}

// The entry is not written directly. Its colour is looked up again, so the result is whichever
// entry the nearest search picks for that colour.
std::uint64_t ColourCommand::solidFillEntry(Workbook &book, int entry) { return solidFill(book, book.paletteColour(entry)); }

// Any colour whose RGB bits are zero becomes entry 0. Every other colour becomes its nearest
// palette entry.
std::uint64_t ColourCommand::fontColour(Workbook &book, QRgb colour)
{
    return fontColourChange((colour & 0xFFFFFF) == 0 ? 0 : entryFor(book, colour));
}

std::uint64_t ColourCommand::fontColourEntry(Workbook &book, int entry) { return fontColour(book, book.paletteColour(entry)); }

std::uint64_t ColourCommand::templateFont() const { return kFontTemplate; }

// Until this is called, write ignores the template-font bit.
void ColourCommand::setTemplateFont(const Font &font) { font_ = std::make_unique<Font>(font); }

// Row and column are one-based. A given old style and change always give the same new style, so
// each distinct pair is interned once and later cells reuse it. The cell is rewritten only when
// its style id actually changes.
void ColourCommand::write(Workbook &book, int row, int col, std::uint64_t change)
{
    const int s = sheet();
    const std::uint16_t old = book.styleId(s, row - 1, col - 1);
    const std::uint64_t key = std::uint64_t(old) << 32 | change;
    auto it = cache_->styles.find(key);
    if (it == cache_->styles.end()) {
        engine::CellStyle style = book.styles().style(old);
        // If a change carries both fill flags, the solid fill wins. Fill pattern 1 is the solid
        // one.
        if (change & kSolidFill) {
            style.fillPattern = 1;
            style.fillFg = int(change >> 2 & 63);
            style.fillBg = int(change >> 8 & 63);
        } else if (change & kNoFill) {
            style.fillPattern = style.fillFg = style.fillBg = 0;
        }
        // An empty template name keeps the cell's font name, while size and every attribute are
        // always replaced.
        if ((change & kFontTemplate) && font_) {
            if (!font_->name.isEmpty())
                style.fontName = font_->name;
            style.fontTwips = font_->twips;
            style.bold = font_->bold;
            style.italic = font_->italic;
            style.underline = font_->underline;
            style.strikeout = font_->strikeout;
            style.outline = font_->outline;
            style.shadow = font_->shadow;
        }
        if (change & kFontColour)
            style.fontColour = int(change >> 15 & 63);
        it = cache_->styles.emplace(key, book.styles().intern(style)).first;
    }
    if (it->second != old)
        book.setStyleId(s, row - 1, col - 1, it->second);
}

// ---- colour scales -------------------------------------------------------------

const ScaleInfo &scaleInfo(ScaleKind kind)
{
    // Indexed by ScaleKind in enum order. Each entry gives the command caption, a second name, the
    // base colour and four flags, which the constructor, colourFor and paint read by field name.
    static const ScaleInfo table[kScaleKinds] = {
        {"Limited Gray Scale - Multi Colour Palette", "Limited Gray Scale", qRgb(128, 128, 128), false, true, false, false},
        {"Full Gray Scale - Multi Colour Palette", "Full Gray Scale", qRgb(255, 251, 240), false, true, false, false},
        {"Blue Scale - Multi Colour Palette", "Single Blue Scale", qRgb(0, 128, 128), false, true, false, false},
        {"Green Scale - Single Colour Palette", "Single Green Scale", qRgb(0, 128, 0), false, false, true, false},
        {"Sun Flower Scale - Single Colour Palette", "Single Sun Scale", qRgb(128, 128, 0), false, false, true, false},
        {"Chocolate Scale - Single Colour Palette", "Single Chocolate Scale", qRgb(166, 202, 240), false, false, true, false},
        {"Funky Purple Scale - Single Colour Palette", "Single Purple Scale", qRgb(192, 220, 192), false, false, true, false},
        {"50% Average Split - Red / Blue", "50% Average Split", qRgb(0, 128, 128), true, false, true, false},
        {"50% Average Split - Red / Green", "50% Average Split", qRgb(0, 128, 0), true, false, true, false},
        {"Custom % Split - Red / Blue", "Custom Value Split", qRgb(0, 128, 128), true, false, true, false},
        {"Custom % Split - Red / Green", "Custom Value Split", qRgb(0, 128, 0), true, false, true, false},
        {"0 Value Split - Red / Blue", "Zero Value Split", qRgb(0, 128, 128), true, true, true, true},
        {"0 Value Split - Red / Green", "Zero Value Split", qRgb(0, 128, 0), true, true, true, true},
    };
    // A kind outside the enum clamps to the first or last entry.
    return table[std::clamp(int(kind), 0, kScaleKinds - 1)];
}

ColourScaleCommand::ColourScaleCommand(std::vector<QRect> region, const Palette &saved, ScaleKind kind,
                                       bool lowIntensity, int customSplit)
    : ColourCommand(QString::fromLatin1(scaleInfo(kind).caption), std::move(region),
                    scaleInfo(kind).firstRangeOnly ? Ranges::First : Ranges::Each, saved,
                    scaleInfo(kind).restoresPalette),
      kind_(kind), lowIntensity_(lowIntensity), customSplit_(customSplit)
{
}

// Multipliers are in hundredths and negative. Example: an unsplit scale with base grey 128 at
// grade 40 gives 128 × -40 = -5120, then -5119 / 100 = -51, which wraps to 205. In split scales,
// grades below p scale the base colour, grades above p scale dark red (128, 0, 0), and a grade
// equal to p gives white.
QRgb ColourScaleCommand::colourFor(ScaleKind kind, int grade, long long p, bool lowIntensity)
{
    const ScaleInfo &info = scaleInfo(kind);
    if (!info.split)
        return colour::scaledColour(info.base, -grade, lowIntensity); // m = -g / 100
    // The split point may lie far outside 0..100; the multiplier stays a whole number of hundredths.
    p = std::clamp<long long>(p, -1'000'000, 1'000'000);
    if (grade < p)
        return colour::scaledColour(info.base, int(grade - p), lowIntensity); // m = (p - g) / -100
    if (grade > p)
        return colour::scaledColour(qRgb(128, 0, 0), int(p - grade), lowIntensity); // m = (p - g) / 100
    return colour::scaledColour(qRgb(255, 255, 255), 100, lowIntensity);          // m = 1
}

// The split point p is 50 by default, the stored value for custom splits, and the place of zero
// for zero splits. Example: with min -50 and max 150, zero sits at 25 per cent, so p = 25. With
// min above 0, p = 0 and every grade lies above the split.
void ColourScaleCommand::paint(engine::GridBook &book, const Values &values)
{
    const ScaleInfo &info = scaleInfo(kind_);
    const RangeStats &stats = values.stats;
    long long p = 50;
    if (kind_ == ScaleKind::CustomSplitRedBlue || kind_ == ScaleKind::CustomSplitRedGreen)
        p = customSplit_;
    else if (kind_ == ScaleKind::ZeroSplitRedBlue || kind_ == ScaleKind::ZeroSplitRedGreen)
        p = stats.min > 0 ? 0 : colour::truncRound2(stats.place(0)); // the place of zero, not bounded
    Workbook &wb = book.book();
    const QRect &cells = values.cells;
    for (int r = cells.top(); r <= cells.bottom(); ++r)
        for (int c = cells.left(); c <= cells.right(); ++c) {
            // Every written cell is graded and filled, whatever its kind.
            const int g = colour::gradeOf(stats.place(values.at(r, c)));
            const QRgb rgb = colourFor(kind_, g, p, lowIntensity_);
            // For these scales the grade's palette slot, 28..56, is first set to the exact colour,
            // so solidFill's nearest search sees it with a fresh cache.
            if (info.writesSlot)
                setSlot(wb, colour::slotOf(g), rgb);
            write(wb, r, c, solidFill(wb, rgb));
        }
}

// ---- highlight rules -----------------------------------------------------------

QString HighlightCommand::caption(HighlightRule rule)
{
    switch (rule) {
    // These captions double as the command names given to the base constructor.
    case HighlightRule::HighLowAverage: return QStringLiteral("High, Low, and Average Values");
    case HighlightRule::CustomPercent: return QStringLiteral("Custom % Value...");
    case HighlightRule::Between: return QStringLiteral("Values Between...   X <  > Y");
    case HighlightRule::EqualTo: return QStringLiteral("Values Equal To...   =  X");
    case HighlightRule::LessThan: return QStringLiteral("Values Less Than...   <  X");
    case HighlightRule::GreaterThan: return QStringLiteral("Values Greater Than...   >  X");
    }
    return {};
}

// Each range is painted on its own statistics, and the saved palette is always written back first.
HighlightCommand::HighlightCommand(std::vector<QRect> region, const Palette &saved, HighlightRule rule, double a,
                                   double b)
    : ColourCommand(caption(rule), std::move(region), Ranges::Each, saved, true), rule_(rule), a_(a), b_(b)
{
}

void HighlightCommand::paint(engine::GridBook &book, const Values &values)
{
    Workbook &wb = book.book();
    const RangeStats &stats = values.stats;
    const QRect &cells = values.cells;
    // The average is truncated toward zero and compared with truncated values. Example: cells 10,
    // 20 and 30 average 20, so 20 gets grey, 30 entry 22 and 10 cyan.
    const double average = std::trunc(stats.average());
    for (int r = cells.top(); r <= cells.bottom(); ++r)
        for (int c = cells.left(); c <= cells.right(); ++c) {
            const double v = values.at(r, c);
            if (rule_ == HighlightRule::HighLowAverage) {
                // Every cell is tested, empty ones as 0; of the tests that hold, the last wins.
                if (std::trunc(v) == average)
                    write(wb, r, c, solidFill(wb, qRgb(192, 192, 192)));
                else if (v == stats.max)
                    write(wb, r, c, solidFillEntry(wb, 22));
                else if (v == stats.min)
                    write(wb, r, c, solidFill(wb, qRgb(0, 255, 255)));
                continue;
            }
            // The remaining rules test only cells holding numbers. Text, logical, error and empty
            // cells are left alone.
            if (values.kindAt(r, c) != 1)
                continue;
            switch (rule_) {
            case HighlightRule::HighLowAverage: break;
            case HighlightRule::CustomPercent:
                // a_ is truncated by the cast and the place rounded half to even. Example: min 0,
                // max 200, value 25 is at 12.5 per cent, which rounds to 12 and matches a_ = 12.
                if (colour::roundHalfEven(stats.place(v)) == (long long)a_)
                    write(wb, r, c, solidFill(wb, qRgb(0, 255, 0)));
                break;
            case HighlightRule::Between:
                // Both ends are inclusive. When a_ exceeds b_, no value matches.
                if (a_ <= v && v <= b_)
                    write(wb, r, c, solidFillEntry(wb, 22) | fontColour(wb, qRgb(128, 0, 0)));
                break;
            case HighlightRule::EqualTo:
                if (v == a_)
                    write(wb, r, c, solidFill(wb, qRgb(0, 255, 0)) | fontColour(wb, qRgb(0, 128, 0)));
                break;
            case HighlightRule::LessThan:
                if (v < a_)
                    write(wb, r, c, solidFillEntry(wb, 37) | fontColourEntry(wb, 23));
                break;
            case HighlightRule::GreaterThan:
                if (v > a_)
                    write(wb, r, c, solidFillEntry(wb, 22) | fontColour(wb, qRgb(128, 0, 0)));
                break;
            }
        }
}

// ---- unique and duplicate values -----------------------------------------------

RepeatedValuesCommand::RepeatedValuesCommand(std::vector<QRect> region, const Palette &saved, Mark mark)
    : ColourCommand(mark == Mark::Unique ? QStringLiteral("Highlight Unique Values")
                                         : QStringLiteral("Highlight Duplicate Value"),
                    std::move(region), Ranges::First, saved, false),
      mark_(mark)
{
}

// The first cell of the first rectangle decides the kind compared. It must be a number or a text,
// and its kind magnitude uses the same codes as valueOf.
CommandResult RepeatedValuesCommand::check(const engine::GridBook &book) const
{
    const CommandResult base = ColourCommand::check(book);
    if (!base.ok())
        return base;
    const QRect first = region().front();
    const int kind = std::abs(book.CellKindAt(first.top(), first.left()));
    if (kind != 1 && kind != 2)
        return CommandResult::refused(Refusal::InvalidEntry, first.top(), first.left(),
                                      QStringLiteral("The first selected cell holds neither a number nor text."));
    return CommandResult::done();
}

void RepeatedValuesCommand::paint(engine::GridBook &book, const Values &values)
{
    Workbook &wb = book.book();
    const QRect &cells = values.cells;
    const int s = sheet();
    // Only cells of the first cell's kind are marked, either numbers or texts.
    const bool numeric = values.kindAt(cells.top(), cells.left()) == 1;
    // Every cell of the range counts, the unwritten empty ones too (as 0, or as no text).
    const long long unseen = values.stats.cells - qint64(cells.width()) * cells.height();
    auto marks = [&](long long count) { return mark_ == Mark::Unique ? count == 1 : count > 1; };
    // Built once, so the palette lookups happen before any cell is written.
    const std::uint64_t marking = numeric ? solidFillEntry(wb, 37) | fontColourEntry(wb, 50)
                                          : solidFillEntry(wb, 38) | fontColourEntry(wb, 18);
    auto mark = [&](int r, int c) { write(wb, r, c, marking); };
    if (numeric) {
        // Every written cell's number enters the count whatever its kind, so empty and text cells
        // add to 0 and logicals add their number. NaN is skipped because it never equals itself.
        std::unordered_map<double, long long> counts;
        counts.reserve(values.number.size());
        for (double v : values.number)
            if (v == v)
                ++counts[v == 0 ? 0.0 : v]; // -0 and 0 are one value
        if (unseen > 0)
            counts[0.0] += unseen;
        // Column by column, as the cells are compared.
        for (int c = cells.left(); c <= cells.right(); ++c)
            for (int r = cells.top(); r <= cells.bottom(); ++r) {
                const double v = values.at(r, c);
                if (values.kindAt(r, c) == 1 && v == v && marks(counts[v == 0 ? 0.0 : v]))
                    mark(r, c);
            }
        return;
    }
    // Texts as shown, case and all; a cell that shows nothing compares as the empty text.
    std::vector<QString> texts(values.number.size());
    QHash<QString, long long> counts;
    for (int r = cells.top(); r <= cells.bottom(); ++r)
        for (int c = cells.left(); c <= cells.right(); ++c) {
            const std::size_t i = values.index(r, c);
            if (values.kind[i] != 0 || wb.isFormula(s, r - 1, c - 1))
                texts[i] = wb.displayText(s, r - 1, c - 1);
            ++counts[texts[i]];
        }
    if (unseen > 0)
        counts[QString()] += unseen;
    for (int c = cells.left(); c <= cells.right(); ++c)
        for (int r = cells.top(); r <= cells.bottom(); ++r)
            if (values.kindAt(r, c) == 2 && marks(counts.value(texts[values.index(r, c)])))
                mark(r, c);
}

// ---- stripes ---------------------------------------------------------------------

namespace {
// Scheme names indexed by scheme number, in menu order.
const char *const kSchemeNames[kStripeSchemes] = {"Grassy Green", "Fancy Plum", "Funky Purple", "Sun Flower", "Modern Gray",
                                                  "Baby Blue", "Light Green", "Sea Blue", "Light Sun"};

// Palette entries of each scheme, in menu order.
struct RowStripes { int fillA, fillOther, fontA, fontOther; };
// fillA and fontA go to rows at an even distance from the range's top row, starting with the top
// row itself. The other rows take fillOther and fontOther.
const RowStripes kRowStripes[kStripeSchemes] = {
    {42, 20, 50, 50}, {46, 38, 53, 18}, {39, 24, 55, 55}, {44, 19, 52, 52}, {48, 40, 56, 56},
    {33, 34, 49, 49}, {20, 35, 10, 10}, {23, 37, 37, 11}, {6, 19, 44, 44},
};
struct WhiteStripes { int fillA, font; };
// A font entry of kNoFont leaves both the font colour and the template font untouched.
constexpr int kNoFont = 0; // the menu's "Light Green" leaves the font alone
const WhiteStripes kWhiteStripes[kStripeSchemes] = {
    {20, 50}, {38, 18}, {24, 47}, {19, 44}, {40, 16}, {34, 23}, {35, kNoFont}, {37, 23}, {27, 44},
};
// Scheme 6 is Light Green. From the sidebar it takes font entry 43 instead of leaving the font
// alone.
constexpr int kLightGreen = 6, kLightGreenSidebarFont = 43;
// The top row of a table takes the head colours and every other row the body colours. In both,
// columns at an even distance from the left edge take the A colours, and the other body columns
// are filled white.
struct TableStripes { int headFillA, headFontA, headFillOther, headFontOther, bodyFillA, bodyFontA, bodyFontOther; };
const TableStripes kTableStripes[kStripeSchemes] = {
    {50, 20, 20, 50, 20, 50, 50}, {54, 38, 38, 18, 38, 18, 18}, {47, 24, 24, 55, 24, 55, 47},
    {44, 19, 19, 44, 19, 44, 44}, {16, 40, 40, 56, 40, 16, 16}, {23, 34, 34, 49, 34, 49, 49},
    {50, 35, 35, 10, 35, 10, 10}, {23, 37, 37, 23, 37, 23, 23}, {44, 27, 6, 44, 6, 44, 44},
};
// Palette entry used for the white stripes.
constexpr int kWhite = 2;
} // namespace

// Returns an empty name for a scheme outside 0..8.
QString stripeSchemeName(int scheme)
{
    return scheme >= 0 && scheme < kStripeSchemes ? QString::fromLatin1(kSchemeNames[scheme]) : QString();
}

// Out-of-range schemes are clamped, so the scheme tables are always indexed within bounds.
StripeCommand::StripeCommand(std::vector<QRect> region, const Palette &saved, StripeStyle style, int scheme,
                             bool fromSidebar)
    : ColourCommand(style == StripeStyle::Rows            ? QStringLiteral("Colour Stripes")
                    : style == StripeStyle::RowsWithWhite ? QStringLiteral("Colour and White Stripes")
                                                          : QStringLiteral("Table Stripes"),
                    std::move(region), Ranges::First, saved, true),
      style_(style), scheme_(std::clamp(scheme, 0, kStripeSchemes - 1)), fromSidebar_(fromSidebar)
{
}

// The base restores the palette first. The active cell's font is then read once, before any cell
// is restyled, so every striped cell gets the same template.
void StripeCommand::preProcessing(engine::GridBook &book)
{
    ColourCommand::preProcessing(book);
    // Every cell takes the font of the active cell, read once.
    const engine::CellFont active = book.ReadCellFont();
    Font font;
    font.name = active.name;
    font.twips = active.sizeTwips;
    font.bold = active.bold;
    font.italic = active.italic;
    font.underline = active.underline;
    font.strikeout = active.strikeout;
    font.outline = active.outline;
    font.shadow = active.shadow;
    setTemplateFont(font);
}

// Stripe parity counts from the range's top and left edges, not the written cells'.
void StripeCommand::paint(engine::GridBook &book, const Values &values)
{
    Workbook &wb = book.book();
    const QRect &cells = values.cells;
    const QRect &range = values.range;
    for (int r = cells.top(); r <= cells.bottom(); ++r)
        for (int c = cells.left(); c <= cells.right(); ++c) {
            const bool rowA = (r - range.top()) % 2 == 0, colA = (c - range.left()) % 2 == 0;
            int fillWith = kWhite, fontWith = kNoFont;
            switch (style_) {
            case StripeStyle::Rows: {
                const RowStripes &s = kRowStripes[scheme_];
                fillWith = rowA ? s.fillA : s.fillOther;
                fontWith = rowA ? s.fontA : s.fontOther;
                break;
            }
            case StripeStyle::RowsWithWhite: {
                const WhiteStripes &s = kWhiteStripes[scheme_];
                fillWith = rowA ? s.fillA : kWhite;
                fontWith = scheme_ == kLightGreen && fromSidebar_ ? kLightGreenSidebarFont : s.font;
                break;
            }
            case StripeStyle::Table: {
                const TableStripes &s = kTableStripes[scheme_];
                if (r == range.top()) {
                    fillWith = colA ? s.headFillA : s.headFillOther;
                    fontWith = colA ? s.headFontA : s.headFontOther;
                } else {
                    fillWith = colA ? s.bodyFillA : kWhite;
                    fontWith = colA ? s.bodyFontA : s.bodyFontOther;
                }
                break;
            }
            }
            // Every cell gets a solid fill. Font colour and the template font are added together,
            // and only when the scheme names a font.
            std::uint64_t change = solidFillEntry(wb, fillWith);
            if (fontWith != kNoFont)
                change |= templateFont() | fontColourEntry(wb, fontWith);
            write(wb, r, c, change);
        }
}

// ---- clearing and the palette ----------------------------------------------------

ClearColoursCommand::ClearColoursCommand(std::vector<QRect> region, const Palette &saved)
    : ColourCommand(QStringLiteral("Clear Conditional Formatting"), std::move(region), Ranges::First, saved, true)
{
}

// Black text becomes font entry 0, and the fill is removed by zeroing its pattern and both
// entries.
void ClearColoursCommand::paint(engine::GridBook &book, const Values &values)
{
    Workbook &wb = book.book();
    const QRect &cells = values.cells;
    for (int r = cells.top(); r <= cells.bottom(); ++r)
        for (int c = cells.left(); c <= cells.right(); ++c) {
            write(wb, r, c, fontColour(wb, kBlack) | noFill());
        }
}

// Its region is empty and it restores the palette, so what it changes comes from preProcessing
// writing the saved palette back.
RestorePaletteCommand::RestorePaletteCommand(const Palette &saved)
    : ColourCommand(QStringLiteral("Restore Colour Palette"), {}, Ranges::Each, saved, true)
{
}

} // namespace orvane::spreadsheet
