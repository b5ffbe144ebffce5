// Engineering functions: conversions, error functions, Bessel functions, bits and bases.
#include "FunctionHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace orvane::engine::fn {

namespace {

// ---- Binary, octal, decimal and hexadecimal --------------------------------

// Ten digits of each base hold a two's complement number: 10 bits, 30 bits
// or 40 bits, so "1111111111" is -1 in binary.
struct Radix {
    // Digits are worth this much each place; parseDigits uses it to reject digits and to
    // accumulate the value, formatDigits to write the result.
    int base;
    long long span;  // 2^(bits of ten digits)
};
// Each type holds values from -span/2 up to span/2 - 1: binary -512 to 511, octal -536870912 to
// 536870911, hexadecimal -549755813888 to 549755813887.
constexpr Radix kBin{2, 1LL << 10}, kOct{8, 1LL << 30}, kHex{16, 1LL << 40};

// The digits of a number in `from` as text; false for more than ten digits
// or anything that is no digit of the base.
bool parseDigits(const QString &t, const Radix &from, long long &out)
{
    // Length is checked before any digit is read, so an eleven-character text fails even if it
    // starts with zeros; an empty text runs no loop and reads as 0.
    if (t.size() > 10) return false;
    long long v = 0;
    for (QChar ch : t) {
        // Upper-casing lets lowercase hexadecimal digits through, so "ff" reads like "FF".
        const char16_t c = ch.toUpper().unicode();
        // Anything outside 0-9 and A-F maps to 99, which is at least every base, so the next line
        // rejects it together with digits too large for the base, such as '2' in binary or 'A' in
        // octal.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (d >= from.base) return false;
        // Ten hexadecimal digits reach at most 2^40 - 1, so the long long never overflows.
        v = v * from.base + d;
    }
    // Only a full ten-digit text can be negative: "1111111111" is 1023, which is at least 512, so
    // it becomes 1023 - 1024 = -1, while nine ones read as 511.
    if (t.size() == 10 && v >= from.span / 2) v -= from.span;
    out = v;
    return true;
}

// The first argument as digit text: a number typed or held in a cell reads
// as its digits ("1010"); a logical is no number of any base.
bool digitsArg(EvalContext &ctx, Args a, QString &out, Value &error)
{
    // The argument is reduced to one value first, so an error in it is returned unchanged before
    // any type check.
    const Value v = ctx.scalar(a[0]);
    if (v.isError()) { error = v; return false; }
    if (v.isLogical()) { error = err(ErrorCode::Value); return false; }
    // A typed number must be a whole, non-negative count of digits; 10.5 or -101 is #NUM!, while
    // 1010 goes on as the text "1010".
    if (v.isNumber() && (v.number < 0 || v.number != std::floor(v.number))) { error = err(ErrorCode::Num); return false; }
    // Text arguments and whole numbers both end up as text here, and parseDigits then decides
    // whether the digits fit the base.
    out = EvalContext::toText(v);
    return true;
}

// Writes v in `to`: negatives as ten digits of two's complement, others
// padded to `places` when given (too few places, or more than ten, is #NUM!).
Value formatDigits(EvalContext &ctx, Args a, std::size_t placesIndex, long long v, const Radix &to)
{
    // The value must fit ten digits of the target base: 600 to binary is #NUM! because 600 is at
    // least 512.
    if (v < -to.span / 2 || v >= to.span / 2) return err(ErrorCode::Num);
    // A negative value becomes its ten-digit two's complement, and places is never read: -1 to
    // binary is -1 + 1024 = 1023, written "1111111111".
    if (v < 0) return Value::fromText(QString::number(v + to.span, to.base).toUpper());
    QString s = QString::number(v, to.base).toUpper();
    if (has(a, placesIndex)) {
        // The places argument is read only when present; reading it can itself return an error.
        FN_NUM(placesIndex, places);
        places = std::trunc(places);
        // Places are truncated first; "1010" with 3 places is #NUM! because the digits need 4, and
        // more than ten places is refused as well.
        if (places < s.size() || places > 10) return err(ErrorCode::Num);
        // Zeros are added on the left, so "1010" with 8 places gives "00001010".
        s = s.rightJustified(int(places), u'0');
    }
    return Value::fromText(s);
}

// Shared by BIN2DEC, OCT2DEC and HEX2DEC: digit text in, signed decimal number out, with no places
// argument.
Value toDecimal(EvalContext &ctx, Args a, const Radix &from)
{
    QString t; Value e;
    if (!digitsArg(ctx, a, t, e)) return e;
    long long v;
    // Too many digits or a character that is no digit of the base gives #NUM!.
    if (!parseDigits(t, from, v)) return err(ErrorCode::Num);
    return num(double(v));
}
Value fromDecimal(EvalContext &ctx, Args a, const Radix &to)
{
    FN_NUM(0, x);
    // The range is checked on the number before flooring: 511.5 passes and becomes 511, while
    // -512.5 is already outside binary's range.
    if (x < -double(to.span / 2) || x >= double(to.span / 2)) return err(ErrorCode::Num);
    // Flooring, not truncation, so -0.5 becomes -1 and is written as ten digits of two's
    // complement.
    return formatDigits(ctx, a, 1, (long long)std::floor(x), to);
}
// Converts between two non-decimal bases through a signed long long, so a negative source stays
// negative: BIN2HEX("1111111111") is -1, which is written as "FFFFFFFFFF".
Value convertDigits(EvalContext &ctx, Args a, const Radix &from, const Radix &to)
{
    QString t; Value e;
    if (!digitsArg(ctx, a, t, e)) return e;
    long long v;
    if (!parseDigits(t, from, v)) return err(ErrorCode::Num);
    // The value must also fit the target: HEX2BIN("200") is 512 and gives #NUM!.
    return formatDigits(ctx, a, 1, v, to);
}

// Each of these wrappers only binds the source and target radix; all the rules sit in the helpers
// above.
Value fBin2Dec(EvalContext &ctx, Args a) { return toDecimal(ctx, a, kBin); }
Value fOct2Dec(EvalContext &ctx, Args a) { return toDecimal(ctx, a, kOct); }
Value fHex2Dec(EvalContext &ctx, Args a) { return toDecimal(ctx, a, kHex); }
Value fDec2Bin(EvalContext &ctx, Args a) { return fromDecimal(ctx, a, kBin); }
Value fDec2Oct(EvalContext &ctx, Args a) { return fromDecimal(ctx, a, kOct); }
Value fDec2Hex(EvalContext &ctx, Args a) { return fromDecimal(ctx, a, kHex); }
Value fBin2Oct(EvalContext &ctx, Args a) { return convertDigits(ctx, a, kBin, kOct); }
Value fBin2Hex(EvalContext &ctx, Args a) { return convertDigits(ctx, a, kBin, kHex); }
Value fOct2Bin(EvalContext &ctx, Args a) { return convertDigits(ctx, a, kOct, kBin); }
Value fOct2Hex(EvalContext &ctx, Args a) { return convertDigits(ctx, a, kOct, kHex); }
Value fHex2Bin(EvalContext &ctx, Args a) { return convertDigits(ctx, a, kHex, kBin); }
Value fHex2Oct(EvalContext &ctx, Args a) { return convertDigits(ctx, a, kHex, kOct); }

// ---- Bits ---------------------------------------------------------------------

constexpr double kBitLimit = 281474976710656.0; // 2^48

// Whole numbers from 0 below 2^48; anything else is #NUM!.
bool bitsArg(EvalContext &ctx, Args a, std::size_t i, unsigned long long &out, Value &error)
{
    // The shared numeric reader returns its error here before the range check.
    double d;
    if (!number(ctx, a, i, d, error)) return false;
    // Negative, fractional and 2^48 or larger inputs are all #NUM!, so the cast below is exact.
    if (d < 0 || d >= kBitLimit || d != std::floor(d)) { error = err(ErrorCode::Num); return false; }
    out = (unsigned long long)d;
    return true;
}
// Declares the variable and returns the argument's error from the enclosing function, so it needs
// `ctx` and `a` in scope.
#define FN_BITS(i, var) unsigned long long var = 0; { Value e_; if (!bitsArg(ctx, a, i, var, e_)) return e_; }

// AND, OR and XOR of two values below 2^48 stay below 2^48, so converting back to double loses
// nothing.
Value fBitAnd(EvalContext &ctx, Args a) { FN_BITS(0, x); FN_BITS(1, y); return num(double(x & y)); }
Value fBitOr(EvalContext &ctx, Args a) { FN_BITS(0, x); FN_BITS(1, y); return num(double(x | y)); }
Value fBitXor(EvalContext &ctx, Args a) { FN_BITS(0, x); FN_BITS(1, y); return num(double(x ^ y)); }
// Shifts left by `shift` bits (right when negative); at most 53 places and
// the result stays below 2^48.
Value bitShift(EvalContext &ctx, Args a, bool left)
{
    FN_BITS(0, x); FN_NUM(1, s);
    // The shift is truncated toward zero: 2.9 shifts by 2, -2.9 by -2.
    s = std::trunc(s);
    // A shift larger than 53 either way is #NUM! before any shifting, which also keeps the integer
    // right shift below 64 bits.
    if (std::fabs(s) > 53) return err(ErrorCode::Num);
    // BITRSHIFT negates the amount, so from here on a positive s always means a left shift.
    if (!left) s = -s;
    // Left shifts multiply by a power of two in double, which is exact; right shifts use the
    // integer shift: 6 with s = -1 gives 6 >> 1 = 3.
    const double r = s >= 0 ? double(x) * std::ldexp(1.0, int(s)) : double(x >> int(-s));
    // Left shifts can pass the limit: 1 shifted left by 48 gives 2^48 and is #NUM!.
    if (r >= kBitLimit) return err(ErrorCode::Num);
    return num(r);
}
Value fBitLShift(EvalContext &ctx, Args a) { return bitShift(ctx, a, true); }
Value fBitRShift(EvalContext &ctx, Args a) { return bitShift(ctx, a, false); }

// ---- Steps, error functions, Bessel functions --------------------------------

// Numbers only: text, even digits, is no number here.
bool strictNumber(EvalContext &ctx, Args a, std::size_t i, double &out, Value &error, double def)
{
    // A missing argument takes the default, so DELTA(5) compares 5 with 0 and GESTEP(5) compares
    // it with a step of 0.
    if (!has(a, i)) { out = def; return true; }
    const Value v = ctx.scalar(a[i]);
    if (v.isError()) { error = v; return false; }
    // Text is refused before conversion, so "5" gives #VALUE! even though it reads as a number
    // elsewhere.
    if (v.isText()) { error = err(ErrorCode::Value); return false; }
    ErrorCode ec;
    // Values of other kinds go through toNumber, and its error code is what the formula returns.
    if (!EvalContext::toNumber(v, out, ec)) { error = err(ec); return false; }
    return true;
}
#define FN_STRICT(i, var, def) double var = 0; { Value e_; if (!strictNumber(ctx, a, i, var, e_, def)) return e_; }

// Equality is exact, with no tolerance, so two results that differ in the last bit give 0.
Value fDelta(EvalContext &ctx, Args a) { FN_STRICT(0, x, 0); FN_STRICT(1, y, 0); return num(x == y ? 1 : 0); }
Value fGeStep(EvalContext &ctx, Args a) { FN_STRICT(0, x, 0); FN_STRICT(1, step, 0); return num(x >= step ? 1 : 0); }

Value fErf(EvalContext &ctx, Args a)
{
    FN_NUM(0, lo);
    // With one argument the integral runs from 0 to the given limit.
    if (!has(a, 1)) return num(std::erf(lo));
    FN_NUM(1, hi);
    // With two limits the result is erf(upper) - erf(lower), which is negative when the upper
    // limit is below the lower one.
    return num(std::erf(hi) - std::erf(lo));
}
Value fErfPrecise(EvalContext &ctx, Args a) { FN_NUM(0, x); return num(std::erf(x)); }
// Both ERFC and ERFC.PRECISE use this function.
Value fErfc(EvalContext &ctx, Args a) { FN_NUM(0, x); return num(std::erfc(x)); }

enum class Bessel { I, J, K, Y };
// The order is truncated and may not be negative; K and Y need x > 0. J and I
// of negative x follow from their symmetry: f_n(-x) = (-1)^n f_n(x).
Value bessel(EvalContext &ctx, Args a, Bessel kind)
{
    FN_NUM(0, x); FN_NUM(1, n);
    n = std::trunc(n);
    // The order is truncated before the checks, so 2.7 is order 2 and -0.5 becomes 0 and passes;
    // orders above a million are refused.
    if (n < 0 || n > 1e6) return err(ErrorCode::Num);
    // This check runs before the sign is worked out, so K and Y never reach the symmetry step with
    // a negative x.
    if ((kind == Bessel::K || kind == Bessel::Y) && x <= 0) return err(ErrorCode::Num);
    // Only an odd order with negative x flips the sign: J with order 1 at -2 is -J with order 1 at
    // 2, while order 2 keeps the sign.
    const double sign = x < 0 && std::fmod(n, 2) != 0 ? -1 : 1;
    const double ax = std::fabs(x);
    // The standard special-math functions can throw, for example std::domain_error, and every such
    // exception turns into #NUM!.
    try {
        double r = 0;
        switch (kind) {
        case Bessel::I: r = sign * std::cyl_bessel_i(n, ax); break;
        case Bessel::J: r = sign * std::cyl_bessel_j(n, ax); break;
        case Bessel::K: r = std::cyl_bessel_k(n, ax); break;
        case Bessel::Y: r = std::cyl_neumann(n, ax); break;
        }
        return num(r);
    } catch (const std::exception &) {
        // The library's series did not converge for these arguments.
        return err(ErrorCode::Num);
    }
}
Value fBesselI(EvalContext &ctx, Args a) { return bessel(ctx, a, Bessel::I); }
Value fBesselJ(EvalContext &ctx, Args a) { return bessel(ctx, a, Bessel::J); }
Value fBesselK(EvalContext &ctx, Args a) { return bessel(ctx, a, Bessel::K); }
Value fBesselY(EvalContext &ctx, Args a) { return bessel(ctx, a, Bessel::Y); }

// ---- Units -----------------------------------------------------------------

enum class Quantity { Mass, Length, Time, Pressure, Force, Energy, Power, Magnetism, Temperature,
                      Volume, Area, Information, Speed };

// One row of the unit table: a name, its quantity, and its size in that quantity's base unit.
struct Unit {
    // Compared byte for byte, so "Pa" and "pa" are different names.
    const char *name;
    // CONVERT only converts between two units with the same quantity.
    Quantity quantity;
    double factor;  // in the quantity's base unit: g, m, s, Pa, N, J, W, T, K, m3, m2, bit, m/s
    bool prefixes;  // takes metric prefixes (and bit and byte binary ones too)
    int power = 1;  // 2 for areas, 3 for volumes written from a length: a prefix counts that often
};

// Lengths in metres, from which the area and volume rows below are built by squaring or cubing.
constexpr double kInch = 0.0254, kFoot = 0.3048, kYard = 0.9144, kMile = 1609.344, kNauticalMile = 1852;
constexpr double kLightYear = 9460730472580800.0, kPica = kInch / 72, kAngstrom = 1e-10;
// Horsepower is 550 foot-pounds-force per second, expressed in watts.
constexpr double kPoundForce = 4.4482216152605, kHorsepower = 550 * kFoot * kPoundForce;
// One US gallon in cubic metres; the teaspoon, cup, pint, quart and barrel rows are fractions or
// multiples of it.
constexpr double kGallon = 3.785411784e-3;

// findUnit scans this table in order and takes the first exact name; several rows are alternative
// spellings with the same factor, and temperature rows only use their name and prefix flag.
const Unit kUnits[] = {
    // Mass, in grams
    {"g", Quantity::Mass, 1, true},
    {"sg", Quantity::Mass, kPoundForce / kFoot * 1000, false},
    {"lbm", Quantity::Mass, 453.59237, false},
    {"u", Quantity::Mass, 1.66053906660e-24, true},
    {"ozm", Quantity::Mass, 28.349523125, false},
    {"grain", Quantity::Mass, 0.06479891, false},
    {"cwt", Quantity::Mass, 45359.237, false},
    {"shweight", Quantity::Mass, 45359.237, false},
    {"uk_cwt", Quantity::Mass, 50802.34544, false},
    {"lcwt", Quantity::Mass, 50802.34544, false},
    {"hweight", Quantity::Mass, 50802.34544, false},
    {"stone", Quantity::Mass, 6350.29318, false},
    {"ton", Quantity::Mass, 907184.74, false},
    {"uk_ton", Quantity::Mass, 1016046.9088, false},
    {"LTON", Quantity::Mass, 1016046.9088, false},
    {"brton", Quantity::Mass, 1016046.9088, false},
    // Length, in metres
    {"m", Quantity::Length, 1, true},
    {"mi", Quantity::Length, kMile, false},
    {"Nmi", Quantity::Length, kNauticalMile, false},
    {"in", Quantity::Length, kInch, false},
    {"ft", Quantity::Length, kFoot, false},
    {"yd", Quantity::Length, kYard, false},
    {"ang", Quantity::Length, kAngstrom, true},
    {"ell", Quantity::Length, 1.143, false},
    {"ly", Quantity::Length, kLightYear, true},
    {"parsec", Quantity::Length, 3.0856775814913673e16, true},
    {"pc", Quantity::Length, 3.0856775814913673e16, true},
    {"Picapt", Quantity::Length, kPica, false},
    {"Pica", Quantity::Length, kPica, false},
    {"pica", Quantity::Length, kInch / 6, false},
    {"survey_mi", Quantity::Length, 6336000.0 / 3937, false},
    // Time, in seconds
    {"yr", Quantity::Time, 365.25 * 86400, false},
    {"day", Quantity::Time, 86400, false},
    {"d", Quantity::Time, 86400, false},
    {"hr", Quantity::Time, 3600, false},
    {"mn", Quantity::Time, 60, false},
    {"min", Quantity::Time, 60, false},
    {"sec", Quantity::Time, 1, true},
    {"s", Quantity::Time, 1, true},
    // Pressure, in pascals
    {"Pa", Quantity::Pressure, 1, true},
    {"p", Quantity::Pressure, 1, true},
    {"atm", Quantity::Pressure, 101325, true},
    {"at", Quantity::Pressure, 101325, true},
    {"mmHg", Quantity::Pressure, 133.322387415, true},
    {"psi", Quantity::Pressure, kPoundForce / (kInch * kInch), false},
    {"Torr", Quantity::Pressure, 101325.0 / 760, false},
    // Force, in newtons
    {"N", Quantity::Force, 1, true},
    {"dyn", Quantity::Force, 1e-5, true},
    {"dy", Quantity::Force, 1e-5, true},
    {"lbf", Quantity::Force, kPoundForce, false},
    {"pond", Quantity::Force, 9.80665e-3, true},
    // Energy, in joules
    {"J", Quantity::Energy, 1, true},
    {"e", Quantity::Energy, 1e-7, true},
    {"c", Quantity::Energy, 4.184, true},
    {"cal", Quantity::Energy, 4.1868, true},
    {"eV", Quantity::Energy, 1.602176634e-19, true},
    {"ev", Quantity::Energy, 1.602176634e-19, true},
    {"HPh", Quantity::Energy, kHorsepower * 3600, false},
    {"hh", Quantity::Energy, kHorsepower * 3600, false},
    {"Wh", Quantity::Energy, 3600, true},
    {"wh", Quantity::Energy, 3600, true},
    {"flb", Quantity::Energy, kFoot * kPoundForce, false},
    {"BTU", Quantity::Energy, 1055.05585262, false},
    {"btu", Quantity::Energy, 1055.05585262, false},
    // Power, in watts
    {"HP", Quantity::Power, kHorsepower, false},
    {"h", Quantity::Power, kHorsepower, false},
    {"PS", Quantity::Power, 735.49875, false},
    {"W", Quantity::Power, 1, true},
    {"w", Quantity::Power, 1, true},
    // Magnetism, in teslas
    {"T", Quantity::Magnetism, 1, true},
    {"ga", Quantity::Magnetism, 1e-4, true},
    // Temperature: factors unused, see toKelvin()
    {"C", Quantity::Temperature, 1, false},
    {"cel", Quantity::Temperature, 1, false},
    {"F", Quantity::Temperature, 1, false},
    {"fah", Quantity::Temperature, 1, false},
    {"K", Quantity::Temperature, 1, true},
    {"kel", Quantity::Temperature, 1, true},
    {"Rank", Quantity::Temperature, 1, false},
    {"Reau", Quantity::Temperature, 1, false},
    // Volume, in cubic metres
    {"tsp", Quantity::Volume, kGallon / 768, false},
    {"tspm", Quantity::Volume, 5e-6, false},
    {"tbs", Quantity::Volume, kGallon / 256, false},
    {"oz", Quantity::Volume, kGallon / 128, false},
    {"cup", Quantity::Volume, kGallon / 16, false},
    {"pt", Quantity::Volume, kGallon / 8, false},
    {"us_pt", Quantity::Volume, kGallon / 8, false},
    {"uk_pt", Quantity::Volume, 4.54609e-3 / 8, false},
    {"qt", Quantity::Volume, kGallon / 4, false},
    {"uk_qt", Quantity::Volume, 4.54609e-3 / 4, false},
    {"gal", Quantity::Volume, kGallon, false},
    {"uk_gal", Quantity::Volume, 4.54609e-3, false},
    {"l", Quantity::Volume, 1e-3, true},
    {"L", Quantity::Volume, 1e-3, true},
    {"lt", Quantity::Volume, 1e-3, true},
    {"ang3", Quantity::Volume, kAngstrom * kAngstrom * kAngstrom, true, 3},
    {"ang^3", Quantity::Volume, kAngstrom * kAngstrom * kAngstrom, true, 3},
    {"barrel", Quantity::Volume, 42 * kGallon, false},
    {"bushel", Quantity::Volume, 0.03523907016688, false},
    {"ft3", Quantity::Volume, kFoot * kFoot * kFoot, false},
    {"ft^3", Quantity::Volume, kFoot * kFoot * kFoot, false},
    {"in3", Quantity::Volume, kInch * kInch * kInch, false},
    {"in^3", Quantity::Volume, kInch * kInch * kInch, false},
    {"ly3", Quantity::Volume, kLightYear * kLightYear * kLightYear, false},
    {"ly^3", Quantity::Volume, kLightYear * kLightYear * kLightYear, false},
    {"m3", Quantity::Volume, 1, true, 3},
    {"m^3", Quantity::Volume, 1, true, 3},
    {"mi3", Quantity::Volume, kMile * kMile * kMile, false},
    {"mi^3", Quantity::Volume, kMile * kMile * kMile, false},
    {"yd3", Quantity::Volume, kYard * kYard * kYard, false},
    {"yd^3", Quantity::Volume, kYard * kYard * kYard, false},
    {"Nmi3", Quantity::Volume, kNauticalMile * kNauticalMile * kNauticalMile, false},
    {"Nmi^3", Quantity::Volume, kNauticalMile * kNauticalMile * kNauticalMile, false},
    {"Picapt3", Quantity::Volume, kPica * kPica * kPica, false},
    {"Picapt^3", Quantity::Volume, kPica * kPica * kPica, false},
    {"Pica3", Quantity::Volume, kPica * kPica * kPica, false},
    {"Pica^3", Quantity::Volume, kPica * kPica * kPica, false},
    {"GRT", Quantity::Volume, 100 * kFoot * kFoot * kFoot, false},
    {"regton", Quantity::Volume, 100 * kFoot * kFoot * kFoot, false},
    {"MTON", Quantity::Volume, 40 * kFoot * kFoot * kFoot, false},
    // Area, in square metres
    {"uk_acre", Quantity::Area, 4046.8564224, false},
    {"us_acre", Quantity::Area, 43560 * (1200.0 / 3937) * (1200.0 / 3937), false}, // in survey feet
    {"ang2", Quantity::Area, kAngstrom * kAngstrom, true, 2},
    {"ang^2", Quantity::Area, kAngstrom * kAngstrom, true, 2},
    {"ar", Quantity::Area, 100, true},
    {"ft2", Quantity::Area, kFoot * kFoot, false},
    {"ft^2", Quantity::Area, kFoot * kFoot, false},
    {"ha", Quantity::Area, 10000, false},
    {"in2", Quantity::Area, kInch * kInch, false},
    {"in^2", Quantity::Area, kInch * kInch, false},
    {"ly2", Quantity::Area, kLightYear * kLightYear, false},
    {"ly^2", Quantity::Area, kLightYear * kLightYear, false},
    {"m2", Quantity::Area, 1, true, 2},
    {"m^2", Quantity::Area, 1, true, 2},
    {"Morgen", Quantity::Area, 2500, false},
    {"mi2", Quantity::Area, kMile * kMile, false},
    {"mi^2", Quantity::Area, kMile * kMile, false},
    {"Nmi2", Quantity::Area, kNauticalMile * kNauticalMile, false},
    {"Nmi^2", Quantity::Area, kNauticalMile * kNauticalMile, false},
    {"Picapt2", Quantity::Area, kPica * kPica, false},
    {"Picapt^2", Quantity::Area, kPica * kPica, false},
    {"Pica2", Quantity::Area, kPica * kPica, false},
    {"Pica^2", Quantity::Area, kPica * kPica, false},
    {"yd2", Quantity::Area, kYard * kYard, false},
    {"yd^2", Quantity::Area, kYard * kYard, false},
    // Information, in bits
    {"bit", Quantity::Information, 1, true},
    {"byte", Quantity::Information, 8, true},
    // Speed, in metres per second
    {"admkn", Quantity::Speed, 6080 * kFoot / 3600, false},
    {"kn", Quantity::Speed, kNauticalMile / 3600, false},
    {"m/h", Quantity::Speed, 1.0 / 3600, true},
    {"m/hr", Quantity::Speed, 1.0 / 3600, true},
    {"m/s", Quantity::Speed, 1, true},
    {"m/sec", Quantity::Speed, 1, true},
    {"mph", Quantity::Speed, kMile / 3600, false},
};

// A binary prefix is a power of 1024 and applies only to information units.
struct Prefix { const char *name; double factor; bool binary; };
// lookUpUnit tries prefixes in this order and takes the first whose rest names a prefix-taking
// unit, so "kibyte" fails as "k" + "ibyte" and then succeeds as "ki" + "byte".
const Prefix kPrefixes[] = {
    {"Y", 1e24, false}, {"Z", 1e21, false}, {"E", 1e18, false}, {"P", 1e15, false},
    {"T", 1e12, false}, {"G", 1e9, false}, {"M", 1e6, false}, {"k", 1e3, false},
    {"h", 1e2, false}, {"da", 1e1, false}, {"e", 1e1, false}, {"d", 1e-1, false},
    {"c", 1e-2, false}, {"m", 1e-3, false}, {"u", 1e-6, false}, {"n", 1e-9, false},
    {"p", 1e-12, false}, {"f", 1e-15, false}, {"a", 1e-18, false}, {"z", 1e-21, false},
    {"y", 1e-24, false},
    {"Yi", 1208925819614629174706176.0, true}, {"Zi", 1180591620717411303424.0, true},
    {"Ei", 1152921504606846976.0, true}, {"Pi", 1125899906842624.0, true},
    {"Ti", 1099511627776.0, true}, {"Gi", 1073741824.0, true}, {"Mi", 1048576.0, true},
    {"ki", 1024.0, true},
};

// Linear search with exact, case-sensitive byte comparison; an unknown name gives nullptr.
const Unit *findUnit(const QByteArray &name)
{
    for (const Unit &u : kUnits)
        if (name == u.name) return &u;
    return nullptr;
}

// A unit name, perhaps behind a prefix; names are case-sensitive, and a
// whole unit name wins over a prefix reading ("pt" is a pint, not a
// pico-tonne).
bool lookUpUnit(const QString &text, const Unit *&unit, double &scale)
{
    // The comparison runs on the UTF-8 bytes of the text.
    const QByteArray name = text.toUtf8();
    // A whole-name match keeps scale 1.
    scale = 1;
    if ((unit = findUnit(name))) return true;
    for (const Prefix &p : kPrefixes) {
        const int len = int(std::strlen(p.name));
        // Something must follow the prefix, so "k" alone is never kilo-nothing.
        if (!name.startsWith(p.name) || name.size() <= len) continue;
        const Unit *u = findUnit(name.mid(len));
        // The remaining name must allow prefixes: "kft" is refused because "ft" takes none, and
        // the search goes on to the next prefix.
        if (!u || !u->prefixes) continue;
        // Binary prefixes only apply to bit and byte, so "kim" is no unit.
        if (p.binary && u->quantity != Quantity::Information) continue;
        unit = u;
        // The prefix counts once per dimension: "cm2" gives (1e-2)^2 = 1e-4 square metres, "km3"
        // gives (1e3)^3 = 1e9 cubic metres.
        scale = std::pow(p.factor, u->power);
        return true;
    }
    return false;
}

// Temperatures have offsets, so they go through kelvin instead of through a factor; scale only
// matters for K and kel, the only temperature rows that take prefixes.
double toKelvin(const char *unit, double scale, double x)
{
    const QByteArray u(unit);
    if (u == "C" || u == "cel") return x + 273.15;
    // 212 degrees Fahrenheit gives (212 - 32) * 5 / 9 + 273.15 = 373.15 K.
    if (u == "F" || u == "fah") return (x - 32) * 5 / 9 + 273.15;
    if (u == "Rank") return x * 5 / 9;
    if (u == "Reau") return x * 1.25 + 273.15;
    // Kelvin with a prefix scales: 5 in "mK" is 5 * 1e-3 = 0.005 K.
    return x * scale; // K, kel with a prefix
}
// Exact inverse of toKelvin for each named scale, so a conversion from one unit to the same unit
// returns the input.
double fromKelvin(const char *unit, double scale, double k)
{
    const QByteArray u(unit);
    if (u == "C" || u == "cel") return k - 273.15;
    if (u == "F" || u == "fah") return (k - 273.15) * 9 / 5 + 32;
    if (u == "Rank") return k * 9 / 5;
    if (u == "Reau") return (k - 273.15) / 1.25;
    return k / scale;
}

Value fConvert(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_TEXT(1, fromText); FN_TEXT(2, toText);
    const Unit *from, *to;
    double fromScale, toScale;
    // An unknown name on either side, or two units of different quantities such as metres and
    // grams, is #N/A.
    if (!lookUpUnit(fromText, from, fromScale) || !lookUpUnit(toText, to, toScale) || from->quantity != to->quantity)
        return err(ErrorCode::NA);
    // Temperatures go through kelvin on both sides: the source is taken to kelvin and then written
    // in the target scale.
    if (from->quantity == Quantity::Temperature)
        return num(fromKelvin(to->name, toScale, toKelvin(from->name, fromScale, x)));
    // The value goes into the base unit and out again: 1 "mi" to "km" is 1 * 1609.344 / (1 * 1000)
    // = 1.609344.
    return num(x * (from->factor * fromScale) / (to->factor * toScale));
}

// ---- The euro ---------------------------------------------------------------------

struct EuroRate {
    // Matched case-insensitively, so "dem" finds the same row as "DEM".
    const char *code;
    // Units of this currency worth one euro; the euro row has 1.
    double perEuro;
    int decimals; // the precision results in this currency are rounded to
};
// euroRate scans this table in order; each conversion divides by the source rate and multiplies by
// the target rate.
const EuroRate kEuroRates[] = {
    {"EUR", 1, 2}, {"BEF", 40.3399, 0}, {"LUF", 40.3399, 0}, {"DEM", 1.95583, 2},
    {"ESP", 166.386, 0}, {"FRF", 6.55957, 2}, {"IEP", 0.787564, 2}, {"ITL", 1936.27, 0},
    {"NLG", 2.20371, 2}, {"ATS", 13.7603, 2}, {"PTE", 200.482, 1}, {"FIM", 5.94573, 2},
    {"GRD", 340.750, 0}, {"SIT", 239.640, 2},
};

// Linear, case-insensitive search; an unknown code gives nullptr and the caller returns #VALUE!.
const EuroRate *euroRate(const QString &code)
{
    for (const EuroRate &r : kEuroRates)
        if (code.compare(QLatin1String(r.code), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

double roundTo(double x, int decimals)
{
    const double p = std::pow(10.0, decimals);
    const double y = x * p;
    // Halves round away from zero, and the 1e-9 nudge lifts products that land just under .5 in
    // binary: 2.675 at 2 decimals gives 2.68, and -2.5 at 0 decimals gives -3.
    return std::copysign(std::floor(std::fabs(y) + 0.5 + 1e-9), y) / p;
}

// Converts between the currencies the euro replaced, at their fixed rates,
// always through the euro. Results are rounded to the target currency's
// precision unless full precision is asked for; triangulation precision
// rounds the intermediate euro amount to that many decimals (at least 3).
Value fEuroConvert(EvalContext &ctx, Args a)
{
    FN_NUM(0, x); FN_TEXT(1, sourceCode); FN_TEXT(2, targetCode);
    FN_BOOL_OR(3, full, false);
    const EuroRate *source = euroRate(sourceCode), *target = euroRate(targetCode);
    // An unknown code on either side gives #VALUE!.
    if (!source || !target) return err(ErrorCode::Value);
    // Every conversion passes through the euro, even between two replaced currencies.
    double euros = x / source->perEuro;
    if (has(a, 4)) {
        FN_NUM(4, places);
        places = std::trunc(places);
        // Triangulation precision is truncated first; anything below 3 gives #VALUE!.
        if (places < 3) return err(ErrorCode::Value);
        // Rounding the euro amount only happens between two replaced currencies, and 300 or more
        // places leaves it unrounded: 100 DEM to FRF at 3 places is 51.129 euros, then 335.38 FRF.
        if (source->perEuro != 1 && target->perEuro != 1 && places < 300) euros = roundTo(euros, int(places));
    }
    const double r = euros * target->perEuro;
    // Without full precision the result takes the target's decimals: 0 for ITL, 1 for PTE, 2 for
    // most.
    return num(full ? r : roundTo(r, target->decimals));
}

// Maps each sheet function name to its minimum and maximum argument counts and its implementation;
// ERFC and ERFC.PRECISE share one implementation.
const FunctionInfo kEngineering[] = {
    {"BIN2DEC", 1, 1, fBin2Dec, "v", "number", "Converts a binary number to decimal."},
    {"BIN2OCT", 1, 2, fBin2Oct, "v", "number, [places]", "Converts a binary number to octal."},
    {"BIN2HEX", 1, 2, fBin2Hex, "v", "number, [places]", "Converts a binary number to hexadecimal."},
    {"OCT2DEC", 1, 1, fOct2Dec, "v", "number", "Converts an octal number to decimal."},
    {"OCT2BIN", 1, 2, fOct2Bin, "v", "number, [places]", "Converts an octal number to binary."},
    {"OCT2HEX", 1, 2, fOct2Hex, "v", "number, [places]", "Converts an octal number to hexadecimal."},
    {"HEX2DEC", 1, 1, fHex2Dec, "v", "number", "Converts a hexadecimal number to decimal."},
    {"HEX2BIN", 1, 2, fHex2Bin, "v", "number, [places]", "Converts a hexadecimal number to binary."},
    {"HEX2OCT", 1, 2, fHex2Oct, "v", "number, [places]", "Converts a hexadecimal number to octal."},
    {"DEC2BIN", 1, 2, fDec2Bin, "v", "number, [places]", "Converts a decimal number to binary."},
    {"DEC2OCT", 1, 2, fDec2Oct, "v", "number, [places]", "Converts a decimal number to octal."},
    {"DEC2HEX", 1, 2, fDec2Hex, "v", "number, [places]", "Converts a decimal number to hexadecimal."},
    {"BITAND", 2, 2, fBitAnd, "v", "number1, number2", "Gives the bitwise AND of two whole numbers."},
    {"BITOR", 2, 2, fBitOr, "v", "number1, number2", "Gives the bitwise OR of two whole numbers."},
    {"BITXOR", 2, 2, fBitXor, "v", "number1, number2", "Gives the bitwise exclusive OR of two whole numbers."},
    {"BITLSHIFT", 2, 2, fBitLShift, "v", "number, shift_amount", "Shifts the bits of a number left; a negative amount shifts right."},
    {"BITRSHIFT", 2, 2, fBitRShift, "v", "number, shift_amount", "Shifts the bits of a number right; a negative amount shifts left."},
    {"DELTA", 1, 2, fDelta, "v", "number1, [number2]", "Gives 1 when two numbers are equal, otherwise 0."},
    {"GESTEP", 1, 2, fGeStep, "v", "number, [step]", "Gives 1 when a number is at least the step, otherwise 0."},
    {"ERF", 1, 2, fErf, "v", "lower_limit, [upper_limit]", "Gives the error function integrated between two limits, or from 0."},
    {"ERF.PRECISE", 1, 1, fErfPrecise, "v", "x", "Gives the error function integrated from 0 to x."},
    {"ERFC", 1, 1, fErfc, "v", "x", "Gives the complementary error function integrated from x to infinity."},
    {"ERFC.PRECISE", 1, 1, fErfc, "v", "x", "Gives the complementary error function integrated from x to infinity."},
    {"BESSELI", 2, 2, fBesselI, "v", "x, n", "Gives the modified Bessel function In(x)."},
    {"BESSELJ", 2, 2, fBesselJ, "v", "x, n", "Gives the Bessel function Jn(x)."},
    {"BESSELK", 2, 2, fBesselK, "v", "x, n", "Gives the modified Bessel function Kn(x)."},
    {"BESSELY", 2, 2, fBesselY, "v", "x, n", "Gives the Bessel function Yn(x), also called the Neumann function."},
    {"CONVERT", 3, 3, fConvert, "v", "number, from_unit, to_unit", "Converts a number from one measurement unit to another."},
    {"EUROCONVERT", 3, 5, fEuroConvert, "v", "number, source, target, [full_precision], [triangulation_precision]", "Converts between the euro and the currencies it replaced at their fixed rates."},
};

} // namespace

// Returns a view of the static table, which lives for the whole program.
std::span<const FunctionInfo> engineeringFunctions() { return kEngineering; }

} // namespace orvane::engine::fn
