/*
 * Picks round axis ranges: niceScale widens the range to cover zero if asked and to a nonzero
 * span, takes the first 1, 2, 5 or 10 times a power of ten not below span/wanted as step, and
 * rounds both ends outward to it. For example, 3 to 47 with 5 wanted and zero gives step 10, 0 to
 * 50, and ticks 0, 10, ..., 50.
 */
#include "ChartAxis.h"

#include <algorithm>
#include <cmath>

namespace orvane::charts {

std::vector<double> AxisScale::ticks() const
{
    std::vector<double> out;
    if (!(step > 0) || !std::isfinite(low) || !std::isfinite(high))
        return out;
    // Rounding the step count absorbs floating error in the span, and the loop lists at most 101
    // ticks however long the range.
    const long long count = std::llround((high - low) / step);
    for (long long i = 0; i <= std::min(count, 100LL); ++i) {
        double v = low + double(i) * step;
        if (std::fabs(v) < step * 1e-9) v = 0; // no "-0" or 1e-17 labels
        out.push_back(v);
    }
    return out;
}

AxisScale niceScale(double low, double high, int wanted, bool includeZero)
{
    if (!std::isfinite(low) || !std::isfinite(high)) { low = 0; high = 1; }
    if (low > high) std::swap(low, high);
    if (includeZero) { low = std::min(low, 0.0); high = std::max(high, 0.0); }
    if (high == low) {
        // A flat range is padded by a tenth of its size, or by 1 at zero, so 5 to 5 becomes 4.5 to
        // 5.5; with zero kept, a positive low end stays put.
        const double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= includeZero && low >= 0 ? 0 : pad;
        high += pad;
        if (includeZero && low == 0 && high == 0) high = 1;
    }
    wanted = std::max(2, wanted);
    const double raw = (high - low) / wanted;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (raw <= step) break;
    }
    if (!(step > 0) || !std::isfinite(step)) return {low, high, high - low};
    AxisScale s;
    s.step = step;
    s.low = std::floor(low / step) * step;
    s.high = std::ceil(high / step) * step;
    if (s.high == s.low) s.high = s.low + step;
    return s;
}

} // namespace orvane::charts
