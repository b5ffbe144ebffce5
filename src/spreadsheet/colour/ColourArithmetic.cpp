#include "ColourArithmetic.h"

#include <algorithm>
#include <cmath>

namespace orvane::spreadsheet::colour {

namespace {
// Far beyond any grade or colour, well inside the range of a long long.
constexpr double kLimit = 9.0e15;

// A value within this relative distance of a whole number is taken as that number.
double snapped(double t)
{
    const double whole = std::round(t);
    return std::fabs(t - whole) <= 1e-9 * std::max(1.0, std::fabs(t)) ? whole : t;
}

long long byteOf(long long v) { return ((v % 256) + 256) % 256; }
} // namespace

long long round2Hundredths(double x)
{
    if (std::isnan(x))
        return 0;
    const double t = snapped(std::clamp(x / 0.01, -kLimit, kLimit) + 0.5);
    return (long long)std::trunc(t);
}

long long truncRound2(double x)
{
    return round2Hundredths(x) / 100; // integer division drops the fraction toward zero
}

long long roundHalfEven(double x)
{
    if (std::isnan(x))
        return 0;
    x = std::clamp(x, -kLimit, kLimit);
    const double twice = snapped(x * 2); // a half lands on an odd whole number of halves
    if (std::fmod(twice, 2.0) != 0 && twice == std::round(twice)) {
        const double down = std::floor(twice / 2);
        return (long long)(std::fmod(down, 2.0) == 0 ? down : down + 1);
    }
    return (long long)std::round(x);
}

int gradeOf(double place)
{
    const long long g = byteOf(truncRound2(place));
    return g == 0 ? 1 : int(std::min<long long>(g, 99));
}

int slotOf(int grade)
{
    return int(std::clamp<long long>(28 + truncRound2(double(grade) / 99 * 28), 28, 56));
}

int scaledComponent(int component, int multiplierHundredths, bool lowIntensity)
{
    long long c = component & 0xFF;
    if (lowIntensity)
        c = byteOf(c - 1);
    // c * m / 0.01 is c times the hundredths exactly; adding a half and
    // dropping the fraction toward zero leaves a positive product as it is
    // and moves a negative one up by one hundredth (-126.72 becomes -126.71).
    const long long product = c * multiplierHundredths;
    const long long hundredths = product < 0 ? product + 1 : product;
    return int(byteOf(hundredths / 100));
}

QRgb scaledColour(QRgb base, int multiplierHundredths, bool lowIntensity)
{
    return qRgb(scaledComponent(qRed(base), multiplierHundredths, lowIntensity),
                scaledComponent(qGreen(base), multiplierHundredths, lowIntensity),
                scaledComponent(qBlue(base), multiplierHundredths, lowIntensity));
}

void RangeStats::add(double v)
{
    if (numbers == 0) {
        min = max = v;
    } else {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    sum += v;
    ++numbers;
}

double RangeStats::place(double v) const
{
    if (max > min)
        return (v - min) / (max - min) * 100;
    return v < min ? 0 : v > min ? 100 : 50;
}

} // namespace orvane::spreadsheet::colour
