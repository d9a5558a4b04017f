// Date: a time value in milliseconds since 1970-01-01 UTC, read and written
// as local time in the host's time zone (daylight saving included) or as UTC.
// "Now" is the host's wall clock.
#include <cmath>
#include <cstdio>

#include "../../display/Stage.h"
#include "../Machine.h"
#include "DateMath.h"

namespace swf::avm1 {

namespace date {

namespace {

constexpr double kMsPerDay = 86400000.0;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Fields split(double t) {
    Fields f;
    const int64_t ms = int64_t(std::floor(t));
    const int64_t days = floorDiv(ms, int64_t(kMsPerDay));
    int64_t inDay = ms - days * int64_t(kMsPerDay);
    f.weekday = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    f.day = int(doy - (153 * mp + 2) / 5 + 1);
    f.month = int(mp < 10 ? mp + 2 : mp - 10);
    f.year = yoe + era * 400 + (f.month <= 1);
    f.hours = int(inDay / 3600000);
    inDay %= 3600000;
    f.minutes = int(inDay / 60000);
    inDay %= 60000;
    f.seconds = int(inDay / 1000);
    f.ms = int(inDay % 1000);
    return f;
}

double makeDay(double year, double month, double day) {
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(day)) return NAN;
    const double y = year + std::floor(month / 12);
    const double mn = month - std::floor(month / 12) * 12;
    if (std::fabs(y) > 1e9) return NAN;
    return double(daysFromCivil(int64_t(y), int64_t(mn) + 1, 1)) + day - 1;
}

double makeTime(double h, double m, double s, double ms) {
    return h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms;
}

double makeDate(double day, double time) { return day * kMsPerDay + time; }

double localTime(const Host& zone, double utc) { return utc + zone.utcOffset(utc); }

double utcFromLocal(const Host& zone, double local) {
    if (!std::isfinite(local)) return local;
    // The offset at the guessed instant, asked twice to land right across a change.
    const double guess = local - zone.utcOffset(local);
    return local - zone.utcOffset(guess);
}

std::string format(const Host& zone, double t) {
    if (!std::isfinite(t)) return "Invalid Date";
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double offset = zone.utcOffset(t);
    const Fields f = split(t + offset);
    const int offsetMinutes = int(std::lround(offset / 60000));
    const int absMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %lld", days[f.weekday],
                  months[f.month], f.day, f.hours, f.minutes, f.seconds,
                  offsetMinutes < 0 ? '-' : '+', absMinutes / 60, absMinutes % 60,
                  static_cast<long long>(f.year));
    return buf;
}

}  // namespace date

namespace {

using date::Fields;

double timeOf(Object* self) {
    return self && self->primitive.isNumber() ? self->primitive.number : NAN;
}

// A component argument: whole numbers, NaN stays NaN.
double component(Machine& m, const Value& v) {
    const double d = m.toNumber(v);
    return std::isfinite(d) ? std::trunc(d) : d;
}

// The year as the player read it: a 32-bit integer, which NaN and
// out-of-range values turn into the lowest one.
double yearComponent(Machine& m, const Value& v) {
    const double d = m.toNumber(v);
    if (!std::isfinite(d) || d >= 2147483648.0 || d < -2147483648.0) return -2147483648.0;
    return std::trunc(d);
}

// Years 0 to 99 in the constructor, Date.UTC and setYear mean 1900 to 1999.
double centuryYear(double y) { return (y >= 0 && y <= 99) ? 1900 + y : y; }

double fromComponents(Machine& m, std::span<Value> args) {
    const double year = centuryYear(yearComponent(m, args[0]));
    const double month = component(m, args[1]);
    const double day = args.size() > 2 ? component(m, args[2]) : 1;
    const double h = args.size() > 3 ? component(m, args[3]) : 0;
    const double mi = args.size() > 4 ? component(m, args[4]) : 0;
    const double s = args.size() > 5 ? component(m, args[5]) : 0;
    const double ms = args.size() > 6 ? component(m, args[6]) : 0;
    return date::makeDate(date::makeDay(year, month, day), date::makeTime(h, mi, s, ms));
}

void initialise(Machine& m, Object* self, std::span<Value> args) {
    double t;
    if (args.empty()) {
        t = m.stage().host().wallClock();
    } else if (args.size() == 1) {
        t = m.toNumber(args[0]);
    } else {
        t = date::utcFromLocal(m.stage().host(), fromComponents(m, args));
    }
    self->primitive = Value(t);
}

// The fields of a time value, local or UTC.
Fields fieldsOf(Machine& m, double t, bool utc) {
    return date::split(utc ? t : date::localTime(m.stage().host(), t));
}

enum class Part { FullYear, Year, Month, Date, Day, Hours, Minutes, Seconds, Milliseconds };

double partOf(const Fields& f, Part p) {
    switch (p) {
        case Part::FullYear:
            return double(f.year);
        case Part::Year:
            return double(f.year - 1900);
        case Part::Month:
            return f.month;
        case Part::Date:
            return f.day;
        case Part::Day:
            return f.weekday;
        case Part::Hours:
            return f.hours;
        case Part::Minutes:
            return f.minutes;
        case Part::Seconds:
            return f.seconds;
        case Part::Milliseconds:
            return f.ms;
    }
    return NAN;
}

void defineGetter(Machine& m, Object* proto, const std::string& name, Part part, bool utc) {
    defineMethod(m, proto, name, [part, utc](Machine& m, Object* self, std::span<Value>) -> Value {
        const double t = timeOf(self);
        if (!std::isfinite(t)) return NAN;
        return partOf(fieldsOf(m, t, utc), part);
    });
}

// Setters replace the fields from `first` on with the arguments given; the
// rest keep their values. Each answers the new time value.
enum class Field { Year, Month, Date, Hours, Minutes, Seconds, Ms };

void defineSetter(Machine& m, Object* proto, const std::string& name, Field first, int maxArgs,
                  bool utc, bool shortYear = false) {
    defineMethod(m, proto, name, [=](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return NAN;
        double t = timeOf(self);
        if (args.empty()) {
            self->primitive = Value(NAN);
            return NAN;
        }
        // Setting the year of an invalid date starts from time 0.
        if (!std::isfinite(t) && first == Field::Year) t = 0;
        if (!std::isfinite(t)) return t;
        Fields f = fieldsOf(m, t, utc);
        double v[7] = {double(f.year),    double(f.month),   double(f.day), double(f.hours),
                       double(f.minutes), double(f.seconds), double(f.ms)};
        const size_t start = size_t(first);
        for (size_t i = 0; i < args.size() && int(i) < maxArgs; ++i) {
            if (start + i == 0) {
                double y = yearComponent(m, args[i]);
                v[0] = shortYear ? centuryYear(y) : y;
            } else {
                v[start + i] = component(m, args[i]);
            }
        }
        double local =
            date::makeDate(date::makeDay(v[0], v[1], v[2]), date::makeTime(v[3], v[4], v[5], v[6]));
        double result = utc ? local : date::utcFromLocal(m.stage().host(), local);
        self->primitive = Value(result);
        return result;
    });
}

}  // namespace

