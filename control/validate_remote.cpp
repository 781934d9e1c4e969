// Calls asked for from outside the window: a NOTIFY dial command and a dial request handed
// over by a later start of the program.
#include <string>

#include "control/null_main_view.h"
#include "control/untValidate.h"
#include "core/dial_argument.h"
#include "core/notify_command.h"
#include "core/text_trim.h"
#include "core/untVariables.h"

namespace qel {

void TValidate::ExecuteDialCommand(const std::string& sDest) {
    try {
        if (TrimControlsAndBlanks(sDest).empty()) return;
        IMainView& view = ViewOrNull(view_);
        view.BringToForeground();
        SetWindowFlash(true);
        const std::string number = CleanDialNumber(sDest);
        view.SetNumberBoxText(number);
        Dial(number);
    } catch (...) {
        // Dial reports its own failures; the window calls are courtesies.
    }
}

bool TValidate::HandleDialArgument(const std::string& sArgument) {
    try {
        if (!ConfigInfo.bEnableTelURLRequest) return true;
        const auto request = DialRequestText(sArgument);
        if (!request || TrimControlsAndBlanks(*request).empty()) return true;
        ViewOrNull(view_).ShowLikeTrayClick();
        SetWindowFlash(true);
        Dial(CleanDialNumber(ConfigInfo.sTelURLDialPrefix + *request));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace qel
