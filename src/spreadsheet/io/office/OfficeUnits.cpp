/*
 * Converts between the engine's units and codes and the text forms .xlsx and .ods files use:
 * OpenDocument lengths to and from twips, border and fill-pattern indices to and from .xlsx names
 * through fixed tables, built-in number format ids to and from format codes, and ISO dates and
 * durations to and from day serials. Readers report unreadable text with a sentinel (-1, 0 or
 * false) rather than failing loudly. Date conversions hand the calendar part to
 * engine::dateToSerial and engine::serialToDate and carry the time of day as a fraction of a day.
 */
#include "OfficeUnits.h"

#include "DateSerial.h"

#include <QDate>
#include <array>
#include <cmath>

namespace orvane::sheetfiles::office {

// The number is the longest leading run of digits, dots and minus signs, and the rest is the unit;
// "2.54cm" gives 2.54 and "cm", so 2.54 * 1440 / 2.54 = 1440 twips. Negative, non-finite or
// over-a-million values give -1, as does any unlisted unit, including none, so a bare "12" is
// refused.
int twipsFromLength(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == '-')) ++i;
    double v = 0;
    if (!parseNumber(text.substr(0, i), v) || !std::isfinite(v) || v < 0 || v > 1e6) return -1;
    const std::string_view unit = text.substr(i);
    double twips;
    if (unit == "in") twips = v * 1440;
    else if (unit == "cm") twips = v * 1440 / 2.54;
    else if (unit == "mm") twips = v * 144 / 2.54;
    else if (unit == "pt") twips = v * 20;
    else if (unit == "pc") twips = v * 240;
    else if (unit == "px") twips = v * 15;
    else return -1;
    // Rounded, then capped at 2^24 twips; "12mm" gives 12 * 144 / 2.54 ≈ 680.3, which rounds to
    // 680.
    return int(std::min(std::lround(twips), 1L << 24));
}

// Always four decimals of an inch: 1440 twips writes "1.0000in", which twipsFromLength reads back
// as 1440.
QString lengthFromTwips(int twips) { return QString::number(twips / 1440.0, 'f', 4) + QStringLiteral("in"); }

