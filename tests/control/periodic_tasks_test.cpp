// The two timers' tasks, ticked by hand, with the real controller and engine wrapper
// on the scripted control, the recording window and the silent cue player.
#include "control/periodic_tasks.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/timer_schedules.h"
#include "tests/control/validate_fixture.h"

namespace qel::test {
namespace {

// Builds a date-time for one fixed day at the given local time. tm_isdst = -1 lets mktime decide
// whether daylight saving applies, so the result follows the local clock either way.
double LocalDateTime(int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = 2026 - 1900;
    parts.tm_mon = 4;
    parts.tm_mday = 4;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return ToDateTime(std::mktime(&parts));
}

// Replaces the tasks' sleep, main-timer switch, wall clock and monotonic clock with recorders and
// fields the tests set, so ticks run at once and repeat exactly. Control calls made during setup
// are cleared so that counts start from zero.
class PeriodicTasks : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The schedules are global; resetting them keeps counts left by earlier tests from
        // shifting tick numbers.
        TimerSchedules = TTimerSchedules{};
        ConfigInfo.bRegisterToProxy = true;
        ConfigInfo.nRegisterToProxyTime = 3600;
        // The cue files the ring repeats ask for.
        AppInfo.sAppFilePath = app.str();
        ASSERT_TRUE(ForceDirectories(app.str() + "Lib/"));
        ConfigInfo.sRingFileNameIn = "RingIn.wav";
        ConfigInfo.sRingFileNameOut = "RingOut.wav";
        WriteFile(app.path() / "Lib/RingIn.wav", "RIFF");
        WriteFile(app.path() / "Lib/RingOut.wav", "RIFF");

        tasks = std::make_unique<TPeriodicTasks>(view, validate.get());
        tasks->sleep = [this](int ms) {
            sleeps.push_back(ms);
            // Records the last control call before each sleep, so a test can see what a pause
            // followed.
            callsAtSleep.push_back(control.Calls().empty() ? "" : control.Calls().back());
        };
        tasks->setMainTimerEnabled = [this](bool on) { mainTimerSwitches.push_back(on); };
        tasks->now = [this] { return clock; };
        tasks->monotonicMs = [this] { return steadyMs; };
        control.ClearCalls();
    }

    // Ticks the main timer `n` times; returns the ticks (counted from 1) at which the
    // line was registered again.
    std::vector<int> MainTicks(int n) {
        std::vector<int> fired;
        for (int i = 1; i <= n; ++i) {
            // Counts by prefix, so a registration with any expiry matches.
            const int before = control.Count("RegisterToProxy(");
            tasks->tmrMainTimer();
            if (control.Count("RegisterToProxy(") > before) fired.push_back(i);
        }
        return fired;
    }
    void OneSecTicks(int n) {
        for (int i = 0; i < n; ++i) tasks->tmrOneSecTimer();
    }
    void KeepAlive(int seconds) {
        TimerSchedules.bKeepAliveRegister = true;
        TimerSchedules.nKeepAliveRegisterTime = seconds;
    }

    TempDir app;
    std::unique_ptr<TPeriodicTasks> tasks;
    std::vector<int> sleeps;
    std::vector<std::string> callsAtSleep;
    std::vector<bool> mainTimerSwitches;
    // 13:07:30 local time, the first case the clock test checks.
    double clock = LocalDateTime(13, 7, 30);
    int64_t steadyMs = 0;
};

// ---- main timer ----

TEST_F(PeriodicTasks, KeepAliveReRegistersAtTheNextMultipleOfFiveSecondsAboveThePeriod) {
    struct Case {
        int seconds;
        std::vector<int> ticks;  // 5-second ticks within the first 75 seconds
    };
    // Each tick is 5 s, and the interval is floor(P/5)+1 ticks. A period of 10 s gives 3 ticks (15
    // s), 14 s gives 3, 15 s gives 4 (20 s), and 0 re-registers at every tick.
    for (const Case& c : {Case{10, {3, 6, 9, 12, 15}},  // every 15 s
                          Case{30, {7, 14}},            // every 35 s
                          Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                          Case{14, {3, 6, 9, 12, 15}}, Case{15, {4, 8, 12}}}) {
        SCOPED_TRACE(c.seconds);
        TimerSchedules = TTimerSchedules{};
        Enter(STATE_ONLINE);
        KeepAlive(c.seconds);
        EXPECT_EQ(MainTicks(15), c.ticks);
        // Each re-registration asks for the configured 3600-second expiry.
        EXPECT_EQ(control.Count("RegisterToProxy(3600)"), static_cast<int>(c.ticks.size()));
    }
}

