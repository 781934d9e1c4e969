// The screen-pop: an answered call's display name handed to a file, a program or an address.
#include <string>

#include "control/untExecIntegratorThread.h"
#include "control/untValidate.h"
#include "core/integrator_text.h"
#include "core/text_trim.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"

namespace qel {

bool TValidate::Integrator(const std::string& sText) {
    try {
        const TConfigIntegratorInfo& settings = ConfigFeaturesInfo.MyConfigIntegratorInfo;
        if (!settings.bEnabled) return true;
        const std::string text = TrimControlsAndBlanks(sText);
        if (text.empty()) return true;

        TExecIntegratorThread thread;
        thread.nMethod = settings.nMethod;
        thread.sTarget = settings.sTarget;
        // An address gets the name percent-encoded; a file gets it as one line.
        const std::string prepared = PrepareIntegratorText(
            text, settings.sSeparator1, settings.sSeparator2, settings.nMethod == 2);
        thread.sText = settings.nMethod == 0 ? OneLine(prepared) : prepared;
        thread.sThreadMsgLog = Tr(TMsg::M3002);
        TExecIntegratorThread::Start(std::move(thread), uiPost);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace qel
