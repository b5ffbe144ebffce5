/*
 * Converts calendar dates to serial day numbers through Qt Julian day numbers offset by epochDate,
 * converts serials back to dates, and splits a serial's fraction into clock time.
 */
#include "DateSerial.h"

#include <cmath>

namespace orvane::engine {

bool dateToSerial(int year, int month, int day, double &serial)
{
    // Years 0 to 1899 count from 1900, so 99 means 1999.
    if (year >= 0 && year < 1900)
        year += 1900;
    if (year < 0 || year > 9999)
        return false;
    long long m0 = (long long)month - 1;
    // Months outside 1..12 roll into the year by floor division: month 13 of 2020 is January 2021,
    // and month 0 is December 2019.
    long long y = year + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
    long long m = ((m0 % 12) + 12) % 12 + 1;
    if (y < 1 || y > 9999)
        return false;
    const QDate first(int(y), int(m), 1);
    // Days count on from the month's first day, so day 0 is the last day of the previous month.
    serial = double(first.toJulianDay() - epochDate().toJulianDay()) + double(day) - 1;
    return serial >= 0 && serial < 2958466;
}

bool serialToDate(double serial, int &year, int &month, int &day)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return false;
    const QDate d = QDate::fromJulianDay(epochDate().toJulianDay() + qint64(std::floor(serial)));
    year = d.year();
    month = d.month();
    day = d.day();
    return true;
}

void serialToTime(double serial, int &hour, int &minute, int &second, double &fraction)
{
    double frac = serial - std::floor(serial);
    // Round to the millisecond so 0.5 day is exactly 12:00:00.
    long long ms = std::llround(frac * 86400000.0);
    // Keeps fractions just below a whole day at 23:59:59.999 instead of rolling over.
    if (ms >= 86400000)
        ms = 86400000 - 1;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    fraction = double(ms % 1000) / 1000.0;
}

} // namespace orvane::engine
