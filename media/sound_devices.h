#pragma once
// The sound cards the audio engine can use, listed without a running SIP control.

#include <string>
#include <vector>

namespace qel {

struct SoundDeviceLists {
    std::vector<std::string> capture, playback;
};

// Capture-capable and playback-capable cards, in the audio engine's own order, so that an index
// into either list is the device index the control takes (-1 means the system default).
SoundDeviceLists ListSoundDevices();

}  // namespace qel
