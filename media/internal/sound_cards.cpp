#include "internal/sound_cards.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "core/untTranslate.h"
#include "internal/mediastreamer_factory.h"

namespace qel::media {
namespace {

// The card list is read on the UI and SIP threads and replaced by a reload.
std::mutex cardsMutex;

// Which sound server the list was read from: its socket's identity (a new socket may reuse the
// inode, not the change time). A server that stopped or restarted leaves cards behind whose
// connection is dead, and using one of them crashes.
struct ServerMark {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    time_t changedSeconds = 0;
    long changedNanoseconds = 0;
    bool operator==(const ServerMark&) const = default;
};
ServerMark listedServer;

// The PulseAudio protocol socket (PipeWire serves the same one); an address other than a
// local socket is not watched.
std::string ServerSocket() {
    if (const char* server = std::getenv("PULSE_SERVER"))
        return std::string(server).rfind("unix:", 0) == 0 ? std::string(server + 5) : "";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr ? std::string(runtime) + "/pulse/native" : "";
}

ServerMark CurrentServer() {
    ServerMark mark;
    struct stat info {};
    const std::string path = ServerSocket();
    if (!path.empty() && stat(path.c_str(), &info) == 0) {
        mark.present = true;
        mark.device = info.st_dev;
        mark.inode = info.st_ino;
        mark.changedSeconds = info.st_ctim.tv_sec;
        mark.changedNanoseconds = info.st_ctim.tv_nsec;
    }
    return mark;
}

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

// A card someone holds besides the list: a call or a cue plays through it. A reload would tear
// down the sound-server connection under them.
bool CardsInUse() {
    for (const bctbx_list_t* it = ms_snd_card_manager_get_list(Manager()); it; it = it->next)
        if (static_cast<MSSndCard*>(it->data)->ref_count > 1) return true;
    return false;
}

bool ReloadLocked() {
    if (CardsInUse()) return false;
    listedServer = CurrentServer();
    ms_snd_card_manager_reload(Manager());
    return true;
}

MSSndCard* DefaultCard(CardUse use, const std::vector<MSSndCard*>& cards) {
    MSSndCard* card = use == CardUse::Capture
                          ? ms_snd_card_manager_get_default_capture_card(Manager())
                          : ms_snd_card_manager_get_default_playback_card(Manager());
    return card == nullptr && !cards.empty() ? cards.front() : card;
}

}  // namespace

std::vector<std::string> CardNames(CardUse use) {
    std::lock_guard<std::mutex> lock(cardsMutex);
    const std::vector<MSSndCard*> cards = CardsFor(use);
    std::map<std::string, int> uses;
    for (MSSndCard* card : cards) ++uses[ms_snd_card_get_name(card)];
    std::vector<std::string> names;
    if (cards.empty()) return names;
    names.push_back(DefaultDeviceName());
    for (MSSndCard* card : cards) {
        std::string name = ms_snd_card_get_name(card);
        if (uses[name] > 1) name += std::string(" (") + ms_snd_card_get_driver_type(card) + ")";
        names.push_back(name);
    }
    return names;
}

std::string DefaultDeviceName() { return TrIn(TMsg::CfgDefaultDevice, 0); }

MSSndCard* CardAt(CardUse use, int index) {
    std::lock_guard<std::mutex> lock(cardsMutex);
    // A restarted sound server is listed afresh before a card is handed out; while other cards
    // still play through the old connection, none is (the call or cue fails cleanly).
    if (!(CurrentServer() == listedServer) && !ReloadLocked()) return nullptr;
    const std::vector<MSSndCard*> cards = CardsFor(use);
    MSSndCard* card = index >= 1 && index <= static_cast<int>(cards.size())
                          ? cards[index - 1]
                          : DefaultCard(use, cards);
    return card != nullptr ? ms_snd_card_ref(card) : nullptr;
}

bool ReloadSoundCards() {
    std::lock_guard<std::mutex> lock(cardsMutex);
    return ReloadLocked();
}

}  // namespace qel::media
