#pragma once
// Places a query's result into a sheet: the column names in the first row,
// then one row per record, every value written as a literal (a number as a
// number, anything else as text; a text beginning with "=" never becomes a
// formula). The sheet's limits are kept: rows or columns past them are left
// out and the outcome says so. Long imports report their progress and may
// be cancelled; what was placed until then stays.
#include "OdbcSession.h"

#include <functional>

namespace orvane::engine {
class Workbook;
}

namespace orvane::odbc {

struct ImportOutcome {
    bool ok = false;
    Failure failure;            // when not ok
    long long rows = 0;         // records placed (the names row not counted)
    int columns = 0;
    bool rowsCut = false, columnsCut = false, cancelled = false;
    // What to tell the user when something was left out; empty when all was placed.
    QString notice() const;
};

// `progress` is called every `progressEvery` records with the count so far;
// it returns false to cancel. Rows and columns are zero-based.
ImportOutcome importQuery(OdbcSession &session, const QString &sql, engine::Workbook &book, int sheet, int firstRow,
                          int firstCol, const std::function<bool(long long)> &progress = {}, int progressEvery = 2000);

QString queryFailedText(const Failure &failure);
QString connectFailedText(const Failure &failure);

} // namespace orvane::odbc
