/*
 * Calls ListSoundDevices() twice and requires identical capture and playback lists in the same
 * order, with no empty device name; empty lists also pass.
 */
#include "engine/sound_devices.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(SoundDevices, ListsAreStableAndNamed) {
    const SoundDeviceLists first = ListSoundDevices();
    const SoundDeviceLists second = ListSoundDevices();
    EXPECT_EQ(first.capture, second.capture);
    EXPECT_EQ(first.playback, second.playback);
    for (const auto* list : {&first.capture, &first.playback})
        for (const std::string& name : *list) EXPECT_FALSE(name.empty());
}

}  // namespace
}  // namespace qel
