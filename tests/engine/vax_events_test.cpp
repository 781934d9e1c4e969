// The control's events through the wrapper into the real controller: each handler's
// transitions, and events that come in the wrong state, twice or out of order.
#include <filesystem>
#include <functional>

#include "tests/engine/vax_test_fixture.h"

namespace qel::test {
namespace {

using Calls = std::vector<std::string>;

// Only the caller's number reaches the display name field, not the display name "Ana"; the display
// name is kept in the incoming-call record instead. The ring cue must be RingIn.wav on device 0.
// No reject or accept may be sent, because ringing waits for the user.
TEST_F(VaxTest, IncomingCallRingsAndShowsTheCaller) {
    Line(STATE_ONLINE);
    vax->OnIncomingCall("call-1", "Ana", "5551234", "sip:5551234@10.0.0.1", "sip:1001@10.0.0.1");

    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);
    EXPECT_EQ(view.status, Status(TMsg::StatusRinging));
    EXPECT_EQ(view.name, "5551234");
    const TIncomingCallInfo& incoming = VaxSIPInfo.MyIncomingCallInfo;
    EXPECT_EQ(incoming.sCallId, "call-1");
    EXPECT_EQ(incoming.sDisplayName, "Ana");
    EXPECT_EQ(VaxSIPInfo.sNumber, "5551234");
    EXPECT_EQ(incoming.sFromURI, "sip:5551234@10.0.0.1");
    EXPECT_EQ(incoming.sToURI, "sip:1001@10.0.0.1");
    EXPECT_TRUE(view.ringingLayout);
    ASSERT_EQ(cues.plays.size(), 1u);
    EXPECT_EQ(std::filesystem::path(cues.plays[0].path).filename(), "RingIn.wav");
    EXPECT_EQ(cues.plays[0].device, 0);
    EXPECT_EQ(control.Count("RejectCall("), 0);
    EXPECT_EQ(control.Count("AcceptCall("), 0);
}

// Each row is one reason a new call cannot ring. Every row expects the same outcome: exactly one
// RejectCall carrying the call id, no state change, no new status line, and an incoming-call
// record that still holds the previous call.
TEST_F(VaxTest, IncomingCallsThatCannotRingAreRejectedWithoutATrace) {
    struct Case {
        const char* why;
        TVaxSIPState_OPT state;
        bool busy;
        bool checkOrigin;
        const char* from;
    };
    const Case table[] = {
        {"second call during a call", STATE_INCALL, false, false, "sip:2@10.0.0.1"},
        {"not registered", STATE_OFFLINE, false, false, "sip:2@10.0.0.1"},
        {"second caller while ringing", STATE_RINGING, false, false, "sip:2@10.0.0.1"},
        {"engine line busy", STATE_ONLINE, true, false, "sip:2@10.0.0.1"},
        {"unknown origin", STATE_ONLINE, false, true, "sip:2@10.6.6.6"},
        {"no origin", STATE_ONLINE, false, true, "garbage"},
    };
    ConfigInfo.sSIPProxy1 = "10.0.0.1";
    for (const Case& c : table) {
        SCOPED_TRACE(c.why);
        Line(c.state);
        // Calls are cleared per row so that the single-RejectCall expectation counts only this
        // row's event.
        control.ClearCalls();
        control.SetLineBusy(c.busy);
        ConfigInfo.bAvoidInvalidRequest = c.checkOrigin;
        // The history size is taken before the event, so a status write of any kind, even one that
        // repeats the same text, shows up as growth.
        const std::size_t shown = view.statusHistory.size();
        vax->OnIncomingCall("call-9", "Eve", "2", c.from, "");
        EXPECT_EQ(control.CallsOf({"RejectCall"}), Calls{"RejectCall(call-9)"});
        EXPECT_EQ(VaxSIPInfo.tSIPState, c.state);
        EXPECT_EQ(view.statusHistory.size(), shown);
        // The refused call must not overwrite the stored incoming-call record, or a later
        // ringing-stop or answer would act on the wrong id.
        EXPECT_NE(VaxSIPInfo.MyIncomingCallInfo.sCallId, "call-9");
    }

    // Announced twice, the ringing call is neither refused nor shown again.
    control.ClearCalls();
    // The last table row left the origin check on, and "call-3" below would otherwise be judged by
    // it.
    ConfigInfo.bAvoidInvalidRequest = false;
    control.SetLineBusy(false);
    // Ringing("call-3") puts the line into the ringing state for that id. The repeat announcement
    // below uses the same id, so it counts as a duplicate and not as a second caller.
    Ringing("call-3");
    const std::size_t ringingShown = view.statusHistory.size();
    vax->OnIncomingCall("call-3", "Ana", "5551234", "sip:5551234@10.0.0.1", "");
    EXPECT_EQ(control.Count("RejectCall("), 0);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);
    EXPECT_EQ(view.statusHistory.size(), ringingShown);

