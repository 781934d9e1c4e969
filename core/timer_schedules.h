#pragma once
// The main timer's three schedules, counted in 5-second ticks. Set by the engine
// start and the registration events, run by the main timer.

namespace qel {

struct TTimerSchedules {
    bool bKeepAliveRegister = false;
    int nKeepAliveRegisterTime = 0;  // seconds
    int nKeepAliveRegisterCount = 0;
    bool bRetryRegister = false;
    int nRetryRegisterTime = 0;  // seconds
    int nRetryRegisterCount = 0;
    int nCheckAudioDevicesTime = 60;  // seconds
    int nCheckAudioDevicesCount = 0;
};

extern TTimerSchedules TimerSchedules;

// True when a schedule of `periodSeconds`, whose tick counter was just incremented to
// `count`, is due: the smallest multiple of five seconds above the period.
inline bool ScheduleDue(int count, int periodSeconds) {
    return count > periodSeconds * 1000.0 / 5000.0;
}

}  // namespace qel
