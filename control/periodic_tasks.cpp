#include "control/periodic_tasks.h"

#include <chrono>
#include <exception>
#include <thread>

#include "control/untValidate.h"
#include "core/date_time.h"
#include "core/timer_schedules.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"

namespace qel {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Runs one step of a tick; a failing step does not stop the steps after it.
template <typename Step>
bool Guarded(Step&& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TPeriodicTasks::TPeriodicTasks(IMainView& view, TValidate* validate)
    : sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      setMainTimerEnabled([](bool) {}),
      now(Now),
      monotonicMs(MonotonicMs),
      view_(view),
      validate_(validate) {}

void TPeriodicTasks::EnableMainTimer() {
    try {
        setMainTimerEnabled(true);
    } catch (const std::exception&) {
    }
}

void TPeriodicTasks::ReRegister() {
    validate_->UnRegisterToProxy();
    sleep(100);
    validate_->RegisterToProxy();
}

void TPeriodicTasks::tmrMainTimer() {
    if (!AppInfo.bIsRunning) return;
    try {
        setMainTimerEnabled(false);
        if (!Guarded([this] { KeepAliveStep(); })) EnableMainTimer();
        if (!Guarded([this] { RetryStep(); })) EnableMainTimer();
        if (!Guarded([this] { DeviceCheckStep(); })) EnableMainTimer();
    } catch (const std::exception&) {
    }
    EnableMainTimer();
}

void TPeriodicTasks::KeepAliveStep() {
    TTimerSchedules& s = TimerSchedules;
    if (!s.bKeepAliveRegister) {
        s.nKeepAliveRegisterCount = 0;
        return;
    }
    if (!ScheduleDue(++s.nKeepAliveRegisterCount, s.nKeepAliveRegisterTime)) return;
    s.nKeepAliveRegisterCount = 0;
    // Refreshed in place: the line stays registered, so callers reach it at every moment.
    if (validate_ && VaxSIPInfo.tSIPState == STATE_ONLINE) validate_->RegisterToProxy();
}

void TPeriodicTasks::RetryStep() {
    TTimerSchedules& s = TimerSchedules;
    if (!s.bRetryRegister) {
        s.nRetryRegisterCount = 0;
        return;
    }
    if (!ScheduleDue(++s.nRetryRegisterCount, s.nRetryRegisterTime)) return;
    s.nRetryRegisterCount = 0;
    // Not offline (say, still registering): the retry stays armed for one more period.
    if (!validate_ || VaxSIPInfo.tSIPState != STATE_OFFLINE) return;
    EnterState(*validate_, STATE_REGISTERING);
    s.nRetryRegisterTime = 0;
    s.bRetryRegister = false;
    ReRegister();
}

void TPeriodicTasks::DeviceCheckStep() {
    TTimerSchedules& s = TimerSchedules;
    if (!ScheduleDue(++s.nCheckAudioDevicesCount, s.nCheckAudioDevicesTime)) return;
    s.nCheckAudioDevicesCount = 0;
    if (!validate_) return;
    validate_->ReloadSoundDevices();
    if (!validate_->ValidateAudioDevices(ConfigInfo.sAudioDeviceIn, ConfigInfo.sAudioDeviceOut,
                                         ConfigInfo.sAudioDeviceRing))
        validate_->ShowTrayIconMessage(MSG_TRAYERROR, Tr(TMsg::M3003), 5);
}

void TPeriodicTasks::tmrOneSecTimer() {
    Guarded([this] { view_.SetClockText(FormatClock(now())); });
    Guarded([this] {
        if (VaxSIPInfo.tSIPState == STATE_INCALL)
            view_.SetDurationText(FormatDuration((monotonicMs() - VaxSIPInfo.nCallStartMs) /
                                                 1000.0 / kSecondsPerDay));
    });
    Guarded([this] {
        const TVaxSIPState_OPT state = VaxSIPInfo.tSIPState;
        if (state != STATE_DIAL_BUSY && state != STATE_DIAL_NOANSWER && state != STATE_DIAL_ERROR)
            return;
        // The failed attempt stays on display for six ticks; a failed hang-up is retried.
        // Once the close has stopped the engine there is no call left to end, and asking
        // the stopped engine would only put an error box in front of the closing window.
        if (++VaxSIPInfo.nErrorCount > 5 && validate_ && AppInfo.bIsRunning)
            validate_->HangUp(false);
    });
    Guarded([this] {
        if (VaxSIPInfo.tSIPState != STATE_RINGING) return;
        int& count = VaxSIPInfo.MyIncomingCallInfo.nRingCount;
        if (++count <= 5) return;
        count = 0;
        if (validate_) validate_->PlayAudioRingIn(VaxSIPInfo.nAudioDeviceRing);
    });
    Guarded([this] {
        TOutgoingCallInfo& call = VaxSIPInfo.MyOutgoingCallInfo;
        if (VaxSIPInfo.tSIPState != STATE_DIALING || !call.bPlayCalling) return;
        if (++call.nCallingCount <= 5) return;
        call.nCallingCount = 0;
        if (validate_) validate_->PlayAudioRingOut(VaxSIPInfo.nAudioDeviceRing);
    });
    // The close waits for four of these ticks.
    if (!AppInfo.bIsRunning) ++AppInfo.nTimesToClose;
}

}  // namespace qel
