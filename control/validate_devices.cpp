// The configured microphone, speaker and ring device as the engine's device indexes.
#include <string>

#include "control/untValidate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"

namespace qel {

bool TValidate::ValidateAudioDevices(const std::string& sAudioDeviceIn,
                                     const std::string& sAudioDeviceOut,
                                     const std::string& sAudioDeviceRing) {
    try {
        if (!vax_) return false;
        const auto inRange = [](int id, int total) { return id >= 0 && id < total ? id : -1; };
        // Each index is stored as soon as it is known: a failure later keeps the earlier ones.
        VaxSIPInfo.nAudioDeviceIn =
            inRange(vax_->GetIDAudioDeviceIn(sAudioDeviceIn), vax_->GetAudioInDeviceTotal());
        VaxSIPInfo.nAudioDeviceOut =
            inRange(vax_->GetIDAudioDeviceOut(sAudioDeviceOut), vax_->GetAudioOutDeviceTotal());
        VaxSIPInfo.nAudioDeviceRing =
            inRange(vax_->GetIDAudioDeviceOut(sAudioDeviceRing), vax_->GetAudioOutDeviceTotal());
        return VaxSIPInfo.nAudioDeviceIn != -1 && VaxSIPInfo.nAudioDeviceOut != -1 &&
               VaxSIPInfo.nAudioDeviceRing != -1;
    } catch (...) {
        return false;
    }
}

void TValidate::ReloadSoundDevices() {
    try {
        services_.listSoundDevices();
    } catch (...) {
    }
}

}  // namespace qel
