/*
 * Defines the one instance of each shared record and puts records back to their defaults, either
 * the whole set or the line record alone.
 */
#include "core/untVariables.h"

namespace qel {

TConfigInfo ConfigInfo;
TConfigFeaturesInfo ConfigFeaturesInfo;
TVaxSIPInfo VaxSIPInfo;
TAppInfo AppInfo;
TComposedMessage ComposedMessage;
TWindowComponentInfo WindowComponentInfo;

void ResetVaxSIPInfo(TVaxSIPInfo& info) {
    const int in = info.nAudioDeviceIn, out = info.nAudioDeviceOut, ring = info.nAudioDeviceRing;
    const int spk = info.nSpkVol, mic = info.nMicVol, ringVol = info.nRingVol;
    // Rebuilding from defaults clears every call field and toggle; the three device indexes and
    // three volumes saved above are then restored.
    info = TVaxSIPInfo{};
    info.nAudioDeviceIn = in;
    info.nAudioDeviceOut = out;
    info.nAudioDeviceRing = ring;
    info.nSpkVol = spk;
    info.nMicVol = mic;
    info.nRingVol = ringVol;
}

void ResetAllRecords() {
    ConfigInfo = TConfigInfo{};
    ConfigFeaturesInfo = TConfigFeaturesInfo{};
    VaxSIPInfo = TVaxSIPInfo{};
    AppInfo = TAppInfo{};
    ComposedMessage = TComposedMessage{};
    WindowComponentInfo = TWindowComponentInfo{};
}

}  // namespace qel
