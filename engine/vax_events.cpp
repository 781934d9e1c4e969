// The control's events turned into line states and controller actions. Each handler drops its
// own exceptions: an event never stops the program.

#include <algorithm>

#include "core/date_time.h"
#include "core/message_boxes.h"
#include "core/notify_fifo.h"
#include "core/timer_schedules.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/IVaxController.h"
#include "engine/untVax.h"
#include "useragent/IVaxSIPUserAgent.h"

namespace qel {

namespace {

constexpr int kMinRetryRegisterSeconds = 10;
constexpr int kFarEndGoneTraySeconds = 10;
constexpr int kTransferRefusedTraySeconds = 10;

bool InHangup(std::mutex& lock) {
    std::lock_guard guard(lock);
    return VaxSIPInfo.bInHangupProcess;
}

bool InCallAttempt() {
    return VaxSIPInfo.tSIPState == STATE_INCALL || VaxSIPInfo.tSIPState == STATE_DIALING;
}

// A call on the line in any form: dialing, ringing, talking or showing how an attempt ended.
bool LineTaken() {
    switch (VaxSIPInfo.tSIPState) {
        case STATE_NONE:
        case STATE_OFFLINE:
        case STATE_REGISTERING:
        case STATE_ONLINE:
            return false;
        default:
            return true;
    }
}

void ArmRegisterRetry() {
    TimerSchedules.nRetryRegisterCount = 0;
    TimerSchedules.nRetryRegisterTime =
        std::max(ConfigInfo.nKeepAliveTime, kMinRetryRegisterSeconds);
    TimerSchedules.bRetryRegister = true;
}

}  // namespace

void TVax::OnIncomingCall(const std::string& CallId, const std::string& DisplayName,
                          const std::string& UserName, const std::string& FromURI,
                          const std::string& ToURI) {
    try {
        controller_.ValidateAudioDevices(ConfigInfo.sAudioDeviceIn, ConfigInfo.sAudioDeviceOut,
                                         ConfigInfo.sAudioDeviceRing);
        // Refused calls leave no trace on the display.
        if (ConfigInfo.bAvoidInvalidRequest && !controller_.ValidateFromURI(FromURI)) {
            VaxSIP.RejectCall(CallId);
            return;
        }
        // The same call announced again is already ringing: refusing it would drop it.
        if (VaxSIPInfo.tSIPState == STATE_RINGING &&
            CallId == VaxSIPInfo.MyIncomingCallInfo.sCallId)
            return;
        if (VaxSIPInfo.tSIPState != STATE_ONLINE || VaxSIP.IsLineBusy(0)) {
            VaxSIP.RejectCall(CallId);
            return;
        }
        TIncomingCallInfo& incoming = VaxSIPInfo.MyIncomingCallInfo;
        incoming.sCallId = CallId;
        incoming.sDisplayName = DisplayName;
        VaxSIPInfo.sNumber = UserName;
        // A failed dial leaves its direction behind; this call, and its recording, is incoming.
        VaxSIPInfo.tCallDirection = CALL_INCOMING;
        incoming.sFromURI = FromURI;
        incoming.sToURI = ToURI;
        EnterState(controller_, STATE_RINGING);
        controller_.SetWindowFlash(true);
        controller_.PlayAudioRingIn(VaxSIPInfo.nAudioDeviceRing);
        if (!VaxSIPInfo.bInAutoAnswer) {
            controller_.SetRingMode(true);
            return;
        }
        // The controller's answer reports success even when the engine refused; a call still
        // ringing after it was not answered either.
        const bool answered = controller_.Answer();
        if (VaxSIPInfo.tSIPState == STATE_RINGING)
            controller_.HangUp(false);
        else if (!answered)
            VaxSIP.RejectCall(CallId);
    } catch (...) {
    }
}

// The ring is the phone's own cue, started with the incoming call; this event adds nothing.
void TVax::OnIncomingCallRingingStart(const std::string&) {}

void TVax::OnIncomingCallRingingStop(const std::string& CallId) {
    try {
        if (VaxSIPInfo.tSIPState != STATE_RINGING) return;
        // Only the ringing call's own end makes it a missed call; a refused second caller who
        // gives up must not take the ringing call with them.
        if (!CallId.empty() && CallId != VaxSIPInfo.MyIncomingCallInfo.sCallId) return;
        controller_.HangUp(true);
        controller_.SetRingMode(false);
    } catch (...) {
    }
}

void TVax::OnSuccessToConnect(int LineNo, const std::string&, int) {
    try {
        if (InHangup(HangupLock) || LineNo != 0) return;
        const TVaxSIPState_OPT state = VaxSIPInfo.tSIPState;
        if (state != STATE_DIALING && state != STATE_RINGING && state != STATE_INCALL) {
            // A connection nobody waits for is dropped.
            VaxSIP.Disconnect(LineNo);
            return;
        }
        // A repeated connect must not throw away what is being recorded of the call.
        const bool keepRecording = state == STATE_INCALL && VaxSIP.IsRecording(LineNo);
        VaxSIPInfo.tCallStartTime = Now();
        VaxSIPInfo.nCallStartMs = MonotonicMs();
        EnterState(controller_, STATE_INCALL);
        controller_.StopAudioRing();
        VaxSIPInfo.MyOutgoingCallInfo.nCallingCount = 0;
        VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling = false;
        if (VaxSIPInfo.bInRec && !keepRecording && !StartCallRecording(LineNo))
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1004));
    } catch (...) {
    }
}

void TVax::OnDisconnectCall(int LineNo) {
    try {
        if (LineNo != 0 || VaxSIPInfo.tSIPState == STATE_ONLINE || InHangup(HangupLock)) return;
        controller_.HangUp(false);
    } catch (...) {
    }
}

