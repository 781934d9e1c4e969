// Dial, answer, hang-up, the last-calls list and the engine start and stop.
#include <string>

#include "control/notify_commands.h"
#include "control/null_main_view.h"
#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/text_trim.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"

namespace qel {
namespace {

// A slot is free when it is empty or holds the translated placeholder that the cleared number box
// shows, so the placeholder text is never dialled or listed as a last call.
bool IsFreeSlot(const std::string& entry) {
    return entry.empty() || entry == Tr(TMsg::NumberPlaceholder);
}

}  // namespace

bool TValidate::Dial(const std::string& sNumber) {
    try {
        // With outgoing calls blocked, the request counts as handled: true, no dial and no change
        // to the last-calls list.
        if (ConfigFeaturesInfo.MyConfigCustomButtonsInfo.bBlockOutgoingCalls) return true;

        const std::string number = TrimControlsAndBlanks(sNumber);
        // An empty number after trimming, or the placeholder itself, is the only input that
        // returns false without an exception.
        if (IsFreeSlot(number)) {
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1003));
            return false;
        }

        // Only STATE_ONLINE places a call; the three unregistered states show M1002, and any other
        // state, such as a call in progress, does nothing visible.
        const TVaxSIPState_OPT state = VaxSIPInfo.tSIPState;
        if (state == STATE_ONLINE) {
            // Number and direction are set before the engine call, so they stay set even when the
            // engine refuses the dial.
            VaxSIPInfo.sNumber = number;
            VaxSIPInfo.tCallDirection = CALL_OUTGOING;
            if (vax_ && vax_->Dial(0, number)) {
                IMainView& view = ViewOrNull(view_);
                // The widths go to AbbreviateText: a 20-character number at width 100 needs 140,
                // so it is cut to nearbyint(88 / 7) = 13 characters plus "...".
                view.SetNameText(AbbreviateText(number, 100));
                view.SetNumberText(AbbreviateText(number, 170));
                try {
                    view.SetDialPicture(TDialPicture::Hangup);
                } catch (...) {
                    // The call is placed; only the picture is stale.
                }
            }
        } else if (state == STATE_NONE || state == STATE_OFFLINE || state == STATE_REGISTERING) {
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1002));
        }
        // Reached in every state and also when the engine refused, so each non-empty request lands
        // in the last-calls list and returns true.
        UpdateLastCalls(number, false);
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::Answer() {
    try {
        // A refused screen-pop only shows M3001; the call is still answered.
        if (integrator && !integrator(VaxSIPInfo.MyIncomingCallInfo.sDisplayName))
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M3001));

        // A refused answer is reported as a failure, so that auto-answer rejects the call
        // instead of leaving it ringing without the ringing panel.
        if (!vax_ || !vax_->Answer(0)) return false;
        VaxSIPInfo.tCallDirection = CALL_INCOMING;
        ViewOrNull(view_).SetDialPicture(TDialPicture::Hangup);
        // Uses up one of the flash counts that a remote dial request set, raising the window if
        // one is left.
        SetWindowFlash(false);
        ForceForegroundNoActivate();
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::HangUp(bool bMissedCall) {
    try {
        ForceForegroundNoActivate();
        // Stored before the engine call, so the flag stays set even when the engine refuses;
        // without an engine or on refusal the call record and the view are left as they are and
        // true is returned.
        VaxSIPInfo.bHasMissedCall = bMissedCall;
        if (!vax_ || !vax_->HangUp(0, bMissedCall)) return true;

        IMainView& view = ViewOrNull(view_);
        // This branch must run before the record is cleared below, because it still reads sNumber.
        if (bMissedCall) {
            // The caller's number waits in the box, so one press calls back.
            view.SetNumberBoxText(VaxSIPInfo.sNumber);
            view.SetNameText(AbbreviateText(VaxSIPInfo.sNumber, 100));
            view.SetNumberText(AbbreviateText(VaxSIPInfo.sNumber, 170));
        } else {
            WindowComponentInfo.sDigits.clear();
            view.SetNumberBoxText(Tr(TMsg::NumberPlaceholder));
            view.SetNameText("");
            view.SetNumberText("");
            SetWindowFlash(false);
            ForceForegroundNoActivate();
        }

        VaxSIPInfo.nErrorCount = 0;
        VaxSIPInfo.sNumber.clear();
        TIncomingCallInfo& incoming = VaxSIPInfo.MyIncomingCallInfo;
        incoming.sCallId.clear();
        incoming.sDisplayName.clear();
        incoming.sFromURI.clear();
        incoming.sToURI.clear();
        incoming.nRingCount = 0;
        VaxSIPInfo.MyOutgoingCallInfo.bPlayCalling = false;
        VaxSIPInfo.MyOutgoingCallInfo.nCallingCount = 0;
        VaxSIPInfo.tCallDirection = CALL_NONE;
        VaxSIPInfo.tTransferState = TRANSFER_NONE;
        view.SetDurationText("");
        view.SetControlEnabled(TViewControl::HoldButton, true);
        try {
            view.SetDialPicture(TDialPicture::Dial);
            view.SetTransferPicture(TTransferPicture::Normal);
        } catch (...) {
            // The call has ended; only the pictures are stale.
        }
        return true;
    } catch (...) {
        return false;
    }
}

