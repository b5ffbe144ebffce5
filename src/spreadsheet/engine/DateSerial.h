#pragma once
// Dates as day numbers counted from 30 December 1899 (day 0), with the time
// of day as the fraction: the serial form formulas compute with.
#include <QDate>

namespace orvane::engine {

// Day number of a date, months and days outside their range roll over as
// DATE() does; false when the result is out of the supported range.
bool dateToSerial(int year, int month, int day, double &serial);
// Calendar parts of a serial's day; false for negative or huge serials.
bool serialToDate(double serial, int &year, int &month, int &day);
inline QDate epochDate() { return QDate(1899, 12, 30); }
void serialToTime(double serial, int &hour, int &minute, int &second, double &fraction);

} // namespace orvane::engine
