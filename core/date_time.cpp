/*
 * Converts between Unix times and the call record's day-count date-times and formats them for the
 * display and recording names. A date-time holds local wall-clock parts as if they were UTC, so
 * LocalParts reads it back with gmtime_r instead of applying the time zone a second time.
 */
#include "core/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace qel {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Days between 1899-12-30 and 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

std::tm LocalParts(double dateTime) {
    // Adding 0.5 before floor rounds to the nearest second: 25570.25 gives 86400 * 1.25 = 108000
    // seconds, 06:00 on 2 January 1970.
    const double seconds = std::floor((dateTime - kUnixEpochDays) * kSecondsPerDay + 0.5);
    // The value was built from local parts, so read it back as if it were UTC.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts;
}

}  // namespace

double ToDateTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    const double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    std::tm midnight = local;
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    // timegm reads local midnight as UTC, so the day count carries no zone offset: local 06:00 on
    // 2 January 1970 gives 86400 seconds, one day, and the result 25569 + 1 + 0.25.
    const std::time_t asUtc = timegm(&midnight);
    return kUnixEpochDays + std::floor(asUtc / kSecondsPerDay + 0.5) +
           secondsOfDay / kSecondsPerDay;
}

double Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const double fraction =
        duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 1000.0;
    return ToDateTime(t) + fraction / kSecondsPerDay;
}

int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string FormatClock(double dateTime) {
    const std::tm p = LocalParts(dateTime);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02dh%02d", p.tm_hour, p.tm_min);
    return buf;
}

std::string FormatDuration(double days) {
    // Negative durations count as zero; 0.01 days rounds to 864 seconds and prints "14:24".
    const long total = std::lround(std::max(0.0, days) * kSecondsPerDay);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", total / 60, total % 60);
    return buf;
}

std::string FormatRecordingStamp(double dateTime) {
    const std::tm p = LocalParts(dateTime);
    char buf[32];
    // tm_mon counts from 0 and tm_year from 1900, hence + 1 and % 100 for a two-digit month and
    // year.
    std::snprintf(buf, sizeof buf, "%02d%02d%02d-%02d%02d%02d", p.tm_mday, p.tm_mon + 1,
                  p.tm_year % 100, p.tm_hour, p.tm_min, p.tm_sec);
    return buf;
}

}  // namespace qel
