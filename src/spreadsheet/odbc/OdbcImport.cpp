/*
 * Copies an ODBC query result into a sheet and builds the user messages for the outcome.
 * importQuery computes how many rows and columns fit from the target cell, then hands two
 * callbacks to OdbcSession::run. The header callback writes the column names and fixes the width.
 * The row callback writes each record below the names and stops on the sheet limit or on
 * cancellation. Automatic recalculation is switched off for the whole import and restored
 * afterwards.
 */
#include "OdbcImport.h"

#include "SheetCells.h"
#include "Workbook.h"

#include <QLocale>

namespace orvane::odbc {

QString ImportOutcome::notice() const
{
    QStringList parts;
    // Counts are formatted with English grouping, so 1048575 rows reads "1,048,575".
    if (cancelled) parts << QStringLiteral("The query was cancelled: %1 rows were placed.").arg(QLocale(QLocale::English).toString(rows));
    if (rowsCut)
        parts << QStringLiteral("The query returned more rows than the sheet holds: the first %1 rows were placed.").arg(QLocale(QLocale::English).toString(rows));
    if (columnsCut)
        parts << QStringLiteral("The query returned more columns than the sheet holds: the first %1 columns were placed.").arg(columns);
    return parts.join(u'\n');
}

QString queryFailedText(const Failure &failure)
{
    return QStringLiteral("The query failed:\n") + failure.message;
}

QString connectFailedText(const Failure &failure)
{
    // An unknown data source or a driver that cannot be loaded.
    if (failure.state == QLatin1String("IM002") || failure.state == QLatin1String("IM003"))
        return QStringLiteral("No ODBC Driver Found");
    return QStringLiteral("Could not connect to the data source:\n") + failure.message;
}

namespace {

// A text that the entry parser would take for something else is kept as
// typed text, so editing the cell later does not turn it into a formula or number.
bool needsQuote(const QString &text)
{
    // Quoting marks a value that starts with a formula or entry sign, or that would parse as a
    // number. A value that starts with a digit, a '.' or a '#' is quoted too. For example, " 42"
    // trims to a number and is quoted; "12abc" starts with a digit and is quoted; "#N/A" is
    // quoted.
    if (text.isEmpty()) return false;
    const QChar c = text.front();
    if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\'' || c == u'{') return true;
    bool number = false;
    text.trimmed().toDouble(&number);
    return number || c.isDigit() || c == u'.' || c == u'#';
}

} // namespace

ImportOutcome importQuery(OdbcSession &session, const QString &sql, engine::Workbook &book, int sheet, int firstRow,
                          int firstCol, const std::function<bool(long long)> &progress, int progressEvery)
{
    ImportOutcome out;
    // One row is reserved for the names. From firstRow 0 there is room for kMaxRows - 1 records.
    const int roomRows = engine::kMaxRows - firstRow - 1;  // records below the names row
    const int roomCols = engine::kMaxCols - firstCol;
    if (sheet < 0 || sheet >= book.sheetCount() || roomRows < 1 || roomCols < 1) {
        out.failure.message = QStringLiteral("The results do not fit on the sheet from that cell.");
        return out;
    }
    const bool wasAuto = book.autoCalc();
    // Without this, every cell written would trigger recalculation. After the import, the book is
    // recalculated once, and only if it was automatic before.
    book.setAutoCalc(false);
    int width = 0;
    auto header = [&](const OdbcSession::Columns &columns) {
        // Columns beyond the room are dropped from every record. width limits both the names and
        // the values written.
        width = std::min<int>(int(columns.names.size()), roomCols);
        out.columnsCut = columns.names.size() > roomCols;
        out.columns = width;
        for (int c = 0; c < width; ++c) book.setText(sheet, firstRow, firstCol + c, columns.names[c], needsQuote(columns.names[c]));
    };
    auto row = [&](const std::vector<QVariant> &values) {
        // rowsCut is set only when a record arrives after the room is full, so a result that fits
        // exactly is not marked as cut.
        if (out.rows >= roomRows) {
            out.rowsCut = true;
            return false;
        }
        const int r = firstRow + 1 + int(out.rows);
        for (int c = 0; c < width; ++c) {
            const QVariant &v = values[std::size_t(c)];
            // A NULL clears the target cell, so a value left from earlier does not stay next to
            // the new records.
            if (v.isNull()) book.clearContents(sheet, r, firstCol + c);
            else if (v.typeId() == QMetaType::Double) book.setNumber(sheet, r, firstCol + c, v.toDouble());
            else {
                const QString text = v.toString();
                book.setText(sheet, r, firstCol + c, text, needsQuote(text));
            }
        }
        ++out.rows;
        // Returning false stops the fetch. run still reports success, so a cancelled import has ok
        // set together with cancelled, and the rows placed so far remain.
        if (progress && out.rows % progressEvery == 0 && !progress(out.rows)) {
            out.cancelled = true;
            return false;
        }
        return true;
    };
    out.ok = session.run(sql, header, row, &out.failure);
    book.setAutoCalc(wasAuto);
    if (wasAuto) book.recalcAll();
    return out;
}

} // namespace orvane::odbc
