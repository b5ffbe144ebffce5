/*
 * Builds the status-panel texts of the workbook window and applies the zoom step rule. Each
 * function is a pure formatter of the numbers it is given. The two size texts convert twips into
 * millimetres or inches through twoToThreeDecimals, and zoomIn and zoomOut return the new scale
 * together with a warning whenever a limit stops the step.
 */
#include "WorkbookStatus.h"

#include <cmath>

namespace WorkbookStatus {

QString rowColumn(int row, int column) { return QString::asprintf("Row: %3d   Col: %3d", row, column); }

QString twoToThreeDecimals(double value)
{
    QString text = QString::number(value, 'f', 3);
    // Only one trailing zero is dropped, so 1.5 gives "1.500" then "1.50", and 2.25 stays "2.250"
    // minus one zero, "2.25".
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

QString sizeMillimetres(qint64 heightTwips, qint64 widthTwips)
{
    // A twip is 1/1440 inch, so this factor is 25.4/1440 mm; 1440 twips give 25.3999872, shown as
    // "25.40".
    return QStringLiteral("R: ") + twoToThreeDecimals(heightTwips * 0.01763888) + QStringLiteral(" mm   C: ")
           + twoToThreeDecimals(widthTwips * 0.01763888) + QStringLiteral(" mm");
}

QString sizeInches(qint64 heightTwips, qint64 widthTwips)
{
    // 720 twips give 0.5, shown as "0.50".
    return QStringLiteral("R: ") + twoToThreeDecimals(heightTwips / 1440.0) + QStringLiteral("\"   C: ")
           + twoToThreeDecimals(widthTwips / 1440.0) + QStringLiteral("\"");
}

QString activeSelection(const QString &selection) { return QStringLiteral("Active Selection: ") + selection; }

QString rangeSize(qint64 rows, qint64 columns)
{
    return QStringLiteral("Rows: %1  Cols: %2  Cells: %3").arg(rows).arg(columns).arg(rows * columns);
}

QString cellKind(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("Empty Cell");
    case 1: return QStringLiteral("Number");
    case 2: return QStringLiteral("Character or Text");
    case 3: return QStringLiteral("Logical");
    case 4: return QStringLiteral("Error");
    case -1: return QStringLiteral("Formula Returning a Number");
    case -2: return QStringLiteral("Formula Returning Text");
    case -3: return QStringLiteral("Formula Returning a Logical");
    case -4: return QStringLiteral("Formula Returning an Error");
    // Any code outside -4 to 4 falls through to this text.
    default: return QStringLiteral("  An Empty Cell");
    }
}

ZoomStep zoomIn(int zoom)
{
    // At or above the limit the zoom is returned unchanged with the message, so 385 steps to 390
    // and the next call warns.
    if (zoom >= 390)
        return {zoom, QStringLiteral("Maximum View Scale!")};
    return {zoom + 5, std::nullopt};
}

ZoomStep zoomOut(int zoom)
{
    // 15 steps to 10; from 10 or lower the zoom stays and the message is returned.
    if (zoom <= 10)
        return {zoom, QStringLiteral("Minimum View Scale!")};
    return {zoom - 5, std::nullopt};
}

}
