#include "engine/sound_devices.h"

#include "engine/ms_sound_cards.h"

namespace qel {

SoundDeviceLists ListSoundDevices() {
    MSFactory* factory = engine::NewVoipFactory();
    SoundDeviceLists lists;
    lists.capture = engine::CardNames(engine::CardsFor(factory, engine::CardUse::Capture));
    lists.playback = engine::CardNames(engine::CardsFor(factory, engine::CardUse::Playback));
    ms_factory_destroy(factory);
    return lists;
}

}  // namespace qel
