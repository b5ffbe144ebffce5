#pragma once
// The arithmetic of the colour scales and highlight rules: the statistics of
// a range, a value's place and grade within it, the palette slot of a grade
// and the colour a base colour gives for a grade.
//
// The rules round in hundredths, truncating toward zero after adding one
// half ("round2"). Doubles often land a hair beside a rounding boundary the
// decimal value sits on (25.99 in 0..200 is 12.995 per cent, which doubles
// hold as 12.994999...); such values are taken as lying on the boundary, so
// the result is the one the decimal value gives.
#include <QRgb>
#include <cstdint>

namespace orvane::spreadsheet::colour {

// round2(x) counted in hundredths: Trunc(x / 0.01 + 0.5).
long long round2Hundredths(double x);
// Trunc(round2(x)).
long long truncRound2(double x);
// Round(x) with halves to even, a half also where doubles land beside it.
long long roundHalfEven(double x);

// Grade 1..99 of a place in per cent: Trunc(round2(place)) taken as a byte,
// 0 becoming 1 and anything above 99 becoming 99.
int gradeOf(double place);
// Palette slot 28..56 of a grade: 28 + Trunc(round2(grade / 99 * 28)).
int slotOf(int grade);

// One colour component scaled by a multiplier given in hundredths (every
// scale's multiplier is a whole number of hundredths): with Low Intensity
// Mapping the component first becomes (c - 1) mod 256, then the result is
// Trunc(round2(c * m)) mod 256. Worked in integers, so it is exact.
int scaledComponent(int component, int multiplierHundredths, bool lowIntensity);
QRgb scaledColour(QRgb base, int multiplierHundredths, bool lowIntensity);

// Minimum, maximum and sum over the numeric cells of a range (numbers and
// formulas giving numbers); the average divides the sum by every cell of it.
struct RangeStats {
    double min = 0, max = 0, sum = 0;
    long long numbers = 0;   // numeric cells
    long long cells = 0;     // all cells of the range

    void add(double v);
    bool hasNumbers() const { return numbers > 0; }
    double average() const { return cells > 0 ? sum / double(cells) : 0; }
    // The place of v between minimum and maximum, in per cent (not bounded).
    // Without spread (all numbers equal) the common value sits in the middle,
    // 50, what lies below it at 0 and above it at 100, so nothing divides by zero.
    double place(double v) const;
};

} // namespace orvane::spreadsheet::colour
