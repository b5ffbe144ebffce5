/*
 * Builds the Insert menu's one-cell commands and the entries they write. CellInsertCommand checks
 * that an "=" entry parses under the sheet's syntax, writes it and makes its cell active;
 * StampCommand writes a number and replaces only the number format of the cell's style. autoSum
 * and autoSub turn a range into a formula placed under its last column.
 */
#include "CellInserts.h"

#include "DateSerial.h"
#include "FormulaParser.h"
#include "GridBook.h"

namespace orvane::spreadsheet {

namespace {
// QPoint takes the column first, so (row 3, col 2) gives a rectangle with left 2, top 3, width and
// height 1.
QRect one(int row, int col) { return QRect(QPoint(col, row), QPoint(col, row)); }
} // namespace

CellInsertCommand::CellInsertCommand(QString name, int row, int col, QString entry)
    : RegionCommand(std::move(name), {one(row, col)}, Ranges::First), entry_(std::move(entry))
{
}

// Only entries starting with "=" are parsed, without the "="; a parse error refuses the command
// with the active cell's position and the parser's message.
CommandResult CellInsertCommand::check(const engine::GridBook &book) const
{
    if (entry_.startsWith(u'=')) {
        const engine::ParsedFormula parsed =
            engine::parseFormula(QStringView(entry_).mid(1), book.book().syntaxFor(sheet()));
        if (!parsed.ok)
            return CommandResult::refused(Refusal::InvalidEntry, book.Row(), book.Col(), parsed.error);
    }
    return CommandResult::done();
}

void CellInsertCommand::process(engine::GridBook &book, const QRect &range)
{
    // The region is one-based and the workbook zero-based, hence the minus ones.
    book.book().setEntry(sheet(), range.top() - 1, range.left() - 1, entry_);
}

void CellInsertCommand::postProcessing(engine::GridBook &book)
{
    book.PlaceActiveCell(region().front().top(), region().front().left());
}

StampCommand::StampCommand(QString name, int row, int col, double value, QString numberFormat)
    : RegionCommand(std::move(name), {one(row, col)}, Ranges::First), value_(value), format_(std::move(numberFormat))
{
}

void StampCommand::process(engine::GridBook &book, const QRect &range)
{
    engine::Workbook &wb = book.book();
    const int r = range.top() - 1, c = range.left() - 1;
    wb.setNumber(sheet(), r, c, value_);
    // The present style is copied and only its number format replaced, so font, fill and borders
    // stay.
    engine::CellStyle style = wb.cellStyle(sheet(), r, c);
    style.numberFormat = format_;
    wb.setCellStyle(sheet(), r, c, style);
}

namespace inserts {

std::optional<Placed> autoSum(const engine::GridBook &book, const QRect &range)
{
    // A range ending on the sheet's last row has no cell below it to hold the total.
    if (range.bottom() >= engine::kMaxRows)
        return std::nullopt;
    // For rows 2 to 5 and columns 2 to 3, the entry goes into row 6, column 3 and sums from the
    // reference of (2, 2) to that of (5, 3).
    return Placed{range.bottom() + 1, range.right(),
                  QStringLiteral("=SUM(%1:%2)")
                      .arg(book.CellRefText(range.top(), range.left(), false),
                           book.CellRefText(range.bottom(), range.right(), false))};
}

std::optional<Placed> autoSub(const engine::GridBook &book, const QRect &range)
{
    if (range.bottom() >= engine::kMaxRows)
        return std::nullopt;
    const QString first = book.CellRefText(range.top(), range.left(), false);
    // With more than one row the subtracted part starts one row below the first cell, else one
    // column to its right.
    const QString from = range.height() > 1 ? book.CellRefText(range.top() + 1, range.left(), false)
                                            : book.CellRefText(range.top(), range.left() + 1, false);
    const QString to = book.CellRefText(range.bottom(), range.right(), false);
    if (from.isEmpty())
        return std::nullopt; // one cell in the sheet's last column: nothing to subtract
    return Placed{range.bottom() + 1, range.right(), QStringLiteral("=%1-SUM(%2:%3)").arg(first, from, to)};
}

namespace {
QString &dateFormat()
{
    // Created once on first use and shared by the getter and the setter, so a format that is set
    // stays for later calls.
    static QString format = QStringLiteral("dd/mm/yyyy");
    return format;
}
} // namespace

QString shortDateFormat() { return dateFormat(); }
void setShortDateFormat(const QString &format) { dateFormat() = format; }

// Whole days counted from the engine's epoch date; a day before it gives a negative serial.
double dateSerial(const QDate &day) { return double(engine::epochDate().daysTo(day)); }

double timeFraction(const QTime &time)
{
    // For example, 6:30:15 is 23415 seconds, and 23415 / 86400 ≈ 0.2710.
    return double(time.hour() * 3600 + time.minute() * 60 + time.second()) / 86400.0;
}

} // namespace inserts

} // namespace orvane::spreadsheet