TEST_F(PeriodicTasks, KeepAliveRefreshesTheRegistrationInPlaceWithoutWaiting) {
    Enter(STATE_ONLINE);
    KeepAlive(10);
    MainTicks(3);
    // No UnRegisterToProxy precedes the refresh and nothing sleeps, so the line stays online
    // throughout.
    EXPECT_EQ(control.CallsOf({"UnRegisterToProxy", "RegisterToProxy"}),
              (std::vector<std::string>{"RegisterToProxy(3600)"}));
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    // The timer is off for the length of each tick.
    EXPECT_EQ(mainTimerSwitches, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST_F(PeriodicTasks, KeepAliveOnlyWhileIdleAndRegisteredButItsCountKeepsRestarting) {
    // No non-idle state registers. Six ticks are two whole 3-tick periods, so a count that kept
    // running during these states is back at 0.
    for (TVaxSIPState_OPT state : {STATE_INCALL, STATE_OFFLINE, STATE_REGISTERING, STATE_DIALING,
                                   STATE_RINGING, STATE_NONE}) {
        SCOPED_TRACE(static_cast<int>(state));
        TimerSchedules = TTimerSchedules{};
        Enter(state);
        KeepAlive(10);
        EXPECT_TRUE(MainTicks(6).empty());
        EXPECT_EQ(TimerSchedules.nKeepAliveRegisterCount, 0);
        EXPECT_EQ(control.Count("RegisterToProxy("), 0);
    }
    // The call ends between two periods: the next re-registration keeps the rhythm.
    TimerSchedules = TTimerSchedules{};
    Enter(STATE_INCALL);
    KeepAlive(10);
    MainTicks(4);
    Enter(STATE_ONLINE);
    // The count runs on during the call. After 4 ticks it is one past a period boundary, so the
    // next firing comes at tick 2 and then at tick 5, ticks 6 and 9 overall.
    EXPECT_EQ(MainTicks(5), (std::vector<int>{2, 5}));
}

TEST_F(PeriodicTasks, KeepAliveOffNeverReRegisters) {
    Enter(STATE_ONLINE);
    TimerSchedules.bKeepAliveRegister = false;
    TimerSchedules.nKeepAliveRegisterTime = 0;
    TimerSchedules.nKeepAliveRegisterCount = 7;
    EXPECT_TRUE(MainTicks(20).empty());
    // With keep-alive off, a leftover count is cleared rather than kept.
    EXPECT_EQ(TimerSchedules.nKeepAliveRegisterCount, 0);
}

TEST_F(PeriodicTasks, RetryAfterAFailedRegistrationShowsRegisteringAndRegisters) {
    struct Case {
        int keepAliveTime;
        int tick;  // the 5-second tick at which the retry runs
    };
    // As the cases show, a 5-second keep-alive waits as long as a 10-second one, three ticks,
    // while 30 s waits seven.
    for (const Case c : {Case{5, 3}, Case{10, 3}, Case{30, 7}}) {
        SCOPED_TRACE(c.keepAliveTime);
        TimerSchedules = TTimerSchedules{};
        Enter(STATE_ONLINE);
        ConfigInfo.nKeepAliveTime = c.keepAliveTime;
        // A failed registration takes the line offline and arms the retry.
        vax->OnFailToRegister();
        ASSERT_EQ(VaxSIPInfo.tSIPState, STATE_OFFLINE);
        ASSERT_TRUE(TimerSchedules.bRetryRegister);

        EXPECT_TRUE(MainTicks(c.tick - 1).empty());
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_OFFLINE);
        EXPECT_EQ(MainTicks(1), std::vector<int>{1});
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_REGISTERING);
        EXPECT_NE(view.status.find(Tr(TMsg::StatusRegistering)), std::string::npos) << view.status;
        EXPECT_FALSE(TimerSchedules.bRetryRegister);
        EXPECT_EQ(TimerSchedules.nRetryRegisterTime, 0);
        // Unlike keep-alive, the retry unregisters before it registers again.
        EXPECT_EQ(control.CallsOf({"UnRegisterToProxy", "RegisterToProxy"}),
                  (std::vector<std::string>{"UnRegisterToProxy()", "RegisterToProxy(3600)"}));
        // Disarmed: no further retries.
        EXPECT_TRUE(MainTicks(10).empty());
        EXPECT_EQ(TimerSchedules.nRetryRegisterCount, 0);
    }
}

