#pragma once
// Measures and style words shared by the .xlsx and .ods readers and writers.
#include <QString>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace orvane::sheetfiles::office {

// Excel measures a column in widths of the digit "0" of the default font
// (7 pixels for Calibri 11 and Arial 10) plus 5 pixels of padding; the
// engine keeps twips, 15 to the pixel at 96 dots per inch.
inline int columnTwipsFromChars(double chars) { return int(std::lround((chars * 7.0 + 5.0) * 15.0)); }
inline double columnCharsFromTwips(int twips) { return std::max(0.0, std::round((twips / 15.0 - 5.0) / 7.0 * 256.0) / 256.0); }

// An OpenDocument length ("0.889in", "2.258cm", "64pt", "12mm", "100px") in twips; -1 when unreadable.
int twipsFromLength(std::string_view text);
QString lengthFromTwips(int twips); // in inches, as OpenDocument producers write it

// A number as text exactly as the bytes say it; false for anything else.
inline bool parseNumber(std::string_view s, double &out)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.size() > 1 && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
inline bool parseInt(std::string_view s, long long &out)
{
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Border line kinds of the engine (1 thin ... 7 hair) as .xlsx names them.
const char *xlsxBorderName(int kind);
int borderFromXlsx(std::string_view name);
// Fill patterns of the engine (1 solid, 2.. hatches in Excel's order) as .xlsx names them.
const char *xlsxPatternName(int pattern);
int patternFromXlsx(std::string_view name);
// The number formats Excel knows by number without writing them out.
QString builtinNumberFormat(int id);
int builtinNumberFormatId(const QString &code); // -1 when it has none

// "2024-03-01", "2024-03-01T12:30:00" or "12:30:00" as a serial; false when unreadable.
bool serialFromIsoDate(std::string_view text, double &serial);
// "PT12H30M05S" (an OpenDocument time) as a fraction of a day.
bool serialFromIsoDuration(std::string_view text, double &serial);
QString isoDateFromSerial(double serial);
QString isoDurationFromSerial(double serial);

} // namespace orvane::sheetfiles::office
