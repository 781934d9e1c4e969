// Drawing the user's attention without a modal box: tray balloons, a flash that
// later brings the window forward, and raising it without taking the focus.
#include <string>

#include "control/null_main_view.h"
#include "control/untValidate.h"
#include "core/text_trim.h"
#include "core/untTranslate.h"

namespace qel {

void TValidate::ShowTrayIconMessage(int tType, const std::string& sMessage, int nTimeoutInSeconds) {
    try {
        if (TrimControlsAndBlanks(sMessage).empty()) return;
        if (tType == MSG_TRAYINFO || tType == MSG_TRAYWARNING || tType == MSG_TRAYERROR)
            tTrayKind_ = static_cast<TTrayMessages_OPT>(tType);
        ViewOrNull(view_).ShowTrayMessage(tTrayKind_, Tr(TMsg::Title), "\r\n" + sMessage,
                                          (nTimeoutInSeconds + 1) * 1000);
    } catch (...) {
        // A balloon that cannot be shown is not worth an error of its own.
    }
}

bool TValidate::SetWindowFlash(bool bEnable) {
    IMainView& view = ViewOrNull(view_);
    if (bEnable) {
        try {
            view.FlashWindow();
        } catch (...) {
            // The flash is a hint; the count below still applies.
        }
        // The answer and the hang-up that follow each bring the window forward.
        nFlashWindowActive_ = 2;
        return true;
    }
    try {
        if (nFlashWindowActive_ > 0) view.BringToForeground();
    } catch (...) {
        // Raising is a courtesy; the count still goes down.
    }
    --nFlashWindowActive_;
    return true;
}

void TValidate::ForceForegroundNoActivate() {
    try {
        ViewOrNull(view_).RaiseWithoutActivating();
    } catch (...) {
        // Never raises: hang-up and answer call it on their way.
    }
}

}  // namespace qel