    // Without the origin check the same caller rings.
    control.SetLineBusy(false);
    ConfigInfo.bAvoidInvalidRequest = false;
    // The line is still ringing for call-3 here. Without returning to online, this caller would be
    // refused as a second caller while ringing, whatever the origin check says.
    Line(STATE_ONLINE);
    vax->OnIncomingCall("call-9", "Eve", "2", "sip:2@10.6.6.6", "");
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);
}

// With auto-answer on, the fixture's ringing step ends already in a call, and the ringing layout
// is never left on screen.
TEST_F(VaxTest, AutoAnswerAnswersAtOnceAndAFailedAnswerRejects) {
    VaxSIPInfo.bInAutoAnswer = true;
    Ringing();
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_FALSE(view.ringingLayout);

    // The next AcceptCall fails with code 30. The setup tests map that code to M4021, which is the
    // text the balloon must contain below.
    control.FailNext("AcceptCall", 30);
    // bInAutoAnswer is still true, so this incoming call is answered at once and hits the armed
    // failure.
    Line(STATE_ONLINE);
    vax->OnIncomingCall("call-2", "", "5551234", "sip:5551234@10.0.0.1", "");
    // The arguments of the single accept attempt are pinned. RejectCall is checked with GE because
    // more than one refusal is allowed after the failed answer.
    EXPECT_EQ(control.CallsOf({"AcceptCall"}), (Calls{"AcceptCall(0,call-2,1,1)"}));
    EXPECT_GE(control.Count("RejectCall(call-2)"), 1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    // Raised by an event: a balloon, never a box that would hold the line until someone clicks.
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(view.trayMessages.size(), 1u);
    EXPECT_NE(view.trayMessages[0].text.find(Tr(TMsg::M4021)), std::string::npos);
}

TEST_F(VaxTest, FarEndGoneSilentEndsTheCallWithABalloon) {
    Line(STATE_INCALL);
    vax->OnMediaTimeout(0);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(control.CallsOf({"Disconnect"}), Calls{"Disconnect(0)"});
    ASSERT_EQ(view.trayMessages.size(), 1u);
    EXPECT_NE(view.trayMessages[0].text.find(Tr(TMsg::M1009)), std::string::npos);
    EXPECT_TRUE(Boxes().empty());

    // The line is already online, so a second timeout must send no Disconnect and add no balloon.
    vax->OnMediaTimeout(0);  // nothing left to end
    EXPECT_EQ(control.Count("Disconnect("), 1);
    EXPECT_EQ(view.trayMessages.size(), 1u);
}

// Ringing() sets up the fixture's default ringing call. As the assertions below show, its id is
// "call-1" and its number is 5551234.
TEST_F(VaxTest, CallerWhoGivesUpLeavesAMissedCallOnlyWhileRinging) {
    Ringing();
    // A stop for any other id must be ignored. Otherwise a refused second caller hanging up would
    // end the call that is actually ringing.
    vax->OnIncomingCallRingingStop("another-call");  // a refused caller hanging up
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);

    // The start event for the current call must not disturb the ringing state, so the stop that
    // follows still finds it ringing.
    vax->OnIncomingCallRingingStart("call-1");
    vax->OnIncomingCallRingingStop("call-1");
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    // The missed-call notice is appended to the online status. The caller's number is left in the
    // number box, ready to call back.
    EXPECT_EQ(view.status, Status(TMsg::StatusOnline) + Tr(TMsg::StatusMissedCall));
    EXPECT_EQ(view.numberBox, "5551234");
    EXPECT_FALSE(view.ringingLayout);
    // A caller who gave up needs no reject or disconnect, so the control receives nothing.
    EXPECT_TRUE(control.Calls().empty());

    const std::size_t shown = view.statusHistory.size();
    vax->OnIncomingCallRingingStop("call-1");  // a duplicate
    EXPECT_EQ(view.statusHistory.size(), shown);
}

