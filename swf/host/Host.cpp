#include "Host.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace swf {
namespace {

bool localFields(std::time_t secs, std::tm& tm) {
#ifdef _WIN32
    return localtime_s(&tm, &secs) == 0;
#else
    return localtime_r(&secs, &tm) != nullptr;
#endif
}

bool utcFields(std::time_t secs, std::tm& tm) {
#ifdef _WIN32
    return gmtime_s(&tm, &secs) == 0;
#else
    return gmtime_r(&secs, &tm) != nullptr;
#endif
}

}  // namespace

double Host::wallClock() const {
    using namespace std::chrono;
    return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double Host::utcOffset(double utc) const {
    if (!std::isfinite(utc)) return 0;
    // Outside what the C library reads, the nearest instant it does read stands in.
    std::time_t secs = std::time_t(std::floor(std::fmax(-1e16, std::fmin(1e16, utc)) / 1000));
    std::tm local{}, universal{};
    if (!localFields(secs, local) || !utcFields(secs, universal)) {
        secs = 0;
        if (!localFields(secs, local) || !utcFields(secs, universal)) return 0;
    }
    // The two readings are at most a day apart.
    const int days = local.tm_year != universal.tm_year
                         ? (local.tm_year < universal.tm_year ? -1 : 1)
                         : local.tm_yday - universal.tm_yday;
    const long long seconds =
        ((days * 24LL + local.tm_hour - universal.tm_hour) * 60 + local.tm_min - universal.tm_min) *
            60 +
        local.tm_sec - universal.tm_sec;
    return double(seconds) * 1000.0;
}

}  // namespace swf
