/*
 * Builds and writes a one-cell formula for the quick-function buttons. The constructor keeps the
 * function, the normalized selection and the active cell. target() picks the cell to write, and
 * formula() builds the formula text from the current book. check() refuses a target off the sheet,
 * an empty formula or one that does not parse. process() writes the formula at the target, and
 * postProcessing() moves the selection to it for the four range functions.
 */
#include "QuickFunctions.h"

#include "FormulaParser.h"
#include "GridBook.h"

namespace orvane::spreadsheet {

// Only the selection is normalized; the active point is kept exactly as given.
QuickFunctionCommand::QuickFunctionCommand(QuickFunction function, const QRect &selection, QPoint active)
    : RegionCommand(caption(function), {selection}, Ranges::First), function_(function),
      selection_(selection.normalized()), active_(active)
{
}

QString QuickFunctionCommand::caption(QuickFunction function)
{
    switch (function) {
    case QuickFunction::Max: return QStringLiteral("MAX - Find maximum value in selected range");
    case QuickFunction::Min: return QStringLiteral("MIN - Find minimum value in selected range");
    case QuickFunction::Average: return QStringLiteral("AVERAGE - Find average value of selected range");
    case QuickFunction::Count: return QStringLiteral("COUNT - Returns the number of values in selected range");
    case QuickFunction::Pi: return QStringLiteral("PI - Returns the value of pi ");
    case QuickFunction::Sqrt: return QStringLiteral("SQRT - Find the square root of selected value");
    }
    return {};
}

QString QuickFunctionCommand::failureText(QuickFunction function)
{
    switch (function) {
    case QuickFunction::Max:
    case QuickFunction::Min: return QStringLiteral("Select Cells for Summation First.");
    case QuickFunction::Average:
    case QuickFunction::Count: return QStringLiteral("Select Cells First.");
    case QuickFunction::Pi:
    case QuickFunction::Sqrt: return QStringLiteral("Select a single Cell only.");
    }
    return {};
}

// The range functions write one row below the selection, in its last column: a selection of
// columns 2 to 4 and rows 2 to 5 targets column 4, row 6. A selection ending on the sheet's last
// row gives a row past kMaxRows, which check() refuses.
QPoint QuickFunctionCommand::target() const
{
    switch (function_) {
    case QuickFunction::Pi:
    case QuickFunction::Sqrt: return active_;
    default: return QPoint(selection_.right(), selection_.bottom() + 1);
    }
}

QString QuickFunctionCommand::formula(const engine::GridBook &book) const
{
    const QRect &s = selection_;
    switch (function_) {
    case QuickFunction::Max:
    case QuickFunction::Min:
    case QuickFunction::Average:
    case QuickFunction::Count: {
        // Indexed by the enum's value, so this order must stay Max, Min, Average, Count, as the
        // enum declares them.
        static const char *names[] = {"MAX(", "MIN(", "AVERAGE(", "COUNT("};
        return QLatin1String(names[int(function_)]) + book.CellRefText(s.top(), s.left()) + u':'
               + book.CellRefText(s.bottom(), s.right()) + u')';
    }
    case QuickFunction::Pi: return QStringLiteral("PI()");
    case QuickFunction::Sqrt: {
        // The cell's shown text, not its reference, goes inside SQRT(). An empty cell gives an
        // empty formula, which check() refuses.
        const QString shown = book.CellTextAt(active_.y(), active_.x());
        return shown.isEmpty() ? QString() : QStringLiteral("SQRT(") + shown + u')';
    }
    }
    return {};
}

std::vector<SheetArea> QuickFunctionCommand::writeExtent(const engine::GridBook &) const
{
    const QPoint t = target();
    return {{sheet(), QRect(t, t)}};
}

CommandResult QuickFunctionCommand::check(const engine::GridBook &book) const
{
    const QPoint t = target();
    const QString f = formula(book);
    const auto refused = [&] {
        return CommandResult::refused(Refusal::Unsuitable, book.Row(), book.Col(), failureText(function_));
    };
    // The target is one-based. A row past kMaxRows or an empty formula is refused with the
    // function's own failure text.
    if (t.y() < 1 || t.y() > engine::kMaxRows || t.x() < 1 || t.x() > engine::kMaxCols || f.isEmpty())
        return refused();
    // The formula must compile before anything is written.
    if (!engine::parseFormula(f, book.book().syntaxFor(sheet())).ok)
        return refused();
    return CommandResult::done();
}

void QuickFunctionCommand::process(engine::GridBook &book, const QRect &)
{
    const QPoint t = target();
    // The target is one-based, while the workbook takes zero-based row and column.
    book.book().setFormula(sheet(), t.y() - 1, t.x() - 1, formula(book));
}

void QuickFunctionCommand::postProcessing(engine::GridBook &book)
{
    // PI and SQRT write into the active cell, which is already selected, so only the range
    // functions move the selection.
    if (function_ != QuickFunction::Pi && function_ != QuickFunction::Sqrt) {
        const QPoint t = target();
        book.SelectRange(t.y(), t.x(), t.y(), t.x());
    }
}

} // namespace orvane::spreadsheet
