// The operations on the one call line: dial, answer, hang up, hold, mute, volumes, digits,
// the auto-answer and do-not-disturb switches and blind transfer.

#include "core/date_time.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/IVaxController.h"
#include "engine/untVax.h"
#include "useragent/IVaxSIPUserAgent.h"
#include "useragent/vax_errors.h"

namespace qel {

namespace {

// Slider positions 0..10 become the control's 5..255.
int ControlVolume(int nVolume) { return nVolume * 25 + 5; }

// Clears the hang-up mark however the hang-up ends, so a failure inside it cannot leave the
// line unable to hang up ever again.
class THangupMark {
  public:
    explicit THangupMark(std::mutex& lock) : lock_(lock) {}
    ~THangupMark() { Clear(); }
    THangupMark(const THangupMark&) = delete;
    THangupMark& operator=(const THangupMark&) = delete;

    void Clear() {
        if (cleared_) return;
        std::lock_guard guard(lock_);
        VaxSIPInfo.bInHangupProcess = false;
        cleared_ = true;
    }

  private:
    std::mutex& lock_;
    bool cleared_ = false;
};

// A refused hang-up: shown, and false. A call that is already gone is ended as a missed call
// by the error handler's own hang-up, which must not find this one still running.
bool HangUpRefused(TVax& wrapper, IVaxSIPUserAgent& control, THangupMark& mark) {
    if (control.GetVaxObjectError() == vax::kCallGone) mark.Clear();
    wrapper.HandleVaxObjectError(false);
    return false;
}

}  // namespace

bool TVax::Dial(int nLineNumber, const std::string& sNumber) {
    try {
        controller_.ValidateAudioDevices(ConfigInfo.sAudioDeviceIn, ConfigInfo.sAudioDeviceOut,
                                         ConfigInfo.sAudioDeviceRing);
        // '#' (a PBX feature code's end) is not allowed bare in a URI's user part.
        std::string user;
        for (char c : sNumber) user += c == '#' ? std::string("%23") : std::string(1, c);
        const std::string ToURI = "sip:" + user + "@" + ConfigInfo.sSIPProxyDefault;
        if (!VaxSIP.Connect(nLineNumber, ToURI, VaxSIPInfo.nAudioDeviceIn,
                            VaxSIPInfo.nAudioDeviceOut)) {
            HandleVaxObjectError(false);
            return false;
        }
        EnterState(controller_, STATE_DIALING);
        return true;
    } catch (...) {
        return false;
    }
}

bool TVax::Answer(int nLineNumber) {
    try {
        if (VaxSIP.IsLineBusy(nLineNumber)) return true;
        controller_.ValidateAudioDevices(ConfigInfo.sAudioDeviceIn, ConfigInfo.sAudioDeviceOut,
                                         ConfigInfo.sAudioDeviceRing);
        if (!VaxSIP.AcceptCall(nLineNumber, VaxSIPInfo.MyIncomingCallInfo.sCallId,
                               VaxSIPInfo.nAudioDeviceIn, VaxSIPInfo.nAudioDeviceOut)) {
            ReportRefusedAnswer();
            return false;
        }
        VaxSIPInfo.tCallStartTime = Now();
        VaxSIPInfo.nCallStartMs = MonotonicMs();
        EnterState(controller_, STATE_INCALL);
        if (VaxSIPInfo.bInRec && !StartCallRecording(nLineNumber))
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1004));
        controller_.StopAudioRing();
        VaxSIPInfo.MyOutgoingCallInfo.nCallingCount = 0;
        VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling = false;
        controller_.SetRingMode(false);
        return true;
    } catch (...) {
        return false;
    }
}