TEST_F(PeriodicTasks, RetryDueWhileRegisteringIsPostponedByOnePeriod) {
    ConfigInfo.nKeepAliveTime = 10;
    vax->OnFailToRegister();
    VaxSIPInfo.tSIPState = STATE_REGISTERING;  // a registration is on its way
    // The retry would be due at tick 3. While a registration is under way it stays armed and its
    // count restarts, so once offline it fires at the third tick of the next period.
    EXPECT_TRUE(MainTicks(3).empty());
    EXPECT_TRUE(TimerSchedules.bRetryRegister);
    EXPECT_EQ(TimerSchedules.nRetryRegisterCount, 0);

    VaxSIPInfo.tSIPState = STATE_OFFLINE;  // and it failed without a new retry
    EXPECT_EQ(MainTicks(3), std::vector<int>{3});
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_REGISTERING);
}

TEST_F(PeriodicTasks, DeviceCheckEverySixtyFiveSecondsWithBalloon3003WhileADeviceIsMissing) {
    Enter(STATE_ONLINE);
    // Twelve 5-second ticks make 60 s; the thirteenth (65 s) runs the check and resets the count.
    for (int i = 0; i < 12; ++i) tasks->tmrMainTimer();
    EXPECT_TRUE(view.trayMessages.empty());
    EXPECT_EQ(TimerSchedules.nCheckAudioDevicesCount, 12);
    tasks->tmrMainTimer();  // 65 s: the devices are there, nothing to say
    EXPECT_TRUE(view.trayMessages.empty());
    EXPECT_EQ(TimerSchedules.nCheckAudioDevicesCount, 0);

    // Leaves only a device that is not the configured speaker, "Speaker".
    control.SetOutputDevices({"USB Headset"});  // the configured speaker was unplugged
    for (int i = 0; i < 12; ++i) tasks->tmrMainTimer();
    EXPECT_TRUE(view.trayMessages.empty());
    tasks->tmrMainTimer();
    ASSERT_EQ(view.trayMessages.size(), 1u);
    EXPECT_EQ(view.trayMessages[0].kind, MSG_TRAYERROR);
    EXPECT_NE(view.trayMessages[0].text.find(Tr(TMsg::M3003)), std::string::npos);
    // While the device stays missing, the balloon repeats every 13 ticks.
    for (int i = 0; i < 13; ++i) tasks->tmrMainTimer();
    EXPECT_EQ(view.trayMessages.size(), 2u);
    // The configured names stay as they were.
    EXPECT_EQ(ConfigInfo.sAudioDeviceOut, "Speaker");
}

TEST_F(PeriodicTasks, MainTimerDoesNothingOnceTheCloseBegan) {
    Enter(STATE_ONLINE);
    KeepAlive(0);
    // With bIsRunning false the tick returns before touching the timer switch or any counter, even
    // though keep-alive is due at every tick.
    AppInfo.bIsRunning = false;
    EXPECT_TRUE(MainTicks(20).empty());
    EXPECT_TRUE(mainTimerSwitches.empty());
    EXPECT_EQ(TimerSchedules.nCheckAudioDevicesCount, 0);
    EXPECT_EQ(TimerSchedules.nKeepAliveRegisterCount, 0);
}

