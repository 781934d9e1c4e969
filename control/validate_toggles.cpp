// The call toggles, the two volumes and DTMF digits; each is the engine's operation
// on line 0, and the window redraws its buttons from the call record afterwards.
#include <string>

#include "control/untValidate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"

namespace qel {

bool TValidate::SetAutoAnswer(bool bForceFalse) {
    try {
        return vax_ && vax_->SetAutoAnswer(bForceFalse);
    } catch (...) {
        return false;
    }
}

bool TValidate::SetDoNotDisturb() {
    try {
        return vax_ && vax_->SetDoNotDisturb();
    } catch (...) {
        return false;
    }
}

bool TValidate::SetHold() {
    try {
        return vax_ && vax_->SetHold(0);
    } catch (...) {
        return false;
    }
}

bool TValidate::SetMicMute() {
    try {
        return vax_ && vax_->SetMicMute(0);
    } catch (...) {
        return false;
    }
}

bool TValidate::SetSpkMute() {
    try {
        return vax_ && vax_->SetSpkMute(0);
    } catch (...) {
        return false;
    }
}

bool TValidate::SetRec() {
    try {
        return vax_ && vax_->SetRec(0);
    } catch (...) {
        return false;
    }
}

bool TValidate::SetSpkVol(int nVolume) {
    try {
        // Before the engine's first start there is nothing to set.
        if (VaxSIPInfo.tSIPState == STATE_NONE) return true;
        return vax_ && vax_->SetSpkVol(0, nVolume);
    } catch (...) {
        return false;
    }
}

bool TValidate::SetMicVol(int nVolume) {
    try {
        if (VaxSIPInfo.tSIPState == STATE_NONE) return true;
        return vax_ && vax_->SetMicVol(0, nVolume);
    } catch (...) {
        return false;
    }
}

bool TValidate::SendDigit(const std::string& sDigit) {
    try {
        return vax_ && vax_->SendDigit(0, sDigit);
    } catch (...) {
        return false;
    }
}

}  // namespace qel
