#pragma once
// Draws a chart into any QPainter (the grid, print previews, printing,
// pictures), so every surface shows a chart the same way.
//
// Long series are reduced to what the plot's pixels can show before any
// path is built: each pixel column keeps the lowest and highest value that
// falls in it (lines, areas, columns, bars), and a scatter keeps one mark
// per pixel. A chart of a million points then costs about what one of a few
// thousand does, and the picture is the same.
#include "ChartModel.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace orvane::charts {

// Shown inside a chart whose cells hold no numbers.
QString noNumbersText();

void renderChart(QPainter &painter, const QRectF &box, const ChartStyle &style, const ChartData &data,
                 const NumberText &numberText = {});

// The colour of series (or pie slice) `index`.
QColor seriesColour(int index);

} // namespace orvane::charts
