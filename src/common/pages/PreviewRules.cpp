/*
 * Holds the preview windows' number and text rules: zoom stepping over a fixed table, labels built
 * from numbers, a job title cut from a path, and a typed page range checked against the page
 * count. No function keeps state between calls.
 */
#include "PreviewRules.h"

#include <QFileInfo>
#include <QLocale>
#include <array>

namespace PreviewRules {

namespace {
// Ascending percentages that zoomIn and zoomOut walk from opposite ends; 7 lies below kMinZoom, so
// zoomOut never lands on it.
constexpr std::array<int, 15> kSteps = {7, 10, 14, 20, 30, 45, 60, 80, 120, 170, 250, 350, 500, 650, 800};
}

int zoomIn(int percent)
{
    // Takes the first step above the current value: 55 becomes 60, while 800 stays because no step
    // is larger.
    for (int step : kSteps)
        if (step > percent)
            return step <= kMaxZoom ? step : percent;
    return percent;
}

int zoomOut(int percent)
{
    // Takes the largest step below the current value: 55 becomes 45, while 10 stays because 7 is
    // under kMinZoom.
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < percent)
            return *it >= kMinZoom ? *it : percent;
    return percent;
}

QString pageLabel(int page, int pageCount)
{
    return QStringLiteral("Page: %1 of  %2").arg(page).arg(pageCount);
}

QString jobTitle(const QString &documentPath, const QString &untitled)
{
    QString name = QFileInfo(documentPath).fileName();
    // A path equal to "Untitled", or one with no file name at all, gives the caller's untitled
    // word.
    if (documentPath == QLatin1String("Untitled") || name.isEmpty())
        return untitled;
    // Cuts at the first dot, not the last, so "report.v2.txt" becomes "report"; ".notes" is left
    // empty and falls back to untitled.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name.isEmpty() ? untitled : name;
}

QString previewTitle(const QString &jobTitle) { return jobTitle + QStringLiteral(" Preview"); }

QString inchesText(double inches)
{
    QString s = QString::number(inches, 'f', 2);
    // Only one trailing zero is dropped: 0.50 becomes 0.5, 1.00 becomes 1.0, and 0.39 stays.
    if (s.endsWith(u'0'))
        s.chop(1);
    return s;
}

QString inchesLabel(MarginField field, int millimetres, int extra)
{
    // Example: Top at 19 mm with a 10 mm header gives 19/25.4 ≈ 0.748, shown as "0.75", then
    // 29/25.4 ≈ 1.142, shown as "1.14".
    QString text = QStringLiteral("Value in Inches: ") + inchesText(millimetres / 25.4);
    if (field == MarginField::Top)
        text += QStringLiteral(" >> Including Header: ") + inchesText((millimetres + extra) / 25.4);
    else if (field == MarginField::Bottom)
        text += QStringLiteral(" >> Including Footer: ") + inchesText((millimetres + extra) / 25.4);
    return text;
}

QString rangePrompt(int pageCount) { return QStringLiteral("Print From Page 1 to Page ") + QString::number(pageCount); }
QString rangePreset(int pageCount) { return QStringLiteral("1-") + QString::number(pageCount); }

Result<PageRange> parseRange(const QString &text, int pageCount)
{
    // Only the first dash splits the text, so in "-2-4" the left side is empty and toInt fails.
    const qsizetype dash = text.indexOf(u'-');
    const auto invalid = Result<PageRange>::failure(QString::fromLatin1(kInvalidRange));
    if (dash < 0)
        return invalid;
    bool okFirst = false, okLast = false;
    const int first = text.left(dash).trimmed().toInt(&okFirst);
    const int last = text.mid(dash + 1).trimmed().toInt(&okLast);
    // Order and bounds are checked together and give one message; with a page count of 0, every
    // range fails.
    if (!okFirst || !okLast || last < first || first < 1 || last > pageCount)
        return invalid;
    return PageRange{first, last};
}

QString rangeConfirmation(const PageRange &r)
{
    return QStringLiteral("Continue with Printing From Page %1 to Page %2").arg(r.first).arg(r.last);
}

QString rangePrinted(const PageRange &r)
{
    return QStringLiteral("Printing from Page %1 to Page %2").arg(r.first).arg(r.last);
}

}
