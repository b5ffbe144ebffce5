/*
 * Keeps the preview's position as a first row and column plus how many fit from there, recounted
 * by measure after every move. Moving down or right steps by the counts last measured; moving up
 * or left replays the walk from row or column 1, since page sizes vary. Space is in millimetres on
 * A4, 297 by 210.
 */
#include "QuickPreviewWalk.h"

#include <algorithm>

namespace {
// How many sizes from `first` fit in `room` millimetres: items are added
// while the total has not passed the room, and the one that passed it is
// taken back. At least one always fits, so a walk cannot stand still.
int fitting(const std::function<int(int)> &size, int first, int last, double room)
{
    // With 255-twip rows (about 4.5 mm each) and 50 mm of room, 11 rows make 49.5 mm; the loop
    // adds a 12th at 54 mm and stops, and 11 is returned. Negative sizes count as 0.
    qint64 total = 0;
    int added = 0;
    for (int i = first; i <= last && total * QuickPreviewWalk::kMillimetresPerTwip <= room; ++i) {
        total += std::max(0, size(i));
        ++added;
    }
    if (total * QuickPreviewWalk::kMillimetresPerTwip <= room)
        return std::max(1, added); // the sheet ended before the page did
    return std::max(1, added - 1);
}
}

QuickPreviewWalk::QuickPreviewWalk(Sheet sheet) : sheet_(std::move(sheet)) {}

double QuickPreviewWalk::usableHeight() const
{
    const double page = landscape_ ? 210.0 : 297.0;
    // Portrait with 0.75-inch top and bottom margins: 297 − 38.1 = 258.9 mm, less about 4.5 mm for
    // 255-twip headings.
    double room = page - (sheet_.topMargin + sheet_.bottomMargin) * 25.4;
    if (sheet_.columnHeadings)
        room -= sheet_.headingHeightTwips * kMillimetresPerTwip;
    return room;
}

double QuickPreviewWalk::usableWidth() const
{
    const double page = landscape_ ? 297.0 : 210.0;
    double room = page - (sheet_.leftMargin + sheet_.rightMargin) * 25.4;
    if (sheet_.rowHeadings)
        room -= sheet_.headingWidthTwips * kMillimetresPerTwip;
    return room;
}

std::optional<QString> QuickPreviewWalk::setLandscape(bool landscape)
{
    landscape_ = landscape;
    if (usableHeight() <= 0 || usableWidth() <= 0)
        return QStringLiteral("The print margins leave no room on the page.");
    return std::nullopt;
}

void QuickPreviewWalk::measure()
{
    // Counts run to the sheet's maximum, not lastRow, so the last page is as full as the paper
    // allows.
    rowsPerPage_ = fitting(sheet_.rowTwips, firstRow_, kMaxRows, usableHeight());
    columnsPerPage_ = fitting(sheet_.columnTwips, firstColumn_, kMaxColumns, usableWidth());
}

void QuickPreviewWalk::reset()
{
    firstRow_ = 1;
    firstColumn_ = 1;
    rowsPerPage_ = 0;
    columnsPerPage_ = 0;
}

void QuickPreviewWalk::pageDown(bool countPage)
{
    if (countPage)
        ++verticalPage_;
    firstRow_ = std::min(kMaxRows, firstRow_ + rowsPerPage_);
    measure();
}

void QuickPreviewWalk::pageRight(bool countPage)
{
    if (countPage)
        ++horizontalPage_;
    firstColumn_ = std::min(kMaxColumns, firstColumn_ + columnsPerPage_);
    measure();
}

void QuickPreviewWalk::pageUp()
{
    if (verticalPage_ <= 1)
        return;
    --verticalPage_;
    // pageDown measures both directions, so the column position is saved and put back after the
    // replay.
    const int column = firstColumn_, columns = columnsPerPage_;
    firstRow_ = 1;
    rowsPerPage_ = 0;
    pageDown(false);
    for (int i = 1; i < verticalPage_; ++i)
        pageDown(false);
    firstColumn_ = column;
    columnsPerPage_ = columns;
}

void QuickPreviewWalk::pageLeft()
{
    if (horizontalPage_ <= 1)
        return;
    --horizontalPage_;
    const int row = firstRow_, rows = rowsPerPage_;
    firstColumn_ = 1;
    columnsPerPage_ = 0;
    pageRight(false);
    for (int i = 1; i < horizontalPage_; ++i)
        pageRight(false);
    firstRow_ = row;
    rowsPerPage_ = rows;
}

bool QuickPreviewWalk::pageDownEnabled() const
{
    return sheet_.lastRow >= rowsPerPage_ && firstRow_ < sheet_.lastRow;
}

bool QuickPreviewWalk::pageRightEnabled() const
{
    return sheet_.lastColumn >= columnsPerPage_ && firstColumn_ < sheet_.lastColumn;
}
