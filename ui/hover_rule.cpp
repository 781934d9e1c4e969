/*
 * Chooses a main-window button's hover picture from the shared records VaxSIPInfo,
 * WindowComponentInfo and ConfigFeaturesInfo. Names are a base plus "-Pressed" on entry or
 * "-Normal" on leave, and an empty string tells the caller to leave the button as it is. A blocked
 * dial pad empties the result for every kind except Reject and Chrome.
 */
#include "ui/hover_rule.h"

#include "core/untVariables.h"

namespace qel {

namespace {

// Example: base "imgD1" on entry gives "imgD1-Pressed", and on leave "imgD1-Normal".
QString Look(const QString& base, bool pressed) {
    return base + (pressed ? QStringLiteral("-Pressed") : QStringLiteral("-Normal"));
}

bool InCallOrDialing() {
    return VaxSIPInfo.tSIPState == STATE_INCALL || VaxSIPInfo.tSIPState == STATE_DIALING;
}

}  // namespace

QString HoverPicture(THoverKind kind, const QString& base, bool enter) {
    const bool blocked = WindowComponentInfo.bDialPadBlocked;
    const TConfigCustomButtonsInfo& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
    const bool waitingDigits = VaxSIPInfo.tTransferState == TRANSFER_WAITINGDIGITS;
    switch (kind) {
        case THoverKind::PadKey:
            return blocked ? QString() : Look(base, enter);
        case THoverKind::Clear:
            return blocked ? QString() : Look(QStringLiteral("imgClear"), enter);
        case THoverKind::Dial:
            if (blocked) return {};
            // While in a call or dialing, the dial button shows the hang-up pictures.
            return Look(
                InCallOrDialing() ? QStringLiteral("imgHangup") : QStringLiteral("imgDilal"),
                enter);
        case THoverKind::Reject:
            return Look(QStringLiteral("imgHangup"), enter);
        case THoverKind::Chrome:
            return Look(base, enter);
        case THoverKind::AutoAnswer:
            // Auto answer and do-not-disturb keep their picture when the feature is active or when
            // their button setting flag is set.
            if (buttons.bAutoAnswerOn || blocked || VaxSIPInfo.bInAutoAnswer) return {};
            return Look(QStringLiteral("imgMicMute"), enter);
        case THoverKind::DoNotDisturb:
            if (buttons.bDNDOff || blocked || VaxSIPInfo.bInDND) return {};
            return Look(QStringLiteral("imgDoNotDisturb"), enter);
        case THoverKind::Hold:
            // Hold lights only during a call that is not on hold and not waiting for transfer
            // digits.
            if (blocked || VaxSIPInfo.tSIPState != STATE_INCALL || waitingDigits ||
                VaxSIPInfo.bInHold)
                return {};
            return Look(QStringLiteral("imgHold"), enter);
        case THoverKind::Record:
            if (blocked || VaxSIPInfo.bInRec) return {};
            return Look(QStringLiteral("imgRecording"), enter);
        case THoverKind::VoiceMail:
            // Entering lights voice mail only in STATE_ONLINE. Leaving restores the normal look in
            // any state, so a button lit while online goes back even if the state has changed
            // meanwhile.
            if (blocked || (enter && VaxSIPInfo.tSIPState != STATE_ONLINE)) return {};
            return Look(QStringLiteral("imgVoiceMessage"), enter);
        case THoverKind::Transfer:
            if (blocked || waitingDigits) return {};
            // On entry, the pressed look shows only in a call, and otherwise the normal look. On
            // leave, the normal look is restored only in a call, and otherwise nothing changes.
            if (enter)
                return Look(QStringLiteral("imgCallTransfer"),
                            VaxSIPInfo.tSIPState == STATE_INCALL);
            return VaxSIPInfo.tSIPState == STATE_INCALL
                       ? Look(QStringLiteral("imgCallTransfer"), false)
                       : QString();
    }
    // Reached only for a value that is none of the named kinds.
    return {};
}

}  // namespace qel
