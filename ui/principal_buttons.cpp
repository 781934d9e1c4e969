// The main window's call buttons, toggles, volume controls and hover pictures.
#include <QComboBox>
#include <QSlider>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "ui/skin_picture.h"
#include "ui/untPrincipal.h"

namespace qel {

namespace {

// Gives the picture name of a two-state button; for example, Look("imgHold", true) gives
// "imgHold-Pressed".
QString Look(const char* base, bool pressed) {
    return QLatin1String(base) + (pressed ? QStringLiteral("-Pressed") : QStringLiteral("-Normal"));
}

}  // namespace

// An exception from picking or setting the picture is swallowed, so hover feedback never
// interrupts the handler that asked for it.
void TfrmPrincipal::Hover(TSkinButton* button, THoverKind kind, bool enter) {
    try {
        button->SetPicture(HoverPicture(kind, button->objectName(), enter));
    } catch (...) {
    }
}

// The dial and reject handlers leave failures to the application's handler.
void TfrmPrincipal::imgDialClick() {
    if (!Validate) return;
    // One button does three things, chosen by the SIP state: in a call or while dialling it hangs
    // up, while ringing it answers, and otherwise it dials whatever text the number box shows.
    switch (VaxSIPInfo.tSIPState) {
        case STATE_INCALL:
        case STATE_DIALING:
            Validate->HangUp(false);
            break;
        case STATE_RINGING:
            Validate->Answer();
            break;
        default:
            Validate->Dial(cboNumber_->currentText().toStdString());
            break;
    }
}

void TfrmPrincipal::imgRejectCallClick() {
    if (Validate && VaxSIPInfo.tSIPState == STATE_RINGING) Validate->HangUp(false);
}

void TfrmPrincipal::imgAutoAnswerClick() {
    try {
        // A mark left on the button turns auto-answer off instead of toggling it.
        const bool forceOff = imgAutoAnswer_->property("tag").toInt() != 0;
        // The tag is read and cleared before the call, so a force-off mark counts for one click
        // only.
        imgAutoAnswer_->setProperty("tag", 0);
        if (Validate) Validate->SetAutoAnswer(forceOff);
    } catch (...) {
    }
    // The picture follows the state after the call, even if the call threw; it uses the imgMicMute
    // pictures.
    imgAutoAnswer_->SetPicture(Look("imgMicMute", VaxSIPInfo.bInAutoAnswer));
}

void TfrmPrincipal::imgDoNotDisturbClick() {
    try {
        if (Validate) Validate->SetDoNotDisturb();
    } catch (...) {
    }
    qobject_cast<TSkinButton*>(controls_[TViewControl::DNDButton])
        ->SetPicture(Look("imgDoNotDisturb", VaxSIPInfo.bInDND));
}

void TfrmPrincipal::imgHoldClick() {
    if (VaxSIPInfo.tSIPState != STATE_INCALL) return;
    try {
        if (Validate) Validate->SetHold();
    } catch (...) {
    }
    qobject_cast<TSkinButton*>(controls_[TViewControl::HoldButton])
        ->SetPicture(Look("imgHold", VaxSIPInfo.bInHold));
}

void TfrmPrincipal::imgRecordingClick() {
    const bool wasOn = VaxSIPInfo.bInRec;
    try {
        // wasOn is taken before SetRec can change bInRec, so the error names the action that was
        // tried: one message when recording was on and another when it was off.
        if (Validate && !Validate->SetRec())
            ShowAppMessage(MSG_BOXERROR, Tr(wasOn ? TMsg::M1005 : TMsg::M1004));
    } catch (...) {
    }
    qobject_cast<TSkinButton*>(controls_[TViewControl::RecordButton])
        ->SetPicture(Look("imgRecording", VaxSIPInfo.bInRec));
}

void TfrmPrincipal::imgCallTransferClick() {
    if (!Validate || VaxSIPInfo.tSIPState != STATE_INCALL) return;
    try {
        // The one button steps through a transfer: with none under way it starts collecting
        // digits, with no digits entered it cancels, and otherwise it transfers to the digits and
        // cancels if that fails.
        if (VaxSIPInfo.tTransferState == TRANSFER_NONE) {
            Validate->StartGetDigitsToTransfer();
        } else if (WindowComponentInfo.sDigits.empty()) {
            Validate->CancelTransfer();
        } else if (!Validate->Transfer(WindowComponentInfo.sDigits)) {
            Validate->CancelTransfer();
        }
    } catch (...) {
    }
}

void TfrmPrincipal::imgVoiceMessageClick() {
    try {
        // The fixed code is dialled only when online and not in a call.
        if (Validate && VaxSIPInfo.tSIPState == STATE_ONLINE) Validate->Dial("*240");
    } catch (...) {
    }
}

void TfrmPrincipal::imgMicrophoneClick() {
    try {
        if (Validate) Validate->SetMicMute();
    } catch (...) {
    }
    imgMicrophone_->SetPicture(VaxSIPInfo.bInMicMute ? QStringLiteral("imgMicrophone-Muted")
                                                     : QStringLiteral("imgMicrophone"));
    barMic_->setEnabled(!VaxSIPInfo.bInMicMute);
}

void TfrmPrincipal::imgSpeakerClick() {
    try {
        if (Validate) {
            // Speaker and ring mute are both driven by this one click.
            Validate->SetSpkMute();
            Validate->SetRingMute();
        }
    } catch (...) {
    }
    imgSpeaker_->SetPicture(VaxSIPInfo.bInSpkMute ? QStringLiteral("imgSpeaker-Muted")
                                                  : QStringLiteral("imgVolume"));
    // Muting disables the slider instead of moving it, so its position is kept for unmuting.
    barSpk_->setEnabled(!VaxSIPInfo.bInSpkMute);
}

void TfrmPrincipal::imgConfigClick() {
    try {
        if (Validate) Validate->VerifySIPConf(false);
    } catch (...) {
    }
}

// Moving the slider runs its change handler, as a drag does; muting only disables the slider.
void TfrmPrincipal::StepSlider(QSlider* bar, int delta) {
    // A step that would leave the range is dropped, not clamped. For example, at 95 on a 0..100
    // slider a step of +10 does nothing.
    const int position = bar->value() + delta;
    if (position >= bar->minimum() && position <= bar->maximum()) bar->setValue(position);
}

}  // namespace qel
