#pragma once
// Where things sit on the page thumbnail strip. The strip is one column of
// slots, 180 pixels each (the first 10 pixels taller), each slot holding a
// page frame with a shadow, the page's picture and its number. The picture's
// box depends on the mode: the PDF and image modes show the pages exactly as
// those exports cut them, the print mode the sheet of paper.
#include "PageGeometry.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSizeF>
#include <utility>

namespace StripGeometry {

enum class Mode { None, Print, Pdf, Image };

constexpr int kWidth = 173;
constexpr int kPitch = 180;
constexpr int kFirstExtra = 10;
constexpr QRgb kBackground = 0xFFE2E2E2; // (226, 226, 226)
constexpr QRgb kHighlight = 0xFF0080C0;  // (0, 128, 192)

// A rectangle given by its four edges, as the strip's records keep them
// (right and bottom are the last pixel's edge, not past it).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box &) const = default;
    bool contains(int y) const { return top <= y && y <= bottom; }
    QRect rect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
};

// One page of the strip: its frame, its number (1 for the first page) and
// the position of its first character.
struct PageInfo {
    Box frame;
    int pageNumber = 0;
    int firstChar = 0;
};

// Height of the whole strip for `pages` pages (0 for none).
int height(int pages);
Box frameOf(int page);
Box shadowOf(int page);
// The page picture's box. In print mode the paper's shape decides it: the
// largest box of the paper's proportions inside the slot's picture area,
// centred across, at the top.
Box pictureOf(Mode mode, int page, const QSizeF &paper = {});
QPoint numberAt(int page);
// The page whose frame holds strip row `y`, or 0 for a gap between frames.
int pageAt(int y, int pages);
// The first and last page (1-based) with a slot in rows top..top+rows-1;
// {1, 0} when none.
std::pair<int, int> pagesInView(int top, int rows, int pages);
// The current thumbnail page after a rebuild: 0 becomes 1, a page past the
// end becomes the last.
int clampCurrent(int current, int pages);
// The export surface whose pagination a strip mode shows.
PageGeometry::Surface surfaceOf(Mode mode);

}
