/*
 * Describes the limits a text-file read works within and turns the losses counted during a read
 * into messages for the user. engineLimits takes the row and column limits from the engine's
 * constants. ReadLosses::any tells whether there is anything to report, and messages writes one
 * sentence for each kind of loss.
 */
#include "TextFileOutcome.h"

#include "SheetCells.h"

#include <QLocale>

namespace orvane::sheetfiles {

TextFileLimits engineLimits()
{
    // Only the row and column limits are set here; maxCellChars keeps the value the struct gives
    // it.
    TextFileLimits l;
    l.maxRows = engine::kMaxRows;
    l.maxColumns = engine::kMaxCols;
    return l;
}

bool ReadLosses::any() const
{
    // Each counter is zero when nothing of that kind was lost, so any non-zero field makes this
    // true.
    return rowsPastLastRow || fieldsPastLastColumn || textsCut || unclosedQuoteLine || linesNotUnderstood;
}

QStringList ReadLosses::messages(const TextFileLimits &limits) const
{
    // Numbers use English group separators, so 12345 prints as "12,345" whatever the system locale
    // is.
    const QLocale en(QLocale::English);
    auto n = [&](qint64 v) { return en.toString(v); };
    // Sentences come in a fixed order and only for the non-zero counters, so a read with no losses
    // gives an empty list.
    QStringList out;
    if (rowsPastLastRow)
        out << QStringLiteral("The file goes on past row %1, the last row of a sheet: %2 more %3 not opened.")
                   .arg(n(limits.maxRows), n(rowsPastLastRow),
                        rowsPastLastRow == 1 ? QStringLiteral("line was") : QStringLiteral("lines were"));
    if (fieldsPastLastColumn)
        out << QStringLiteral("Some lines have more fields than a sheet has columns: %1 %2 after column %3 not opened.")
                   .arg(n(fieldsPastLastColumn),
                        fieldsPastLastColumn == 1 ? QStringLiteral("field was") : QStringLiteral("fields were"),
                        n(limits.maxColumns));
    if (textsCut)
        out << QStringLiteral("%1 %2 longer than %3 characters and %4 cut to that length.")
                   .arg(n(textsCut), textsCut == 1 ? QStringLiteral("text was") : QStringLiteral("texts were"),
                        n(limits.maxCellChars), textsCut == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    // This field holds a line number, where 0 means every quoted field was closed.
    if (unclosedQuoteLine)
        out << QStringLiteral("The quoted field that starts on line %1 is never closed; from there on, quotes were "
                              "read as ordinary characters.")
                   .arg(n(unclosedQuoteLine));
    // The count comes together with firstLineNotUnderstood, the line number of the first such
    // line; each of "line names", "was" and "field was" follows the count for singular or plural.
    if (linesNotUnderstood)
        out << QStringLiteral("%1 %2 no cell and %3 skipped (the first is line %4).")
                   .arg(n(linesNotUnderstood),
                        linesNotUnderstood == 1 ? QStringLiteral("line names") : QStringLiteral("lines name"),
                        linesNotUnderstood == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                        n(firstLineNotUnderstood));
    return out;
}

} // namespace orvane::sheetfiles
