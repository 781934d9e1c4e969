#pragma once
// Sound cards of the shared mediastreamer2 factory, indexed the way the device operations count
// them. Internal to media/: includes mediastreamer2.

#include <mediastreamer2/mssndcard.h>

#include <string>
#include <vector>

namespace qel::media {

enum class CardUse { Capture, Playback };

// The names of the cards able to serve `use`: first the sound server's default device (the
// settings' default name), then each card in the factory's order by its own name (a sound
// server's devices by their descriptions), with its driver added when two cards share it.
// Empty when there is no card at all.
std::vector<std::string> CardNames(CardUse use);

// The entry that stands for the sound server's default device.
std::string DefaultDeviceName();

// The card a user picked by index into CardNames; 0, -1 or any index outside the list is the
// default card. The caller owns a reference to it (ms_snd_card_unref), so a later reload cannot
// free it. Null when there is none, or when the sound server restarted while other cards are
// still in use.
MSSndCard* CardAt(CardUse use, int index);

// Lists the cards afresh, so cards plugged in or removed since the last look count. Skipped
// (false) while a card is in use: a reload would cut the sound server's connection under it.
bool ReloadSoundCards();

}  // namespace qel::media
