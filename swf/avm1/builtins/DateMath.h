#pragma once
// The calendar arithmetic behind Date: time values (milliseconds since
// 1970-01-01 UTC) to fields and back, and local time in the host's zone.
#include <cstdint>
#include <string>

#include "swf/host/Host.h"

namespace swf::avm1::date {

struct Fields {
    int64_t year = 1970;
    int month = 0;    // 0..11
    int day = 1;      // 1..31
    int weekday = 4;  // 0 = Sunday
    int hours = 0, minutes = 0, seconds = 0, ms = 0;
};

int64_t daysFromCivil(int64_t year, int64_t month1to12, int64_t day);
// The fields of a finite time value read as UTC.
Fields split(double t);
// Days since the epoch; month may run past 0..11 and carries into the year.
double makeDay(double year, double month, double day);
double makeTime(double hours, double minutes, double seconds, double ms);
double makeDate(double day, double time);

double localTime(const Host& zone, double utc);
double utcFromLocal(const Host& zone, double local);

// "Sat Feb 3 04:05:06 GMT+0545 2001", or "Invalid Date".
std::string format(const Host& zone, double t);

}  // namespace swf::avm1::date
