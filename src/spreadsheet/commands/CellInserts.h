#pragma once
// What the Insert menu writes into one cell: Auto Sum and Auto Sub below
// the selection, a random number, and dates and times, static (a value
// with a date or time format) or dynamic (a formula).
#include "RegionCommand.h"

#include <QDateTime>
#include <optional>

namespace orvane::spreadsheet {

// Writes an entry into one cell and makes it the active cell.
class CellInsertCommand final : public RegionCommand {
public:
    CellInsertCommand(QString name, int row, int col, QString entry);

protected:
    CommandResult check(const engine::GridBook &book) const override;
    void process(engine::GridBook &book, const QRect &range) override;
    void postProcessing(engine::GridBook &book) override;

private:
    QString entry_;
};

// Writes a number with a number format into one cell (a date or time stamp).
class StampCommand final : public RegionCommand {
public:
    StampCommand(QString name, int row, int col, double value, QString numberFormat);

protected:
    void process(engine::GridBook &book, const QRect &range) override;

private:
    double value_;
    QString format_;
};

namespace inserts {
inline const QString kSelectForSum = QStringLiteral("Select Cells for Summation First.");
inline const QString kSelectForSub = QStringLiteral("Select Cells for Subtraction First.");
inline const QString kRandom = QStringLiteral("=RAND()*48+1");
inline const QString kDynamicDateDmy = QStringLiteral("=TEXT(Today(),\"MM/DD/YYYY\")");
inline const QString kDynamicDateIso = QStringLiteral("=TEXT(Today(),\"YYYY-MM-DD\")");
inline const QString kDynamicTime = QStringLiteral("=TEXT(NOW(),\"H:MM:S AM/PM\")");
inline const QString kTimeFormat = QStringLiteral("h:mm:ss AM/PM");

struct Placed {
    int row = 0, col = 0; // one-based
    QString entry;
};
// "Auto Sum": SUM of the range into the cell below its last column.
// Nothing when there is no cell below.
std::optional<Placed> autoSum(const engine::GridBook &book, const QRect &range);
// "Auto Sub": the range's first cell less the sum of the rest of its first
// column (or first row, for a range of one row), below its last column.
std::optional<Placed> autoSub(const engine::GridBook &book, const QRect &range);

// The short date format the static date inserts write with. It is a
// setting of this process, like the platform's was of the program: the
// last static date insert leaves it for the next.
QString shortDateFormat();
void setShortDateFormat(const QString &format);
// Date serial of a day and fraction of a day of a time, seconds whole.
double dateSerial(const QDate &day);
double timeFraction(const QTime &time);
} // namespace inserts

} // namespace orvane::spreadsheet
