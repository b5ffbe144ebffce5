#pragma once
// What a chart shows, apart from where its numbers come from: its kind,
// titles, legend and axis number format, and the series it draws.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orvane::charts {

// The numbers are the ones kept in workbook files.
enum class ChartType : int { Column = 1, Bar = 2, Line = 3, Area = 4, Pie = 5, Scatter = 6 };
constexpr int kFirstChartType = 1, kLastChartType = 6;
QString chartTypeName(ChartType type);

struct ChartStyle {
    ChartType type = ChartType::Column;
    QString title;
    QString categoryTitle; // the x axis
    QString valueTitle;    // the y axis
    bool legend = true;
    QString numberFormat;  // of the value axis; empty for General
};

struct ChartSeries {
    QString name;
    std::vector<double> values; // NaN where a cell holds no number
};

struct ChartData {
    QStringList categories;     // labels along the category axis; may be empty
    std::vector<double> xValues; // scatter: the x of each point (else empty)
    std::vector<ChartSeries> series;
    bool hasNumbers() const;
    std::size_t pointCount() const; // the longest series
};

// Turns an axis value into its label (the workbook's number formats).
using NumberText = std::function<QString(double value, const QString &format)>;

} // namespace orvane::charts
