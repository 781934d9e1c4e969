// The line state on the display: the status line, the ringing caller and which
// controls can be used.
#include <cmath>
#include <string>

#include "control/null_main_view.h"
#include "control/untValidate.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"

namespace qel {
namespace {

TMsg StatusWord(TVaxSIPState_OPT state) {
    switch (state) {
        case STATE_ONLINE:
            return TMsg::StatusOnline;
        case STATE_REGISTERING:
            return TMsg::StatusRegistering;
        case STATE_INCALL:
            return TMsg::StatusInCall;
        case STATE_DIALING:
            return TMsg::StatusDialing;
        case STATE_DIAL_BUSY:
            return TMsg::StatusDialBusy;
        case STATE_DIAL_NOANSWER:
            return TMsg::StatusDialNoAnswer;
        case STATE_DIAL_ERROR:
            return TMsg::StatusDialError;
        case STATE_RINGING:
            return TMsg::StatusRinging;
        default:  // STATE_NONE, STATE_OFFLINE and anything unknown
            return TMsg::StatusOffline;
    }
}

// UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: names and numbers may carry accented letters.
std::size_t CharacterCount(const std::string& text) {
    // Counts every byte that is not a continuation byte: "José" is 5 bytes but 4 characters.
    std::size_t count = 0;
    for (char c : text)
        if (!IsContinuationByte(c)) ++count;
    return count;
}

std::string FirstCharacters(const std::string& text, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuationByte(text[i])) continue;
        // Cuts just before the lead byte of character n + 1, so a multi-byte character is never
        // split; n = 0 gives an empty string and shorter text comes back whole.
        if (seen == n) return text.substr(0, i);
        ++seen;
    }
    return text;
}

}  // namespace

bool TValidate::SetState(bool bMissedCall, int nStatusCode) {
    try {
        IMainView& view = ViewOrNull(view_);
        const TVaxSIPState_OPT state = VaxSIPInfo.tSIPState;
        // The status reads "<user name> - <state word>", with the missed-call suffix only while
        // online and the status code in parentheses on a dial error.
        std::string status = ConfigInfo.sUserName + " - " + Tr(StatusWord(state));
        if (state == STATE_ONLINE && bMissedCall) status += Tr(TMsg::StatusMissedCall);
        if (state == STATE_DIAL_ERROR) status += " (" + std::to_string(nStatusCode) + ")";
        view.SetStatusText(status);

        if (state == STATE_RINGING) {
            // While ringing, both name and number lines show the caller's number, cut to their
            // widths.
            view.SetNameText(AbbreviateText(VaxSIPInfo.sNumber, 100));
            view.SetNumberText(AbbreviateText(VaxSIPInfo.sNumber, 170));
            try {
                view.ShowLikeTrayClick();
            } catch (...) {
                // Showing the window is a courtesy; the ringing goes on without it.
            }
        }

        // The missed-call notice lasts while the line stays idle, re-registrations included:
        // the engine reports every registration refresh as a new attempt.
        if (state != STATE_ONLINE && state != STATE_REGISTERING) VaxSIPInfo.bHasMissedCall = false;

        // Only the three unregistered states block the pad; every other state, in-call and dialing
        // included, unblocks it.
        const bool unusable =
            state == STATE_NONE || state == STATE_OFFLINE || state == STATE_REGISTERING;
        BlockDialPadPanel(unusable);
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::BlockDialPadPanel(bool bBlock) {
    try {
        IMainView& view = ViewOrNull(view_);
        const TConfigCustomButtonsInfo& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
        const bool enabled = !bBlock;
        for (TViewControl control : {TViewControl::MicButton,
                                     TViewControl::SpkButton,
                                     TViewControl::MicUp,
                                     TViewControl::MicDown,
                                     TViewControl::SpkUp,
                                     TViewControl::SpkDown,
                                     TViewControl::MicSlider,
                                     TViewControl::SpkSlider,
                                     TViewControl::HoldButton,
                                     TViewControl::RecordButton,
                                     TViewControl::TransferButton,
                                     TViewControl::VoiceMailButton,
                                     TViewControl::Key1,
                                     TViewControl::Key2,
                                     TViewControl::Key3,
                                     TViewControl::Key4,
                                     TViewControl::Key5,
                                     TViewControl::Key6,
                                     TViewControl::Key7,
                                     TViewControl::Key8,
                                     TViewControl::Key9,
                                     TViewControl::KeyStar,
                                     TViewControl::Key0,
                                     TViewControl::KeyPound,
                                     TViewControl::ClearKey,
                                     TViewControl::RejectButton,
                                     TViewControl::RingingBackground})
            view.SetControlEnabled(control, enabled);
        // These three buttons also need their settings to allow them, so unblocking never enables
        // a button that the configuration turns off.
        view.SetControlEnabled(TViewControl::AutoAnswerButton, enabled && !buttons.bAutoAnswerOn);
        view.SetControlEnabled(TViewControl::DNDButton, enabled && !buttons.bDNDOff);
        view.SetControlEnabled(TViewControl::DialButton, enabled && !buttons.bBlockOutgoingCalls);
        WindowComponentInfo.bDialPadBlocked = bBlock;
        return true;
    } catch (...) {
        return false;
    }
}

std::string TValidate::AbbreviateText(const std::string& text, int width) {
    try {
        // Widths under 20 give "?" whatever the text.
        if (width < 20) return "?";
        const std::size_t length = CharacterCount(text);
        // The text fits when each character gets 7 units: 20 characters fit at width 140 or more.
        if (static_cast<double>(width) >= 7.0 * static_cast<double>(length)) return text;
        // Round half to even, the default rounding mode.
        const double kept = std::nearbyint((width - 12) / 7.0);
        return FirstCharacters(text, static_cast<std::size_t>(kept)) + "...";
    } catch (...) {
        return text;
    }
}

}  // namespace qel
