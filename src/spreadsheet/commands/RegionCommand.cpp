/*
 * Runs the common sequence of every cell command and supplies the approval tests it uses. execute
 * fixes the current sheet, then asks the subclass which cells it will write. It approves those
 * cells in order: range count, protection, array formulas, then the subclass's check. It snapshots
 * them for undo, and only then calls preProcessing, process for each range, and postProcessing.
 * Large non-structural writes switch automatic recalculation off for the run and recalculate once
 * at the end. refusalText and CommandResult::refused turn a refusal into the message that is
 * shown.
 */
#include "RegionCommand.h"

#include "GridBook.h"

namespace orvane::spreadsheet {

namespace {
// Extents above this many cells are batched. A 10×10 range (100 cells) is batched, while an 8×8
// range (64 cells) recalculates as it writes.
constexpr long long kBatchCells = 64;
}

QString refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return {};
    case Refusal::Protected: return QStringLiteral("The cell is protected. Unprotect the worksheet to change it.");
    case Refusal::PartOfArray: return QStringLiteral("You cannot change part of an array.");
    case Refusal::TooManyRanges:
        return QStringLiteral("A command can act on at most %1 selected ranges.").arg(RegionCommand::kMaxRanges);
    case Refusal::InvalidEntry: return QStringLiteral("The entry is not valid.");
    case Refusal::NothingToPaste: return QStringLiteral("There is nothing to paste.");
    case Refusal::OffTheSheet: return QStringLiteral("The cells do not fit on the sheet.");
    case Refusal::Unsuitable: return QStringLiteral("The command does not suit the selection.");
    }
    return {};
}

const QString RegionCommand::kNoSelection = QStringLiteral("Select the cells for this command first.");

CommandResult CommandResult::refused(Refusal why, int row, int col, const QString &message)
{
    CommandResult r;
    r.refusal = why;
    // A caller's message, such as the engine's or the command's own, takes precedence over the
    // standard text.
    r.message = message.isEmpty() ? refusalText(why) : message;
    r.row = row;
    r.col = col;
    return r;
}

RegionCommand::RegionCommand(QString name, std::vector<QRect> region, Ranges ranges)
    : name_(std::move(name)), region_(std::move(region))
{
    // Normalising makes top ≤ bottom and left ≤ right even when the selection was dragged up or
    // left. The area tests and extent sums rely on this.
    for (QRect &r : region_)
        r = r.normalized();
    if (ranges == Ranges::First && region_.size() > 1)
        region_.resize(1);
    // The constructor only records the excess. approve reports it as a refusal, so construction
    // never fails.
    tooManyRanges_ = int(region_.size()) > kMaxRanges;
}

RegionCommand::~RegionCommand() = default;

std::vector<SheetArea> RegionCommand::writeExtent(const engine::GridBook &) const
{
    std::vector<SheetArea> out;
    for (const QRect &r : region_)
        out.push_back({sheet_, r});
    return out;
}

std::unique_ptr<Snapshot> RegionCommand::takeSnapshot(const engine::GridBook &book) const
{
    if (structural())
        return BookSnapshot::take(book);
    return CellSnapshot::take(book.book(), extent_, changesPalette());
}

CommandResult RegionCommand::check(const engine::GridBook &) const { return CommandResult::done(); }
void RegionCommand::preProcessing(engine::GridBook &) {}
void RegionCommand::postProcessing(engine::GridBook &) {}

bool areaLocked(const engine::GridBook &book, const SheetArea &area)
{
    // Without protection enabled, and for a sheet index out of range, nothing counts as locked.
    if (!book.view().EnableProtection)
        return false;
    const engine::Workbook &wb = book.book();
    if (area.sheet < 0 || area.sheet >= wb.sheetCount())
        return false;
    const QRect &r = area.cells;
    // Cells without a record carry the default format.
    long long records = 0;
    bool locked = false;
    // forEach takes zero-based bounds and visits only cells that have records. Counting the
    // records shows whether some cells have none. Those cells use style 0. In a 3×3 area with 5
    // records, 4 cells are tested through style 0.
    wb.sheet(area.sheet).cells.forEach(r.top() - 1, r.left() - 1, r.bottom() - 1, r.right() - 1,
                                       [&](int, int, const engine::CellRecord &rec) {
                                           ++records;
                                           locked |= wb.styles().style(rec.style).locked;
                                       });
    return locked || (records < (long long)r.width() * r.height() && wb.styles().style(0).locked);
}

