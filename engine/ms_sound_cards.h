#pragma once
// Sound cards of one mediastreamer2 factory, indexed the way the device operations count them.
// Internal to the engine: includes mediastreamer2.

#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mssndcard.h>

#include <string>
#include <vector>

namespace qel::engine {

enum class CardUse { Capture, Playback };

// Cards able to serve `use`, in the factory's order.
std::vector<MSSndCard*> CardsFor(MSFactory* factory, CardUse use);

// The card a user picked by index; -1 (or any index outside the list) is the default card.
MSSndCard* CardAt(MSFactory* factory, CardUse use, int index);

// The name shown to the user: the card's own name, with its driver added when two cards share it.
std::vector<std::string> CardNames(const std::vector<MSSndCard*>& cards);

// A factory with the VoIP filters and no plugins (the packaged plugins pull in other toolkits).
MSFactory* NewVoipFactory();

}  // namespace qel::engine