// The rows cover a connect event in each relevant state. Only a dial or a ringing call becomes a
// call. An unexpected connect on an idle or failed line is hung up, while one that comes during a
// hang-up or on another line is ignored.
TEST_F(VaxTest, ConnectEvent) {
    struct Case {
        const char* why;
        TVaxSIPState_OPT state;
        int line;
        bool inHangup;
        TVaxSIPState_OPT after;
        Calls sent;
    };
    const Case table[] = {
        {"answered dial", STATE_DIALING, 0, false, STATE_INCALL, {}},
        {"ringing call", STATE_RINGING, 0, false, STATE_INCALL, {}},
        {"nobody waits", STATE_ONLINE, 0, false, STATE_ONLINE, {"Disconnect(0)"}},
        {"failed attempt shown", STATE_DIAL_BUSY, 0, false, STATE_DIAL_BUSY, {"Disconnect(0)"}},
        {"during a hang-up", STATE_DIALING, 0, true, STATE_DIALING, {}},
        {"other line", STATE_DIALING, 1, false, STATE_DIALING, {}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.why);
        Line(c.state);
        control.ClearCalls();
        // The start time is zeroed so that a positive value afterwards proves this connect stamped
        // it.
        VaxSIPInfo.tCallStartTime = 0;
        // Ring-back is switched on before each connect, so the check below shows it is cleared
        // only when the call really connects.
        VaxSIPInfo.MyOutgoingCallInfo = {true, 3};
        VaxSIPInfo.bInHangupProcess = c.inHangup;
        vax->OnSuccessToConnect(c.line, "10.0.0.9", 4000);
        // The hang-up flag is lowered right after the event, so it cannot leak into the following
        // rows.
        VaxSIPInfo.bInHangupProcess = false;
        EXPECT_EQ(VaxSIPInfo.tSIPState, c.after);
        EXPECT_EQ(control.CallsOf({"Disconnect"}), c.sent);
        const bool connected = c.after == STATE_INCALL;
        EXPECT_EQ(VaxSIPInfo.tCallStartTime > 0, connected);
        EXPECT_EQ(VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling, !connected);
        if (connected) {
            EXPECT_EQ(view.status, Status(TMsg::StatusInCall));
        }
    }
}

// Recording is armed before the connect, and the application path points at the fixture's home
// directory.
TEST_F(VaxTest, ConnectStartsAnArmedRecordingButARepeatKeepsTheRunningOne) {
    AppInfo.sAppFilePath = home.str();
    VaxSIPInfo.bInRec = true;
    Line(STATE_DIALING);
    vax->OnSuccessToConnect(0, "", 0);
    EXPECT_EQ(control.Count("StartRecording("), 1);
    const std::string file = VaxSIPInfo.sRecFileName;
    // A second connect while recording must reset the running recording, not start a new one, and
    // must keep the same file name.
    vax->OnSuccessToConnect(0, "", 0);
    EXPECT_EQ(control.Count("ResetRecording("), 1);
    EXPECT_EQ(VaxSIPInfo.sRecFileName, file);

    // This time the reset fails with code 20. The call must still connect, and two boxes appear:
    // M4011 for the control error and then M1004.
    control.FailNext("ResetRecording", 20);
    Line(STATE_DIALING);
    control.SetRecording(false);
    vax->OnSuccessToConnect(0, "", 0);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_EQ(Boxes(), (Calls{Tr(TMsg::M4011), Tr(TMsg::M1004)}));
}

