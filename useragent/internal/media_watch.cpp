// A far end that goes silent for good: with neither RTP nor RTCP from it for 30 s the call is
// ended as if it had hung up, so a dead peer cannot hold the line for ever.
#include "internal/libre.h"
#include "internal/user_agent_core.h"

namespace qel::useragent {
namespace {

constexpr uint64_t kCheckMs = 2000;

void OnMediaCheck(void* arg) { static_cast<UserAgentCore*>(arg)->CheckFarEndAlive(); }

// Calls on hold may carry no packets at all, so their silence proves nothing.
bool OnHold(const sdp_media* media) {
    return sdp_media_ldir(media) != SDP_SENDRECV || sdp_media_rdir(media) != SDP_SENDRECV;
}

}  // namespace

void UserAgentCore::WatchFarEnd() {
    call_->packetsSeen = call_->audio ? call_->audio->PacketsReceived() : 0;
    call_->lastPacket = std::chrono::steady_clock::now();
    call_->mediaCheck.Start(kCheckMs, OnMediaCheck, this);
}

void UserAgentCore::CheckFarEndAlive() {
    if (!call_ || !call_->audio) return;
    const uint64_t seen = call_->audio->PacketsReceived();
    if (seen != call_->packetsSeen || !call_->established || OnHold(call_->media)) {
        WatchFarEnd();
        return;
    }
    if (std::chrono::steady_clock::now() - call_->lastPacket < kFarEndSilenceLimit) {
        call_->mediaCheck.Start(kCheckMs, OnMediaCheck, this);
        return;
    }
    const int line = call_->line;
    EndCall();  // sends the BYE
    events.Post([line](IVaxSIPEvents& e) { e.OnMediaTimeout(line); });
}

}  // namespace qel::useragent
