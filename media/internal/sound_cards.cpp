#include "internal/sound_cards.h"

#include <map>
#include <mutex>

#include "internal/mediastreamer_factory.h"

namespace qel::media {
namespace {

// The card list is read on the UI and SIP threads and replaced by a reload.
std::mutex cardsMutex;

MSSndCardManager* Manager() { return ms_factory_get_snd_card_manager(SharedFactory()); }

std::vector<MSSndCard*> CardsFor(CardUse use) {
    const unsigned wanted =
        use == CardUse::Capture ? MS_SND_CARD_CAP_CAPTURE : MS_SND_CARD_CAP_PLAYBACK;
    std::vector<MSSndCard*> cards;
    for (const bctbx_list_t* it = ms_snd_card_manager_get_list(Manager()); it; it = it->next) {
        auto* card = static_cast<MSSndCard*>(it->data);
        if (ms_snd_card_get_capabilities(card) & wanted) cards.push_back(card);
    }
    return cards;
}

}  // namespace

std::vector<std::string> CardNames(CardUse use) {
    std::lock_guard<std::mutex> lock(cardsMutex);
    const std::vector<MSSndCard*> cards = CardsFor(use);
    std::map<std::string, int> uses;
    for (MSSndCard* card : cards) ++uses[ms_snd_card_get_name(card)];
    std::vector<std::string> names;
    for (MSSndCard* card : cards) {
        std::string name = ms_snd_card_get_name(card);
        if (uses[name] > 1) name += std::string(" (") + ms_snd_card_get_driver_type(card) + ")";
        names.push_back(name);
    }
    return names;
}

MSSndCard* CardAt(CardUse use, int index) {
    std::lock_guard<std::mutex> lock(cardsMutex);
    const std::vector<MSSndCard*> cards = CardsFor(use);
    MSSndCard* card = nullptr;
    if (index >= 0 && index < static_cast<int>(cards.size())) {
        card = cards[index];
    } else {
        card = use == CardUse::Capture ? ms_snd_card_manager_get_default_capture_card(Manager())
                                       : ms_snd_card_manager_get_default_playback_card(Manager());
        if (card == nullptr && !cards.empty()) card = cards.front();
    }
    return card != nullptr ? ms_snd_card_ref(card) : nullptr;
}

void ReloadSoundCards() {
    std::lock_guard<std::mutex> lock(cardsMutex);
    ms_snd_card_manager_reload(Manager());
}

}  // namespace qel::media