TEST_F(VaxTest, DisconnectEventEndsTheCallExceptWhenThereIsNoneOrAHangUpRuns) {
    Line(STATE_INCALL);
    VaxSIPInfo.bInHangupProcess = true;
    vax->OnDisconnectCall(0);
    VaxSIPInfo.bInHangupProcess = false;
    vax->OnDisconnectCall(1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    EXPECT_TRUE(control.Calls().empty());

    vax->OnDisconnectCall(0);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(control.CallsOf({"Disconnect"}), Calls{"Disconnect(0)"});
    ASSERT_EQ(cues.plays.size(), 1u);
    EXPECT_EQ(std::filesystem::path(cues.plays[0].path).filename(), "Beep.wav");

    // The line is already online, so neither a second Disconnect nor a second beep may follow.
    vax->OnDisconnectCall(0);  // the far end's own disconnect after ours
    EXPECT_EQ(control.Count("Disconnect("), 1);
    EXPECT_EQ(cues.plays.size(), 1u);
}

// Provisional responses only switch the ring-back on and off. None of them moves the line out of
// dialing.
TEST_F(VaxTest, ProvisionalResponsesDriveTheRingBack) {
    Line(STATE_DIALING);
    vax->OnProvisionalResponse(0, 100, "Trying");
    EXPECT_FALSE(VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling);
    // 180 starts the ring-back and sets the calling counter to 5.
    vax->OnProvisionalResponse(0, 180, "Ringing");
    EXPECT_TRUE(VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling);
    EXPECT_EQ(VaxSIPInfo.MyOutgoingCallInfo.nCallingCount, 5);
    // 183 switches off the ring-back that 180 started.
    vax->OnProvisionalResponse(0, 183, "Session Progress");
    EXPECT_FALSE(VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIALING);
}

TEST_F(VaxTest, FailureResponses) {
    struct Case {
        TVaxSIPState_OPT state;
        int line;
        int code;
        bool general;
        TVaxSIPState_OPT after;
        std::string status;  // empty: the display is not touched
    };
    const std::string busy = Status(TMsg::StatusDialBusy);
    const std::string online = Status(TMsg::StatusOnline);
    const std::string error = Status(TMsg::StatusDialError);
    const Case table[] = {
        {STATE_DIALING, 0, 486, false, STATE_DIAL_BUSY, busy},
        {STATE_INCALL, 0, 408, false, STATE_DIAL_BUSY, busy},
        {STATE_DIALING, 0, 480, false, STATE_DIAL_NOANSWER, Status(TMsg::StatusDialNoAnswer)},
        {STATE_DIALING, 0, 487, false, STATE_ONLINE, online},
        {STATE_DIALING, 0, 404, false, STATE_DIAL_ERROR, error + " (404)"},
        {STATE_DIALING, 0, 503, false, STATE_DIAL_ERROR, error + " (503)"},
        {STATE_DIALING, 0, 400, false, STATE_DIALING, ""},
        {STATE_DIALING, 0, 399, false, STATE_DIALING, ""},
        {STATE_DIALING, 1, 486, false, STATE_DIALING, ""},
        {STATE_ONLINE, 0, 486, false, STATE_ONLINE, ""},
        {STATE_RINGING, 0, 404, false, STATE_RINGING, ""},
        {STATE_DIALING, 0, 603, true, STATE_ONLINE, online},
        {STATE_INCALL, 0, 603, true, STATE_ONLINE, online},
        {STATE_ONLINE, 0, 603, true, STATE_ONLINE, ""},
        {STATE_DIALING, 1, 603, true, STATE_DIALING, ""},
        {STATE_DIALING, 0, 600, true, STATE_DIAL_ERROR, error + " (600)"},
        {STATE_INCALL, 0, 606, true, STATE_INCALL, ""},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::to_string(c.code) + " in state " + std::to_string(c.state));
        Line(c.state);
        const std::size_t shown = view.statusHistory.size();
        if (c.general)
            vax->OnGeneralFailureResponse(c.line, c.code, "");
        else
            vax->OnRequestFailureResponse(c.line, c.code, "");
        EXPECT_EQ(VaxSIPInfo.tSIPState, c.after);
        // When no status is expected, the history size must be unchanged, which proves the display
        // was not written at all.
        if (c.status.empty()) {
            EXPECT_EQ(view.statusHistory.size(), shown);
        } else {
            EXPECT_EQ(view.status, c.status);
        }
    }
}

TEST_F(VaxTest, RefusedTransferKeepsTheCallAndShowsTheRefusal) {
    Line(STATE_INCALL);
    // The transfer must be started through the validator first, so that a refusal has a transfer
    // in progress to undo.
    ASSERT_TRUE(validate->StartGetDigitsToTransfer());
    vax->OnFailToTransfer(0, 403, "Forbidden");
    // The held call is released with UnHoldLine and never disconnected.
    EXPECT_EQ(control.CallsOf({"HoldLine", "UnHoldLine", "Disconnect"}),
              (Calls{"HoldLine(0)", "UnHoldLine(0)"}));
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_NONE);
    EXPECT_EQ(view.transferPicture, TTransferPicture::Normal);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_INCALL);
    ASSERT_EQ(view.trayMessages.size(), 1u);
    // The refusal is reported in a balloon as M1010 followed by the SIP code, and no box is shown.
    EXPECT_NE(view.trayMessages[0].text.find(Tr(TMsg::M1010) + " (403)"), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
}

