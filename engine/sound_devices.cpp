/*
 * Reloads the sound cards, then returns the capture and playback card names as two lists.
 */
#include "engine/sound_devices.h"

#include "engine/ms_sound_cards.h"

namespace qel {

SoundDeviceLists ListSoundDevices() {
    engine::ReloadSoundCards();
    SoundDeviceLists lists;
    lists.capture = engine::CardNames(engine::CardUse::Capture);
    lists.playback = engine::CardNames(engine::CardUse::Playback);
    return lists;
}

}  // namespace qel
