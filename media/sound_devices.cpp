/*
 * Reloads the shared card list (skipped while a card plays), then names the capture and playback
 * cards.
 */
#include "media/sound_devices.h"

#include "internal/sound_cards.h"

namespace qel {

SoundDeviceLists ListSoundDevices() {
    media::ReloadSoundCards();
    SoundDeviceLists lists;
    lists.capture = media::CardNames(media::CardUse::Capture);
    lists.playback = media::CardNames(media::CardUse::Playback);
    return lists;
}

}  // namespace qel
