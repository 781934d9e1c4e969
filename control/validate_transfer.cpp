// Blind transfer of the connected call: hold it, collect the target, transfer or give up.
#include <string>

#include "control/null_main_view.h"
#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"

namespace qel {

bool TValidate::StartGetDigitsToTransfer() {
    try {
        // Set first: the dial pad consults it while the engine holds the call.
        VaxSIPInfo.tTransferState = TRANSFER_WAITINGDIGITS;
        if (vax_) vax_->StartGetDigitsToTransfer(0);
        IMainView& view = ViewOrNull(view_);
        view.SetControlEnabled(TViewControl::HoldButton, false);
        view.SetTransferPicture(TTransferPicture::Abort);
        view.SetNumberBoxText(Tr(TMsg::TransferPlaceholder));
        WindowComponentInfo.sDigits.clear();
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::ChangeTransferBetweenSendAbort() {
    try {
        if (VaxSIPInfo.tTransferState != TRANSFER_WAITINGDIGITS) return true;
        ViewOrNull(view_).SetTransferPicture(
            WindowComponentInfo.sDigits.empty() ? TTransferPicture::Abort : TTransferPicture::Send);
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::Transfer(const std::string& sNumber) {
    try {
        if (sNumber.empty()) {
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1007));
            return false;
        }
        if (VaxSIPInfo.tSIPState == STATE_INCALL) {
            // On acceptance the engine ends this side of the call through HangUp.
            if (vax_) vax_->Transfer(0, sNumber);
        } else {
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M1006));
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::CancelTransfer() {
    try {
        VaxSIPInfo.tTransferState = TRANSFER_NONE;
        if (vax_) vax_->CancelTransfer(0);
        IMainView& view = ViewOrNull(view_);
        view.SetControlEnabled(TViewControl::HoldButton, true);
        view.SetTransferPicture(TTransferPicture::Normal);
        view.SetNumberBoxText(Tr(TMsg::NumberPlaceholder));
        WindowComponentInfo.sDigits.clear();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace qel