bool splitsArrayFormula(const engine::GridBook &book, const std::vector<SheetArea> &areas)
{
    const engine::Workbook &wb = book.book();
    // A block counts as covered only when a single area on its sheet contains it whole. Areas are
    // one-based and blocks zero-based, hence the -1.
    auto covered = [&](const engine::RangeRef &block) {
        for (const SheetArea &a : areas)
            if (a.sheet == block.sheet && a.cells.top() - 1 <= block.r1 && a.cells.bottom() - 1 >= block.r2
                && a.cells.left() - 1 <= block.c1 && a.cells.right() - 1 >= block.c2)
                return true;
        return false;
    };
    for (const SheetArea &a : areas) {
        if (a.sheet < 0 || a.sheet >= wb.sheetCount())
            continue;
        bool split = false;
        wb.sheet(a.sheet).cells.forEach(a.cells.top() - 1, a.cells.left() - 1, a.cells.bottom() - 1,
                                        a.cells.right() - 1, [&](int r, int c, const engine::CellRecord &rec) {
                                            engine::RangeRef block;
                                            // Only formula cells can belong to an array. Once a
                                            // split is found, the rest of the area is not tested.
                                            if (!split && rec.kind == engine::StoredKind::Formula
                                                && wb.arrayFormulaBlock(a.sheet, r, c, block) && !covered(block))
                                                split = true;
                                        });
        if (split)
            return true;
    }
    return false;
}

CommandResult RegionCommand::approve(const engine::GridBook &book) const
{
    const int row = book.Row(), col = book.Col();
    if (tooManyRanges_)
        return CommandResult::refused(Refusal::TooManyRanges, row, col);
    // Tests run in this order, and the first failure is returned. Every refusal names the active
    // cell.
    for (const SheetArea &a : extent_)
        if (areaLocked(book, a))
            return CommandResult::refused(Refusal::Protected, row, col);
    if (splitsArrayFormula(book, extent_))
        return CommandResult::refused(Refusal::PartOfArray, row, col);
    return check(book);
}

CommandResult RegionCommand::execute(engine::GridBook &book)
{
    // Sheet() is one-based. This must be set before writeExtent, which uses sheet().
    sheet_ = book.Sheet() - 1;
    if (region_.empty() && needsCells())
        return CommandResult::refused(Refusal::Unsuitable, book.Row(), book.Col(), kNoSelection);
    extent_ = writeExtent(book);
    const CommandResult approved = approve(book);
    if (!approved.ok())
        return approved;
    // The snapshot is taken before the first write, so no command can forget it.
    undo_ = takeSnapshot(book);
    engine::Workbook &wb = book.book();
    // A few cells recalculate what depends on them as they are written; many
    // cells are written first and the workbook recalculated once. The
    // engine's structural operations (moving lines, cells and sheets)
    // recalculate once themselves.
    long long cells = 0;
    for (const SheetArea &a : extent_)
        cells += (long long)a.cells.width() * a.cells.height();
    // The earlier setting is kept so that a workbook on manual calculation stays manual and is not
    // recalculated afterwards.
    const bool wasAuto = wb.autoCalc(), batch = !structural() && cells > kBatchCells;
    if (batch)
        wb.setAutoCalc(false);
    preProcessing(book);
    for (const QRect &range : region_)
        process(book, range);
    postProcessing(book);
    if (batch) {
        wb.setAutoCalc(wasAuto);
        if (wasAuto)
            wb.recalcAll();
    }
    // Every successful run marks the workbook modified and signals it, including runs with an
    // empty extent.
    wb.setModified(true);
    emit book.OnModified();
    return CommandResult::done();
}

} // namespace orvane::spreadsheet
