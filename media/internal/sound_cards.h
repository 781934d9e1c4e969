#pragma once
// Sound cards of the shared mediastreamer2 factory, indexed the way the device operations count
// them. Internal to media/: includes mediastreamer2.

#include <mediastreamer2/mssndcard.h>

#include <string>
#include <vector>

namespace qel::media {

enum class CardUse { Capture, Playback };

// The names of the cards able to serve `use`, in the factory's order: each card's own name, with
// its driver added when two cards share it.
std::vector<std::string> CardNames(CardUse use);

// The card a user picked by index; -1 (or any index outside the list) is the default card.
// The caller owns a reference to it (ms_snd_card_unref), so a later reload cannot free it.
MSSndCard* CardAt(CardUse use, int index);

// Lists the cards afresh, so cards plugged in or removed since the last look count. Cards in
// use stay alive until their users let go of them.
void ReloadSoundCards();

}  // namespace qel::media