TEST_F(PeriodicTasks, AFailingStepLeavesTheOthersRunningAndTheTimerOn) {
    KeepAlive(0);
    // Both registration calls always fail.
    control.FailAlways("UnRegisterToProxy", 10);
    control.FailAlways("RegisterToProxy", 10);
    // The registration retry fails half-way at every tick.
    tasks->sleep = [](int) { throw std::runtime_error("interrupted"); };
    for (int i = 0; i < 13; ++i) {
        VaxSIPInfo.tSIPState = STATE_OFFLINE;
        TimerSchedules.bRetryRegister = true;
        tasks->tmrMainTimer();
    }
    // UnRegisterToProxy ran in all 13 ticks, so a throw in one tick does not stop the next. The
    // device check still reached 65 s and reset its count.
    EXPECT_EQ(control.Count("UnRegisterToProxy("), 13);
    EXPECT_EQ(TimerSchedules.nCheckAudioDevicesCount, 0);  // the device check still ran
    ASSERT_FALSE(mainTimerSwitches.empty());
    // The last switch is on, so the timer is enabled again even after a throwing step.
    EXPECT_TRUE(mainTimerSwitches.back());
}

// ---- one-second timer ----

TEST_F(PeriodicTasks, ClockAndCallDuration) {
    struct Case {
        int h, m, s;
        const char* shown;
    };
    // Hours and minutes are zero-padded and joined by 'h', and seconds are dropped: 09:05:59 shows
    // as 09h05.
    for (const Case c : {Case{13, 7, 30, "13h07"}, Case{0, 0, 0, "00h00"}, Case{9, 5, 59, "09h05"},
                         Case{23, 59, 59, "23h59"}}) {
        clock = LocalDateTime(c.h, c.m, c.s);
        tasks->tmrOneSecTimer();
        EXPECT_EQ(view.clock, c.shown);
    }

    Enter(STATE_ONLINE);
    view.duration = "untouched";
    // Outside a call, the duration field is left as it was.
    tasks->tmrOneSecTimer();
    EXPECT_EQ(view.duration, "untouched");

    Enter(STATE_INCALL);
    clock = LocalDateTime(13, 7, 30);
    VaxSIPInfo.tCallStartTime = LocalDateTime(13, 5, 27);
    // The duration comes from the monotonic clock. 123000 ms past nCallStartMs is 2 min 3 s, shown
    // as 02:03; the wall-clock jumps that follow do not alter it.
    VaxSIPInfo.nCallStartMs = 1'000'000;
    steadyMs = 1'000'000 + 123'000;
    tasks->tmrOneSecTimer();
    EXPECT_EQ(view.duration, "02:03");
    // Daylight saving ends: the wall clock goes back an hour, the call goes on counting.
    clock = LocalDateTime(12, 7, 31);
    steadyMs += 1'000;
    tasks->tmrOneSecTimer();
    EXPECT_EQ(view.duration, "02:04");
    EXPECT_EQ(view.clock, "12h07");
    clock = LocalDateTime(14, 7, 32);  // and a user setting it forward changes nothing either
    steadyMs += 1'000;
    tasks->tmrOneSecTimer();
    EXPECT_EQ(view.duration, "02:05");
}

TEST_F(PeriodicTasks, FailedAttemptStaysSixTicksThenTheLineIsIdleAgain) {
    // Each failed-attempt state keeps its status for five ticks while nErrorCount counts up. The
    // sixth tick hangs up with Disconnect(0), returns the line to online and clears the count.
    for (TVaxSIPState_OPT state : {STATE_DIAL_BUSY, STATE_DIAL_NOANSWER, STATE_DIAL_ERROR}) {
        SCOPED_TRACE(static_cast<int>(state));
        Enter(state);
        const std::string shown = view.status;
        OneSecTicks(5);
        EXPECT_EQ(VaxSIPInfo.tSIPState, state);
        EXPECT_EQ(view.status, shown);
        EXPECT_EQ(VaxSIPInfo.nErrorCount, 5);
        tasks->tmrOneSecTimer();
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
        EXPECT_EQ(VaxSIPInfo.nErrorCount, 0);
        EXPECT_EQ(control.Count("Disconnect(0)"), 1);
    }
}

// The close has already stopped the engine: the countdown goes on without asking it
// to end a call, so no error box appears in front of the closing window.
TEST_F(PeriodicTasks, FailedAttemptShownWhileClosingIsNotHungUpOnTheStoppedEngine) {
    Enter(STATE_DIAL_BUSY);
    AppInfo.bIsRunning = false;
    // A Disconnect call would fail and raise a box, so an empty box list also shows it was never
    // called.
    control.FailAlways("Disconnect", 10);
    OneSecTicks(8);
    EXPECT_EQ(control.Count("Disconnect("), 0);
    EXPECT_TRUE(NewBoxes().empty());
    // The close countdown still advances once per tick.
    EXPECT_EQ(AppInfo.nTimesToClose, 8);
}

