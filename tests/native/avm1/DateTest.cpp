// Date against the C library's local time for chosen instants, across a
// daylight-saving change, the player's text form and Date.UTC, and "now" and
// the zone taken from the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ScriptFixture.h"
#include "swf/avm1/builtins/DateMath.h"

namespace {

using avm1_tests::ScriptMovie;
using swf::avm1::Machine;
using swf::avm1::Value;

// Sets the process's time zone for one test and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

Value newDate(Machine& m, std::vector<Value> args) {
    return m.construct(m.get(m.global, "Date"), args);
}

double callNumber(Machine& m, const Value& self, const char* method, std::vector<Value> args = {}) {
    return m.toNumber(m.callMethod(self, method, args));
}

TEST(Date, LocalFieldsFollowTheCLibraryAcrossDaylightSaving) {
    TimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    // Around the spring and autumn changes of 2021 (UTC seconds), and far from them.
    for (long long secs : {1615705199LL, 1615705200LL, 1636261199LL, 1636261200LL, 0LL,
                           -1594844387LL, 981152406LL}) {
        SCOPED_TRACE(secs);
        std::time_t t = std::time_t(secs);
        std::tm tm{};
        ASSERT_TRUE(localtime_r(&t, &tm));
        Value d = newDate(m, {Value(double(secs) * 1000)});
        EXPECT_EQ(callNumber(m, d, "getFullYear"), tm.tm_year + 1900);
        EXPECT_EQ(callNumber(m, d, "getMonth"), tm.tm_mon);
        EXPECT_EQ(callNumber(m, d, "getDate"), tm.tm_mday);
        EXPECT_EQ(callNumber(m, d, "getDay"), tm.tm_wday);
        EXPECT_EQ(callNumber(m, d, "getHours"), tm.tm_hour);
        EXPECT_EQ(callNumber(m, d, "getMinutes"), tm.tm_min);
        EXPECT_EQ(callNumber(m, d, "getTimezoneOffset"), -tm.tm_gmtoff / 60);
        // Built back from its local fields, the same instant comes out.
        Value again = newDate(m, {Value(tm.tm_year + 1900), Value(tm.tm_mon), Value(tm.tm_mday),
                                  Value(tm.tm_hour), Value(tm.tm_min), Value(tm.tm_sec)});
        EXPECT_EQ(callNumber(m, again, "getTime"), double(secs) * 1000);
    }
}

TEST(Date, SettersKeepLocalFieldsAcrossTheChange) {
    TimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    // 2021-03-13 12:00 EST; a day later it is 12:00 EDT, 23 hours on.
    Value d = newDate(m, {Value(2021), Value(2), Value(13), Value(12)});
    const double before = callNumber(m, d, "getTime");
    callNumber(m, d, "setDate", {Value(14)});
    EXPECT_EQ(callNumber(m, d, "getHours"), 12);
    EXPECT_EQ(callNumber(m, d, "getTime") - before, 23 * 3600000.0);
    EXPECT_EQ(callNumber(m, d, "getTimezoneOffset"), 240);
}

TEST(Date, TextFormUtcAndInvalidDates) {
    TimeZone tz("<+0545>-5:45");
    ScriptMovie movie(8, {});
    Machine& m = movie.machine();
    struct Case {
        double time;
        const char* text;
    };
    for (const Case& c :
         {Case{981152406000, "Sat Feb 3 04:05:06 GMT+0545 2001"},
          Case{-1000, "Thu Jan 1 05:44:59 GMT+0545 1970"}, Case{NAN, "Invalid Date"}}) {
        EXPECT_EQ(m.toString(m.callMethod(newDate(m, {Value(c.time)}), "toString", {})), c.text);
    }
    Value utc = m.get(m.get(m.global, "Date").object, "UTC");
    auto utcOf = [&](std::vector<Value> args) { return m.toNumber(m.call(utc, Value(), args)); };
    EXPECT_EQ(
        utcOf({Value(2000), Value(11), Value(31), Value(23), Value(59), Value(59), Value(999)}),
        978307199999.0);
    EXPECT_EQ(utcOf({Value(1), Value(2)}), -2172355200000.0);  // years 0..99 are 1900..1999
    EXPECT_TRUE(m.call(utc, Value(), {}).isUndefined());
    Value bad = newDate(m, {Value(NAN)});
    EXPECT_TRUE(std::isnan(callNumber(m, bad, "getHours")));
    EXPECT_EQ(m.typeOf(m.call(m.get(m.global, "Date"), Value(), {})), "string");
}

TEST(Date, NowAndTheZoneComeFromTheHost) {
    TimeZone tz("UTC0");  // the system's zone must not show through
    struct Case {
        double offsetMinutes;
        const char* text;
        double hours;
    };
    for (const Case& c : {Case{345, "Sat Feb 3 04:05:06 GMT+0545 2001", 4},
                          Case{-300, "Fri Feb 2 17:20:06 GMT-0500 2001", 17}}) {
        SCOPED_TRACE(c.text);
        ScriptMovie movie(8, {});
        movie.stopWallClock({981152406000.0, c.offsetMinutes * 60000});
        Machine& m = movie.machine();
        EXPECT_EQ(m.toString(m.call(m.get(m.global, "Date"), Value(), {})), c.text);
        Value d = newDate(m, {});
        EXPECT_EQ(callNumber(m, d, "getTime"), 981152406000.0);
        EXPECT_EQ(callNumber(m, d, "getHours"), c.hours);
        EXPECT_EQ(callNumber(m, d, "getTimezoneOffset"), -c.offsetMinutes);
        // Local fields given to the constructor are read in the host's zone.
        Value local = newDate(m, {Value(2001), Value(1), Value(3), Value(4), Value(5), Value(6)});
        EXPECT_EQ(callNumber(m, local, "getTime"),
                  981152406000.0 + (345 - c.offsetMinutes) * 60000);
    }
}

}  // namespace