namespace {
// Indexed by the engine's border kind; slot 0 is empty because kind 0 has no line to name.
constexpr std::array<const char *, 8> kBorders{"", "thin", "medium", "dashed", "dotted", "thick", "double", "hair"};
// Indexed by the engine's fill pattern, so the order of these names is the engine's numbering.
constexpr std::array<const char *, 19> kPatterns{
    "none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal", "darkVertical", "darkDown", "darkUp",
    "darkGrid", "darkTrellis", "lightHorizontal", "lightVertical", "lightDown", "lightUp", "lightGrid",
    "lightTrellis", "gray125", "gray0625"};

struct Builtin { int id; const char *code; };
// Only ids listed here are known: an unlisted id such as 5 or 30 reads as "General", and
// builtinNumberFormatId returns only ids from this table.
constexpr Builtin kBuiltins[] = {
    {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
    {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"}, {14, "m/d/yyyy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
    {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
    {22, "m/d/yyyy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
    {49, "@"}};
} // namespace

// Kind 0 and out-of-range kinds give the empty string.
const char *xlsxBorderName(int kind) { return kind > 0 && kind < int(kBorders.size()) ? kBorders[std::size_t(kind)] : ""; }

int borderFromXlsx(std::string_view name)
{
    for (std::size_t i = 1; i < kBorders.size(); ++i)
        if (name == kBorders[i]) return int(i);
    // Dashed styles with no engine kind of their own fall to the nearest one: names starting
    // "medium" give medium (2), the others dashed (3); "mediumDashDot" gives 2, "slantDashDot"
    // gives 3.
    if (name == "mediumDashed" || name == "dashDot" || name == "mediumDashDot" || name == "dashDotDot"
        || name == "mediumDashDotDot" || name == "slantDashDot")
        return name.substr(0, 6) == "medium" ? 2 : 3;
    // Unknown names, and "none", read as no border.
    return 0;
}

// An out-of-range pattern is written as "solid" rather than left out.
const char *xlsxPatternName(int pattern) { return pattern >= 0 && pattern < int(kPatterns.size()) ? kPatterns[std::size_t(pattern)] : "solid"; }

int patternFromXlsx(std::string_view name)
{
    for (std::size_t i = 0; i < kPatterns.size(); ++i)
        if (name == kPatterns[i]) return int(i);
    // An unknown name reads as pattern 0, "none".
    return 0;
}

QString builtinNumberFormat(int id)
{
    for (const Builtin &b : kBuiltins)
        if (b.id == id) return QString::fromLatin1(b.code);
    return QStringLiteral("General");
}

// Needs an exact text match; -1 tells the caller the code must be written out in the styles part.
int builtinNumberFormatId(const QString &code)
{
    for (const Builtin &b : kBuiltins)
        if (code == QLatin1String(b.code)) return b.id;
    return -1;
}

// Adds each number and unit pair as days: "PT12H30M05S" gives 12/24 + 30/1440 + 5/86400 ≈ 0.52089.
// Only D before the T and H, M, S after it are accepted, so years, months and weeks fail; a unit
// that repeats is simply added again.
bool serialFromIsoDuration(std::string_view t, double &serial)
{
    // [-]PnDTnHnMn.nS
    bool negative = false;
    if (!t.empty() && t.front() == '-') { negative = true; t.remove_prefix(1); }
    if (t.empty() || t.front() != 'P') return false;
    t.remove_prefix(1);
    double total = 0;
    bool inTime = false;
    while (!t.empty()) {
        if (t.front() == 'T') { inTime = true; t.remove_prefix(1); continue; }
        std::size_t i = 0;
        while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.')) ++i;
        double v = 0;
        // Each number must be followed by a unit letter: an empty number, or digits at the very
        // end, fail.
        if (i == 0 || i >= t.size() || !parseNumber(t.substr(0, i), v)) return false;
        const char unit = t[i];
        if (unit == 'D' && !inTime) total += v;
        else if (unit == 'H' && inTime) total += v / 24;
        else if (unit == 'M' && inTime) total += v / 1440;
        else if (unit == 'S' && inTime) total += v / 86400;
        else return false;
        t.remove_prefix(i + 1);
    }
    serial = negative ? -total : total;
    // Also false when the sum has overflowed to infinity.
    return std::isfinite(serial);
}

bool serialFromIsoDate(std::string_view t, double &serial)
{
    long long y = 0, m = 0, d = 0;
    double day = 0;
    std::string_view time;
    // The date part is read at fixed offsets (four-digit year, then month and day at 5 and 8);
    // without dashes at 4 and 7 the whole text is taken as a time alone, giving a serial under 1.
    if (t.size() >= 10 && t[4] == '-' && t[7] == '-') {
        if (!parseInt(t.substr(0, 4), y) || !parseInt(t.substr(5, 2), m) || !parseInt(t.substr(8, 2), d)) return false;
        // Whether the date exists in the calendar is left to the engine; its refusal fails the
        // whole read.
        if (!engine::dateToSerial(int(y), int(m), int(d), day)) return false;
        if (t.size() > 10) {
            // After the date only 'T' and a time may follow.
            if (t[10] != 'T') return false;
            time = t.substr(11);
        }
    } else {
        time = t;
    }
    if (!time.empty()) {
        while (!time.empty() && (time.back() == 'Z')) time.remove_suffix(1);
        long long hh = 0, mm = 0;
        double ss = 0;
        // HH:MM sits at fixed offsets and seconds are optional and may be fractional:
        // "2024-03-01T12:30:00" adds (12 * 3600 + 30 * 60) / 86400 = 0.520833 to the day's serial.
        if (time.size() < 5 || time[2] != ':' || !parseInt(time.substr(0, 2), hh) || !parseInt(time.substr(3, 2), mm))
            return false;
        if (time.size() > 6 && time[5] == ':' && !parseNumber(time.substr(6), ss)) return false;
        day += (hh * 3600 + mm * 60 + ss) / 86400.0;
    }
    serial = day;
    return true;
}

// Empty when the engine cannot turn the serial into a date. The time is appended only when the
// serial has a fractional part: a fraction of 0.75 is 64800 seconds and writes "T18:00:00".
QString isoDateFromSerial(double serial)
{
    int y, m, d;
    if (!engine::serialToDate(serial, y, m, d)) return QString();
    QString s = QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
    const double frac = serial - std::floor(serial);
    if (frac > 0) {
        const long long secs = std::llround(frac * 86400);
        s += QStringLiteral("T%1:%2:%3").arg(secs / 3600, 2, 10, QLatin1Char('0')).arg(secs / 60 % 60, 2, 10, QLatin1Char('0')).arg(secs % 60, 2, 10, QLatin1Char('0'));
    }
    return s;
}

QString isoDurationFromSerial(double serial)
{
    const bool negative = serial < 0;
    const double secsTotal = std::fabs(serial) * 86400;
    const long long whole = (long long)std::floor(secsTotal);
    const double rest = secsTotal - whole;
    return QStringLiteral("%1PT%2H%3M%4S").arg(negative ? QStringLiteral("-") : QString()).arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(QString::number(whole % 60 + rest, 'f', rest > 0 ? 6 : 0));
}

} // namespace orvane::sheetfiles::office