// calls[0] is read unchecked, so vLastCalls must already hold kLastCallsCount entries; only the
// newest entry is compared, so A, B, B gives [B, A, ...] but A, B, A gives [A, B, A, ...].
bool TValidate::UpdateLastCalls(const std::string& sNumber, bool bOnlyFill) {
    try {
        const std::string number = TrimControlsAndBlanks(sNumber);
        auto& calls = WindowComponentInfo.vLastCalls;
        bool changed = false;
        if (number != calls[0] && !IsFreeSlot(number)) {
            // Copies from the end so each entry moves before it is overwritten; the oldest entry
            // drops off.
            for (int i = kLastCallsCount - 1; i > 0; --i) calls[i] = calls[i - 1];
            calls[0] = number;
            changed = true;
        }
        // With bOnlyFill the box is refilled from the stored list even when nothing changed; free
        // slots are left out, so the box may show fewer than kLastCallsCount items.
        if (changed || bOnlyFill) {
            std::vector<std::string> items;
            for (const std::string& entry : calls)
                if (!IsFreeSlot(entry)) items.push_back(entry);
            ViewOrNull(view_).SetNumberBoxItems(items);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::EnableSIP() {
    try {
        // The NOTIFY worker reads commands by the settings the engine starts with.
        PublishNotifyCommandRules();
        // A failed start moves the state to offline and skips the button setup below.
        if (!vax_ || !vax_->EnableSIP(1)) {
            EnterState(*this, STATE_OFFLINE);
            return false;
        }
        IMainView& view = ViewOrNull(view_);
        const TConfigCustomButtonsInfo& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
        VaxSIPInfo.bInAutoAnswer = buttons.bAutoAnswerOn;
        view.SetAutoAnswerPressed(buttons.bAutoAnswerOn);
        // The auto-answer button shows as pressed and is disabled while the setting is on; DND is
        // disabled when bDNDOff is set.
        view.SetControlEnabled(TViewControl::AutoAnswerButton, !buttons.bAutoAnswerOn);
        view.SetControlEnabled(TViewControl::DNDButton, !buttons.bDNDOff);
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::DisableSIP() {
    try {
        // False without an engine or when the engine throws; the same holds for both proxy calls
        // below.
        return vax_ && vax_->DisableSIP();
    } catch (...) {
        return false;
    }
}

bool TValidate::RegisterToProxy() {
    try {
        return vax_ && vax_->RegisterToProxy();
    } catch (...) {
        return false;
    }
}

bool TValidate::UnRegisterToProxy() {
    try {
        return vax_ && vax_->UnRegisterToProxy();
    } catch (...) {
        return false;
    }
}

}  // namespace qel