// Outcomes that come when the call is already over touch nothing: no 4025 on an idle line.
TEST_F(VaxTest, TransferOutcomeAfterTheCallChangesNothing) {
    Line(STATE_ONLINE);
    vax->OnFailToTransfer(0, 403, "Forbidden");
    // A late success on an idle line must not disconnect anything either.
    vax->OnSuccessToTransfer(0);
    EXPECT_TRUE(control.CallsOf({"UnHoldLine", "Disconnect"}).empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(view.trayMessages.empty());
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
}

// Each handler is called through a member pointer on the state given in its row. A successful
// registration in the middle of a dial or a call keeps that state. An unregistration failure while
// registering changes nothing.
TEST_F(VaxTest, RegistrationEvents) {
    using Handler = void (TVax::*)();
    struct Case {
        const char* event;
        Handler handler;
        TVaxSIPState_OPT state;
        TVaxSIPState_OPT after;
    };
    const Case table[] = {
        {"trying", &TVax::OnTryingToRegister, STATE_OFFLINE, STATE_REGISTERING},
        {"trying again", &TVax::OnTryingToReRegister, STATE_ONLINE, STATE_REGISTERING},
        {"registered", &TVax::OnSuccessToRegister, STATE_NONE, STATE_ONLINE},
        {"registered", &TVax::OnSuccessToRegister, STATE_OFFLINE, STATE_ONLINE},
        {"registered", &TVax::OnSuccessToRegister, STATE_REGISTERING, STATE_ONLINE},
        {"registered", &TVax::OnSuccessToRegister, STATE_INCALL, STATE_INCALL},
        {"registered", &TVax::OnSuccessToRegister, STATE_DIALING, STATE_DIALING},
        {"failed", &TVax::OnFailToRegister, STATE_ONLINE, STATE_OFFLINE},
        {"failed", &TVax::OnFailToRegister, STATE_REGISTERING, STATE_OFFLINE},
        {"re-registration failed", &TVax::OnFailToReRegister, STATE_ONLINE, STATE_OFFLINE},
        {"unregistration failed", &TVax::OnFailToUnRegister, STATE_ONLINE, STATE_OFFLINE},
        {"unregistration failed", &TVax::OnFailToUnRegister, STATE_REGISTERING, STATE_REGISTERING},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.event) + " in state " + std::to_string(c.state));
        Line(c.state);
        (vax.get()->*c.handler)();
        EXPECT_EQ(VaxSIPInfo.tSIPState, c.after);
    }
    // The extended failure events take a code and a reason. Both must also show the offline
    // status.
    for (auto extended : {&TVax::OnFailToRegisterEx, &TVax::OnFailToReRegisterEx}) {
        Line(STATE_ONLINE);
        (vax.get()->*extended)(403, "Forbidden");
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_OFFLINE);
        EXPECT_EQ(view.status, Status(TMsg::StatusOffline));
    }
    // None of the registration events may send anything to the control.
    EXPECT_TRUE(control.Calls().empty());
}

// Registration failures during a dial, a ringing call, a call or a failed dial must keep that
// state. They must still arm the retry, and the offline state must show only once the call is hung
// up.
TEST_F(VaxTest, RegistrationEventsDuringACallLeaveTheCallAloneUntilItEnds) {
    using Failure = std::function<void()>;
    const Failure failures[] = {
        [&] { vax->OnFailToRegister(); },
        [&] { vax->OnFailToReRegister(); },
        [&] { vax->OnFailToRegisterEx(408, "Request Timeout"); },
        [&] { vax->OnFailToReRegisterEx(503, "Service Unavailable"); },
    };
    for (TVaxSIPState_OPT state : {STATE_DIALING, STATE_RINGING, STATE_INCALL, STATE_DIAL_BUSY}) {
        for (const Failure& fail : failures) {
            SCOPED_TRACE(static_cast<int>(state));
            // The timers are reset each time, so the retry flag checked below can only have been
            // set by this failure.
            TimerSchedules = TTimerSchedules{};
            Line(state);
            // Trying events during a call must not replace the call state with registering.
            vax->OnTryingToReRegister();
            vax->OnTryingToRegister();
            EXPECT_EQ(VaxSIPInfo.tSIPState, state);
            fail();
            EXPECT_EQ(VaxSIPInfo.tSIPState, state);
            EXPECT_TRUE(TimerSchedules.bRetryRegister);
            // The call ends: the line shows what the engine has, and the retry runs from there.
            ASSERT_TRUE(vax->HangUp(0, false));
            EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_OFFLINE);
            EXPECT_EQ(view.status, Status(TMsg::StatusOffline));
        }
    }
    // Registered again before the call ended: the call ends on a registered line.
    Line(STATE_INCALL);
    vax->OnFailToReRegister();
    vax->OnSuccessToRegister();
    ASSERT_TRUE(vax->HangUp(0, false));
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
}