TEST_F(PeriodicTasks, RefusedHangUpOfAFailedAttemptIsTriedAgainEverySecond) {
    Enter(STATE_DIAL_BUSY);
    // Two refused hang-ups keep the state at ticks 6 and 7 while nErrorCount goes on growing. The
    // third try, at tick 8, succeeds, making three Disconnect(0) calls in all.
    control.FailNext("Disconnect", 10);
    control.FailNext("Disconnect", 10);
    OneSecTicks(6);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIAL_BUSY);
    EXPECT_GT(VaxSIPInfo.nErrorCount, 5);
    tasks->tmrOneSecTimer();
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIAL_BUSY);
    tasks->tmrOneSecTimer();
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(control.Count("Disconnect(0)"), 3);
}

TEST_F(PeriodicTasks, RingRepeatsEverySixthSecondAndALongRingIsNotCutOrQueued) {
    // A replay falls due every sixth second but is dropped while the previous cue still plays, not
    // queued. At second 6 nothing new starts and the ring count restarts. After the file ends at
    // second 10, the next play waits for second 12, on ring device 1.
    Enter(STATE_RINGING);
    VaxSIPInfo.nAudioDeviceRing = 1;
    validate->PlayAudioRingIn(1);  // the ring of the incoming call, at second 0
    ASSERT_EQ(cues.plays.size(), 1u);

    OneSecTicks(6);  // second 6: the ring file (10 s long) still plays, the replay is dropped
    EXPECT_EQ(cues.plays.size(), 1u);
    EXPECT_EQ(VaxSIPInfo.MyIncomingCallInfo.nRingCount, 0);
    OneSecTicks(4);
    cues.Finish();  // second 10: the file ends
    OneSecTicks(1);
    EXPECT_EQ(cues.plays.size(), 1u);
    OneSecTicks(1);  // second 12
    ASSERT_EQ(cues.plays.size(), 2u);
    EXPECT_EQ(cues.plays[1].path, app.str() + "Lib/RingIn.wav");
    EXPECT_EQ(cues.plays[1].device, 1);
    cues.Finish();
    OneSecTicks(6);
    EXPECT_EQ(cues.plays.size(), 3u);
}

TEST_F(PeriodicTasks, RingbackFollowsA180AtOnceThenEverySixthSecond) {
    Enter(STATE_DIALING);
    VaxSIPInfo.nAudioDeviceRing = 0;
    OneSecTicks(12);  // no ringback before the far end rings
    EXPECT_TRUE(cues.plays.empty());

    // A 180 leaves bPlayCalling set with nCallingCount at 5, so the very next tick plays the
    // ringback; after that it repeats every sixth tick.
    VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling = true;
    VaxSIPInfo.MyOutgoingCallInfo.nCallingCount = 5;  // as a 180 leaves it
    OneSecTicks(1);
    ASSERT_EQ(cues.plays.size(), 1u);
    EXPECT_EQ(cues.plays[0].path, app.str() + "Lib/RingOut.wav");
    EXPECT_EQ(cues.plays[0].device, 0);
    cues.Finish();
    OneSecTicks(5);
    EXPECT_EQ(cues.plays.size(), 1u);
    OneSecTicks(1);
    EXPECT_EQ(cues.plays.size(), 2u);
}

TEST_F(PeriodicTasks, CloseCountdownWhileTheClockGoesOn) {
    // While closing, nTimesToClose rises once per tick across the minute change and the clock
    // still updates; while running, it stays 0.
    AppInfo.bIsRunning = false;
    AppInfo.nTimesToClose = 0;
    clock = LocalDateTime(10, 0, 58);
    OneSecTicks(2);
    EXPECT_EQ(AppInfo.nTimesToClose, 2);
    clock = LocalDateTime(10, 1, 0);
    OneSecTicks(2);
    EXPECT_EQ(AppInfo.nTimesToClose, 4);
    EXPECT_EQ(view.clock, "10h01");

    AppInfo.bIsRunning = true;
    AppInfo.nTimesToClose = 0;
    OneSecTicks(3);
    EXPECT_EQ(AppInfo.nTimesToClose, 0);
}

}  // namespace
}  // namespace qel::test
