#pragma once
// Prints a workbook's sheet, or its selection, on A4 through the print
// dialog: pages are cut down first, then across, each holding as many rows
// and columns as fit (at least one of each, however large).
#include "Result.h"

#include <QList>
#include <functional>

class QWidget;
namespace orvane::engine {
class GridBook;
}

namespace WorkbookPrinter {
struct Band {
    int first;
    int count;
};
// Splits items first..last (sizes in twips) into bands that fit `room` twips.
QList<Band> bands(const std::function<int(int)> &size, int first, int last, qint64 room);
Status print(orvane::engine::GridBook &book, bool selectionOnly, QWidget *parent);
}
