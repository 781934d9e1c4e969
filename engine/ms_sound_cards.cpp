/*
 * Lists a mediastreamer2 factory's sound cards by capture or playback ability, picks one by its
 * index in that list with a default fallback, and builds the names shown to the user. An index
 * stored by a caller is a position in the CardsFor list, so CardAt and CardNames must both be
 * given lists built the same way.
 */
#include "engine/ms_sound_cards.h"

#include <bctoolbox/logging.h>

#include <map>

namespace qel::engine {

std::vector<MSSndCard*> CardsFor(MSFactory* factory, CardUse use) {
    const unsigned wanted =
        use == CardUse::Capture ? MS_SND_CARD_CAP_CAPTURE : MS_SND_CARD_CAP_PLAYBACK;
    std::vector<MSSndCard*> cards;
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(factory);
    for (const bctbx_list_t* it = ms_snd_card_manager_get_list(manager); it; it = it->next) {
        auto* card = static_cast<MSSndCard*>(it->data);
        // A card with both capabilities appears in both lists, so one card can have different
        // capture and playback indexes.
        if (ms_snd_card_get_capabilities(card) & wanted) cards.push_back(card);
    }
    return cards;
}

MSSndCard* CardAt(MSFactory* factory, CardUse use, int index) {
    const std::vector<MSSndCard*> cards = CardsFor(factory, use);
    if (index >= 0 && index < static_cast<int>(cards.size())) return cards[index];
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(factory);
    MSSndCard* fallback = use == CardUse::Capture
                              ? ms_snd_card_manager_get_default_capture_card(manager)
                              : ms_snd_card_manager_get_default_playback_card(manager);
    // Without a default card of that kind the first listed card is used; nullptr only when the
    // list is empty too.
    if (fallback == nullptr && !cards.empty()) fallback = cards.front();
    return fallback;
}

std::vector<std::string> CardNames(const std::vector<MSSndCard*>& cards) {
    std::map<std::string, int> uses;
    // The first pass counts each name so the second knows which are shared; each shared name gets
    // its driver type in parentheses.
    for (MSSndCard* card : cards) ++uses[ms_snd_card_get_name(card)];
    std::vector<std::string> names;
    for (MSSndCard* card : cards) {
        std::string name = ms_snd_card_get_name(card);
        if (uses[name] > 1) name += std::string(" (") + ms_snd_card_get_driver_type(card) + ")";
        names.push_back(name);
    }
    return names;
}

MSFactory* NewVoipFactory() {
    // mediastreamer2 and oRTP write every step to stderr by default; the program keeps no log.
    bctbx_set_log_level_mask(nullptr, BCTBX_LOG_FATAL);
    MSFactory* factory = ms_factory_new();
    ms_factory_init_voip(factory);
    return factory;
}

}  // namespace qel::engine