// Success in registering while the line rings drops the ringing call as missed. It sends nothing
// to the control.
TEST_F(VaxTest, RegistrationWhileRingingGivesTheCallUpAsMissed) {
    Ringing();
    vax->OnSuccessToRegister();
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    EXPECT_EQ(view.status, Status(TMsg::StatusOnline) + Tr(TMsg::StatusMissedCall));
    EXPECT_FALSE(view.ringingLayout);
    EXPECT_TRUE(control.Calls().empty());

    // The notice outlives the next refresh of the registration.
    vax->OnTryingToReRegister();
    vax->OnSuccessToRegister();
    EXPECT_EQ(view.status, Status(TMsg::StatusOnline) + Tr(TMsg::StatusMissedCall));
}

// The retry delay follows the keep-alive time but never falls below 10 s in these rows: 5 gives
// 10, 10 gives 10 and 30 gives 30.
TEST_F(VaxTest, EveryRegistrationFailureArmsTheRetry) {
    const struct {
        int keepAlive;
        int retrySeconds;
    } table[] = {{5, 10}, {10, 10}, {30, 30}};
    for (const auto& c : table) {
        ConfigInfo.nKeepAliveTime = c.keepAlive;
        const std::function<void()> failures[] = {
            [&] { vax->OnFailToRegister(); },
            [&] { vax->OnFailToReRegister(); },
            [&] { vax->OnFailToRegisterEx(403, "Forbidden"); },
            [&] { vax->OnFailToReRegisterEx(408, "Request Timeout"); },
        };
        for (const auto& fail : failures) {
            SCOPED_TRACE(c.keepAlive);
            TimerSchedules = TTimerSchedules{};
            // The count starts at 4 so the reset to 0 below is visible for each kind of failure.
            TimerSchedules.nRetryRegisterCount = 4;
            Line(STATE_ONLINE);
            fail();
            EXPECT_TRUE(TimerSchedules.bRetryRegister);
            EXPECT_EQ(TimerSchedules.nRetryRegisterTime, c.retrySeconds);
            EXPECT_EQ(TimerSchedules.nRetryRegisterCount, 0);
        }
    }
}

// Once the application is closing, a failed unregistration must not take the line offline.
TEST_F(VaxTest, UnregistrationFailureWhileClosingChangesNothing) {
    Line(STATE_ONLINE);
    AppInfo.bIsRunning = false;
    vax->OnFailToUnRegister();
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
}

TEST_F(VaxTest, ReceivedDigitPlaysTheKeySoundOnTheSpeaker) {
    Line(STATE_INCALL);
    // The key sound plays on the output device set here, which is device 1, not the ring device.
    VaxSIPInfo.nAudioDeviceOut = 1;
    vax->OnDTMFDigit(0, "5");
    ASSERT_EQ(cues.plays.size(), 1u);
    EXPECT_EQ(std::filesystem::path(cues.plays[0].path).filename(), "DTMF.wav");
    EXPECT_EQ(cues.plays[0].device, 1);
}

TEST_F(VaxTest, NotifyIsQueuedWhileRunningAndDroppedOnceTheCloseBegan) {
    // While the application runs, a NOTIFY is counted and written into the FIFO with its source.
    // The write index moves from 0 to 1.
    vax->OnMsgNOTIFY("NOTIFY sip:1001@127.0.0.1 SIP/2.0\r\nQelCmnd: QelPhoneDial\r\n", "10.0.0.1");
    EXPECT_EQ(AppInfo.nCountSIPMsgNotify, 1);
    EXPECT_EQ(SIPMsgNotifyFifo.nWP, 1);
    EXPECT_EQ(SIPMsgNotifyFifo.vFifo[0].sMsg.substr(0, 6), "NOTIFY");
    EXPECT_EQ(SIPMsgNotifyFifo.vFifo[0].sSource, "10.0.0.1");

    // After closing starts, the message must be dropped: both the counter and the write index stay
    // at 1.
    AppInfo.bIsRunning = false;
    vax->OnMsgNOTIFY("NOTIFY late", "10.0.0.1");
    EXPECT_EQ(AppInfo.nCountSIPMsgNotify, 1);
    EXPECT_EQ(SIPMsgNotifyFifo.nWP, 1);
}

}  // namespace
}  // namespace qel::test
