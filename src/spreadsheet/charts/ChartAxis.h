#pragma once
// Round tick steps for a value axis: 1, 2 or 5 times a power of ten, about
// `wanted` ticks between the lowest and highest value.
#include <vector>

namespace orvane::charts {

struct AxisScale {
    double low = 0, high = 1, step = 1;
    std::vector<double> ticks() const;
};

// `includeZero` keeps 0 on the axis (bars, columns and areas grow from it).
AxisScale niceScale(double low, double high, int wanted, bool includeZero);

} // namespace orvane::charts
