// The call toggles, the two volumes and DTMF digits; each is the engine's operation
// on line 0, and the window redraws its buttons from the call record afterwards.
#include <string>

#include "control/untValidate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"

namespace qel {

namespace {

// The engine's answer, or false without an engine or when it throws.
template <typename Operation>
bool ForwardToEngine(TVax* vax, Operation operation) {
    try {
        return vax != nullptr && operation(*vax);
    } catch (...) {
        return false;
    }
}

}  // namespace

bool TValidate::SetAutoAnswer(bool bForceFalse) {
    return ForwardToEngine(vax_, [&](TVax& vax) { return vax.SetAutoAnswer(bForceFalse); });
}

bool TValidate::SetDoNotDisturb() {
    return ForwardToEngine(vax_, [](TVax& vax) { return vax.SetDoNotDisturb(); });
}

bool TValidate::SetHold() {
    return ForwardToEngine(vax_, [](TVax& vax) { return vax.SetHold(0); });
}

bool TValidate::SetMicMute() {
    return ForwardToEngine(vax_, [](TVax& vax) { return vax.SetMicMute(0); });
}

bool TValidate::SetSpkMute() {
    return ForwardToEngine(vax_, [](TVax& vax) { return vax.SetSpkMute(0); });
}

bool TValidate::SetRec() {
    return ForwardToEngine(vax_, [](TVax& vax) { return vax.SetRec(0); });
}

// Before the engine's first start there is no volume to set.
bool TValidate::SetSpkVol(int nVolume) {
    if (VaxSIPInfo.tSIPState == STATE_NONE) return true;
    return ForwardToEngine(vax_, [&](TVax& vax) { return vax.SetSpkVol(0, nVolume); });
}

bool TValidate::SetMicVol(int nVolume) {
    if (VaxSIPInfo.tSIPState == STATE_NONE) return true;
    return ForwardToEngine(vax_, [&](TVax& vax) { return vax.SetMicVol(0, nVolume); });
}

bool TValidate::SendDigit(const std::string& sDigit) {
    return ForwardToEngine(vax_, [&](TVax& vax) { return vax.SendDigit(0, sDigit); });
}

}  // namespace qel