bool TVax::HangUp(int nLineNumber, bool bMissedCall) {
    try {
        {
            std::lock_guard guard(HangupLock);
            if (VaxSIPInfo.bInHangupProcess) return true;
            VaxSIPInfo.bInHangupProcess = true;
        }
        THangupMark mark(HangupLock);
        bool ok = true;
        bool disconnected = false;
        if (VaxSIPInfo.tSIPState == STATE_RINGING) {
            // A caller who gave up is gone already: nothing to reject.
            if (!bMissedCall) {
                if (VaxSIP.RejectCall(VaxSIPInfo.MyIncomingCallInfo.sCallId)) {
                    controller_.SetRingMode(false);
                } else {
                    ok = HangUpRefused(*this, VaxSIP, mark);
                }
            }
        } else if (VaxSIP.Disconnect(nLineNumber)) {
            disconnected = true;
        } else {
            ok = HangUpRefused(*this, VaxSIP, mark);
        }
        if (ok) {
            // A registration lost during the call shows once the call is over.
            EnterState(controller_, registrationLost_ ? STATE_OFFLINE : STATE_ONLINE, bMissedCall);
            registrationLost_ = false;
            VaxSIPInfo.tCallStartTime = 0;
            VaxSIPInfo.nCallStartMs = 0;
        }
        mark.Clear();
        if (disconnected) controller_.PlayAudioBeep(VaxSIPInfo.nAudioDeviceOut);
        if (ok) controller_.StopAudioRing();
        if (VaxSIPInfo.bInRec && VaxSIP.IsRecording(nLineNumber) && !StopCallRecording(nLineNumber))
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1005));
        return ok;
    } catch (...) {
        return false;
    }
}

bool TVax::SetHold(int nLineNumber) {
    try {
        const bool hold = !VaxSIPInfo.bInHold;
        const bool ok = hold ? VaxSIP.HoldLine(nLineNumber) : VaxSIP.UnHoldLine(nLineNumber);
        VaxSIPInfo.bInHold = hold;
        if (!ok) HandleVaxObjectError(false);
        return ok;
    } catch (...) {
        return false;
    }
}

bool TVax::SetMicMute(int) {
    try {
        const bool mute = !VaxSIPInfo.bInMicMute;
        const bool ok = VaxSIP.MuteMic(mute);
        VaxSIPInfo.bInMicMute = mute;
        if (!ok) HandleVaxObjectError(false);
        return ok;
    } catch (...) {
        return false;
    }
}

bool TVax::SetSpkMute(int) {
    try {
        const bool mute = !VaxSIPInfo.bInSpkMute;
        const bool ok = VaxSIP.MuteSpk(mute);
        VaxSIPInfo.bInSpkMute = mute;
        if (!ok) HandleVaxObjectError(false);
        return ok;
    } catch (...) {
        return false;
    }
}

bool TVax::SetMicVol(int, int nVolume) {
    try {
        const bool ok = VaxSIP.SetMicVolume(ControlVolume(nVolume));
        VaxSIPInfo.nMicVol = nVolume;
        if (!ok) HandleVaxObjectError(false);
        return ok;
    } catch (...) {
        return false;
    }
}

bool TVax::SetSpkVol(int, int nVolume) {
    try {
        const bool ok = VaxSIP.SetSpkVolume(ControlVolume(nVolume));
        VaxSIPInfo.nSpkVol = nVolume;
        if (!ok) HandleVaxObjectError(false);
        return ok;
    } catch (...) {
        return false;
    }
}

bool TVax::SendDigit(int nLineNumber, const std::string& sDigit) {
    try {
        VaxSIP.DigitDTMF(nLineNumber, sDigit);
        return true;
    } catch (...) {
        return false;
    }
}

bool TVax::SetAutoAnswer(bool bForceFalse) {
    VaxSIPInfo.bInAutoAnswer = bForceFalse ? false : !VaxSIPInfo.bInAutoAnswer;
    return true;
}

bool TVax::SetDoNotDisturb() {
    try {
        if (VaxSIPInfo.bInDND) {
            VaxSIP.DisableDonotDisturb();
            VaxSIPInfo.bInDND = false;
        } else {
            VaxSIP.EnableDonotDisturb();
            VaxSIPInfo.bInDND = true;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TVax::StartGetDigitsToTransfer(int nLineNumber) {
    try {
        // The far end waits on hold while the target is typed; the hold switch stays as it is.
        if (!VaxSIP.HoldLine(nLineNumber)) {
            HandleVaxObjectError(false);
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TVax::CancelTransfer(int nLineNumber) {
    try {
        if (!VaxSIP.UnHoldLine(nLineNumber)) {
            HandleVaxObjectError(false);
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TVax::Transfer(int nLineNumber, const std::string& sNumber) {
    try {
        if (!VaxSIP.TransferCallEx(nLineNumber, sNumber)) {
            HandleVaxObjectError(false);
            return false;
        }
        // This side's call ends when the far end takes the transfer (OnSuccessToTransfer).
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace qel
