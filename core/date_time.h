#pragma once
// Date-times as the call record keeps them: days (with the time of day as the
// fraction) since 30 December 1899, local time.

#include <cstdint>
#include <ctime>
#include <string>

namespace qel {

double Now();
// Milliseconds on a clock that never jumps (daylight saving, a user setting the time): for
// measuring how long something lasts.
int64_t MonotonicMs();
// Local date-time of a Unix time.
double ToDateTime(std::time_t t);
// "hh" + sep + "nn"-style formatting helpers for the display.
std::string FormatClock(double dateTime);  // e.g. "14h05"
std::string FormatDuration(double days);   // "mm:ss", minutes past 59 keep counting
// "ddmmyy-hhnnss" for recording names.
std::string FormatRecordingStamp(double dateTime);

}  // namespace qel