void installDate(Machine& m) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [proto](Machine& m, Object* self, std::span<Value> args) -> Value {
            // super() from a subclass sets up its instance; a plain call answers now.
            if (self && self->primitive.isUndefined() && self->kind == ObjectKind::Plain &&
                m.instanceOf(self, m.get(proto, "constructor").object)) {
                initialise(m, self, args);
                return {};
            }
            return date::format(m.stage().host(), m.stage().host().wallClock());
        },
        proto);
    ctor->nativeConstruct = [proto](Machine& m, Object*, std::span<Value> args) -> Value {
        Object* d = m.newObject(proto);
        initialise(m, d, args);
        return d;
    };
    m.defineOwn(m.global, "Date", ctor, propFlags::DontEnum);

    defineMethod(m, ctor, "UTC", [](Machine& m, Object*, std::span<Value> args) -> Value {
        if (args.size() < 2) return {};
        return fromComponents(m, args);
    });

    struct Getter {
        const char* name;
        Part part;
    };
    for (bool utc : {false, true}) {
        for (const Getter& g :
             {Getter{"FullYear", Part::FullYear}, Getter{"Year", Part::Year},
              Getter{"Month", Part::Month}, Getter{"Date", Part::Date}, Getter{"Day", Part::Day},
              Getter{"Hours", Part::Hours}, Getter{"Minutes", Part::Minutes},
              Getter{"Seconds", Part::Seconds}, Getter{"Milliseconds", Part::Milliseconds}}) {
            defineGetter(m, proto, std::string(utc ? "getUTC" : "get") + g.name, g.part, utc);
        }
    }
    defineMethod(m, proto, "getTime",
                 [](Machine&, Object* self, std::span<Value>) -> Value { return timeOf(self); });
    defineMethod(m, proto, "getTimezoneOffset",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     const double t = timeOf(self);
                     if (!std::isfinite(t)) return NAN;
                     return -m.stage().host().utcOffset(t) / 60000.0;
                 });
    defineMethod(m, proto, "valueOf",
                 [](Machine&, Object* self, std::span<Value>) -> Value { return timeOf(self); });
    defineMethod(m, proto, "toString", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return date::format(m.stage().host(), timeOf(self));
    });
    defineMethod(m, proto, "setTime", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (!self) return NAN;
        double t = args.empty() ? NAN : m.toNumber(args[0]);
        if (std::isfinite(t)) t = std::trunc(t);
        self->primitive = Value(t);
        return t;
    });
    for (bool utc : {false, true}) {
        const std::string set = utc ? "setUTC" : "set";
        defineSetter(m, proto, set + "FullYear", Field::Year, 3, utc);
        defineSetter(m, proto, set + "Month", Field::Month, 2, utc);
        defineSetter(m, proto, set + "Date", Field::Date, 1, utc);
        defineSetter(m, proto, set + "Hours", Field::Hours, 4, utc);
        defineSetter(m, proto, set + "Minutes", Field::Minutes, 3, utc);
        defineSetter(m, proto, set + "Seconds", Field::Seconds, 2, utc);
        defineSetter(m, proto, set + "Milliseconds", Field::Ms, 1, utc);
    }
    defineSetter(m, proto, "setYear", Field::Year, 3, false, true);
}

}  // namespace swf::avm1