// The control ended a call whose far end went silent: a hang-up by the far end, told in a balloon.
void TVax::OnMediaTimeout(int LineNo) {
    try {
        if (LineNo != 0 || VaxSIPInfo.tSIPState == STATE_ONLINE || InHangup(HangupLock)) return;
        controller_.ShowTrayIconMessage(MSG_TRAYWARNING, Tr(TMsg::M1009), kFarEndGoneTraySeconds);
        controller_.HangUp(false);
    } catch (...) {
    }
}

void TVax::OnProvisionalResponse(int, int StatusCode, const std::string&) {
    TOutgoingCallInfo& outgoing = VaxSIPInfo.MyOutgoingCallInfo;
    if (StatusCode == 180) {
        // The ring-back timer plays when its count passes 5: at its next tick.
        outgoing.bPlayCalling = true;
        outgoing.nCallingCount = 5;
    } else if (StatusCode == 183) {
        outgoing.bPlayCalling = false;
    }
}

void TVax::OnRequestFailureResponse(int LineNo, int StatusCode, const std::string&) {
    try {
        if (LineNo != 0 || !InCallAttempt()) return;
        switch (StatusCode) {
            case 408:
            case 486:
                EnterState(controller_, STATE_DIAL_BUSY);
                break;
            case 480:
                EnterState(controller_, STATE_DIAL_NOANSWER);
                break;
            case 487:
                controller_.HangUp(false);
                break;
            default:
                if (StatusCode > 400) EnterState(controller_, STATE_DIAL_ERROR, false, StatusCode);
                break;
        }
    } catch (...) {
    }
}

void TVax::OnGeneralFailureResponse(int LineNo, int StatusCode, const std::string&) {
    try {
        if (LineNo != 0 || !InCallAttempt()) return;
        if (StatusCode == 603) {
            controller_.HangUp(false);
        } else if (VaxSIPInfo.tSIPState == STATE_DIALING && StatusCode >= 600) {
            // Any other global failure ends the attempt too: show it like other failed dials
            // rather than "dialing" forever.
            EnterState(controller_, STATE_DIAL_ERROR, false, StatusCode);
        }
    } catch (...) {
    }
}

// The far end took the transfer: this side of the call ends now.
void TVax::OnSuccessToTransfer(int LineNo) {
    try {
        if (LineNo != 0 || VaxSIPInfo.tSIPState != STATE_INCALL || InHangup(HangupLock)) return;
        controller_.HangUp(false);
    } catch (...) {
    }
}

// The call stays: taken off hold, and the refusal told. A call already gone has nothing to undo.
void TVax::OnFailToTransfer(int LineNo, int StatusCode, const std::string&) {
    try {
        if (LineNo != 0 || VaxSIPInfo.tSIPState != STATE_INCALL) return;
        controller_.CancelTransfer();
        controller_.ShowTrayIconMessage(MSG_TRAYWARNING,
                                        Tr(TMsg::M1010) + " (" + std::to_string(StatusCode) + ")",
                                        kTransferRefusedTraySeconds);
    } catch (...) {
    }
}

void TVax::OnTryingToRegister() {
    try {
        // A call keeps its state: the hang-up, a far-end BYE and the recording depend on it.
        if (!LineTaken()) EnterState(controller_, STATE_REGISTERING);
    } catch (...) {
    }
}

void TVax::OnTryingToReRegister() { OnTryingToRegister(); }

void TVax::OnSuccessToRegister() {
    try {
        registrationLost_ = false;
        switch (VaxSIPInfo.tSIPState) {
            case STATE_RINGING:
                controller_.HangUp(true);
                controller_.SetRingMode(false);
                break;
            case STATE_NONE:
            case STATE_OFFLINE:
            case STATE_REGISTERING:
                // A missed-call notice still pending stays on the display.
                EnterState(controller_, STATE_ONLINE, VaxSIPInfo.bHasMissedCall);
                break;
            default:
                break;
        }
    } catch (...) {
    }
}

void TVax::OnRegistrationFailed() {
    // Every failure leaves the line unregistered, so every one is retried. A call goes on:
    // the line goes offline when it ends.
    ArmRegisterRetry();
    if (LineTaken())
        registrationLost_ = true;
    else
        EnterState(controller_, STATE_OFFLINE);
}

void TVax::OnFailToRegister() {
    try {
        OnRegistrationFailed();
    } catch (...) {
    }
}

void TVax::OnFailToReRegister() { OnFailToRegister(); }

void TVax::OnFailToUnRegister() {
    try {
        if (AppInfo.bIsRunning && VaxSIPInfo.tSIPState == STATE_ONLINE)
            EnterState(controller_, STATE_OFFLINE);
    } catch (...) {
    }
}

void TVax::OnFailToRegisterEx(int, const std::string&) { OnFailToRegister(); }

void TVax::OnFailToReRegisterEx(int, const std::string&) { OnFailToRegister(); }

void TVax::OnDTMFDigit(int, const std::string&) {
    try {
        controller_.PlayAudioDTMF(VaxSIPInfo.nAudioDeviceOut);
    } catch (...) {
    }
}

void TVax::OnMsgNOTIFY(const std::string& Msg, const std::string& SourceIP) {
    try {
        // Once the close has begun nobody reads the queue any more.
        if (!AppInfo.bIsRunning) return;
        ++AppInfo.nCountSIPMsgNotify;
        EnqueueSIPMsgNotify(Msg, SourceIP);
    } catch (...) {
    }
}

}  // namespace qel
