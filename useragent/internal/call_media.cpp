// The call's session description (offer and answer) and the audio stream it leads to.
#include <cerrno>
#include <cstdint>

#include "internal/libre.h"
#include "internal/sip_syntax.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

// The codecs offered when none was selected: the two every SIP phone speaks.
const CodecList& DefaultCodecs() {
    static const CodecList codecs = {*CodecByNumber(3), *CodecByNumber(2)};
    return codecs;
}

// A far end's format named by its rtpmap or, without a usable one, by its static payload type.
std::optional<PayloadFormat> FormatOf(const sdp_format* format) {
    const std::optional<Encoding> assigned = StaticEncoding(format->pt);
    if (format->name == nullptr || format->name[0] == '\0' || format->srate == 0) {
        if (!assigned) return std::nullopt;
        return PayloadFormat{format->pt, *assigned};
    }
    return PayloadFormat{format->pt, {format->name, static_cast<int>(format->srate)}};
}

bool IsVoice(const Encoding& encoding) {
    return str_casecmp(encoding.name.c_str(), "telephone-event") != 0 &&
           str_casecmp(encoding.name.c_str(), "CN") != 0;
}

// Where a codec stands in the configured order; anything else goes after every codec.
size_t CodecRank(const char* name, const CodecList& order) {
    for (size_t i = 0; i < order.size(); ++i)
        if (name != nullptr && str_casecmp(name, order[i].encoding.c_str()) == 0) return i;
    return order.size();
}

// Formats the far end does not share go last, telephone-event after every voice codec.
size_t Rank(const sdp_format* format, const CodecList& order) {
    return format->sup ? CodecRank(format->name, order) : order.size() + 1;
}

bool InOrder(le* first, le* second, void* order) {
    const auto& codecs = *static_cast<const CodecList*>(order);
    return Rank(static_cast<const sdp_format*>(first->data), codecs) <=
           Rank(static_cast<const sdp_format*>(second->data), codecs);
}

}  // namespace

const CodecList& UserAgentCore::OfferedCodecs() const {
    return codecs_.empty() ? DefaultCodecs() : codecs_;
}

// Decoding an offer lines our formats up in the far end's order; our answer lists them, and our
// audio uses the first, in the configured order instead.
int UserAgentCore::DecodeOffer(mbuf* body) {
    const int err = sdp_decode(call_->sdp.get(), body, true);
    if (err != 0) return err;
    call_->answering = true;
    auto* formats = const_cast<list*>(sdp_media_format_lst(call_->media, true));
    list_sort(formats, InOrder, const_cast<CodecList*>(&OfferedCodecs()));
    return 0;
}

bool UserAgentCore::BuildLocalSdp() {
    const LineState& line = lines_[static_cast<size_t>(call_->line)];
    // Behind NAT the far end reaches our RTP through the address the proxy saw.
    const std::string ip = line.rtpIp == localIp_ ? AdvertisedIp() : line.rtpIp;
    struct sa laddr;
    if (sa_set_str(&laddr, ip.c_str(), 0) != 0) return false;
    if (sdp_session_alloc(call_->sdp.out(), &laddr) != 0) return false;
    if (sdp_media_add(&call_->media, call_->sdp.get(), "audio", static_cast<uint16_t>(line.rtpPort),
                      "RTP/AVP") != 0)
        return false;
    for (const Codec& codec : OfferedCodecs()) {
        const std::string pt = std::to_string(codec.payloadType);
        if (sdp_format_add(nullptr, call_->media, false, pt.c_str(), codec.encoding.c_str(),
                           static_cast<uint32_t>(codec.clockRate), 1, nullptr, nullptr, nullptr,
                           false, nullptr) != 0)
            return false;
    }
    const std::string te = std::to_string(kTelephoneEventPt);
    return sdp_format_add(nullptr, call_->media, false, te.c_str(), "telephone-event", 8000, 1,
                          nullptr, nullptr, nullptr, false, "0-15") == 0;
}

int UserAgentCore::OnCallAnswer(const sip_msg* msg) {
    if (!call_ || !call_->sdp) return EINVAL;
    const int err = sdp_decode(call_->sdp.get(), msg->mb, false);
    if (err != 0) return err;
    call_->answering = false;
    // A late offer we made in our 200 OK: the answer comes with the ACK. So does the answer to
    // the offer we made in the 200 to an offerless re-INVITE.
    if (call_->audio || (call_->incoming && call_->answered)) FollowRemoteMedia();
    return 0;
}

int UserAgentCore::OnCallOffer(std::string* answerSdp, const sip_msg* msg) {
    if (!call_ || !call_->sdp) return EINVAL;
    // A re-INVITE without a session description asks for our offer: all our codecs, not the
    // answer to the last exchange; the far end answers in its ACK.
    const bool offerless = mbuf_get_left(msg->mb) == 0;
    if (offerless) {
        for (le* it = list_head(sdp_media_format_lst(call_->media, true)); it; it = it->next)
            static_cast<sdp_format*>(it->data)->sup = true;
    } else {
        const int err = DecodeOffer(msg->mb);
        if (err != 0) return err;
    }
    LibreHandle<mbuf> answer;
    const int err = sdp_encode(answer.out(), call_->sdp.get(), offerless);
    if (err != 0) return err;
    answerSdp->assign(reinterpret_cast<const char*>(mbuf_buf(answer.get())),
                      mbuf_get_left(answer.get()));
    if (!offerless && (call_->audio || call_->established)) FollowRemoteMedia();
    return 0;
}

// The format both sides share that carries a voice the audio engine can play: the first of
// our configured order when we answered, the first of the far end's answer when we offered.
std::optional<PayloadFormat> UserAgentCore::VoiceFormat() const {
    std::optional<PayloadFormat> best;
    size_t bestRank = SIZE_MAX;
    for (const le* it = list_head(sdp_media_format_lst(call_->media, false)); it; it = it->next) {
        const auto* format = static_cast<const sdp_format*>(it->data);
        if (!format->sup) continue;
        const std::optional<PayloadFormat> found = FormatOf(format);
        if (!found || !IsVoice(found->encoding) || !media_.SupportsEncoding(found->encoding.name))
            continue;
        if (!call_->answering) return found;
        const size_t rank = CodecRank(found->encoding.name.c_str(), OfferedCodecs());
        if (rank < bestRank) {
            best = found;
            bestRank = rank;
        }
    }
    return best;
}

void UserAgentCore::FollowRemoteMedia() {
    // The far end moved its media (direct media between phones, an SBC's failover): our RTP goes
    // there at once. A new codec needs the audio started afresh.
    const std::string target = AudioTarget();
    if (call_->audio && call_->audioTarget != target) {
        const auto codec = [](const std::string& t) { return t.substr(t.rfind('/')); };
        if (codec(call_->audioTarget) == codec(target)) {
            const struct sa* remote = sdp_media_raddr(call_->media);
            char ip[64] = {};
            sa_ntop(remote, ip, sizeof ip);
            call_->audio->SetRemote(ip, sa_port(remote));
            call_->audioTarget = target;
        } else {
            call_->audio.reset();
        }
    }
    if (!call_->audio) StartAudio();
    ApplyDirection();
}

// Hold means silence: we send only while both sides want a two-way call (our own hold stops our
// sending too), and play unless the call is inactive. An old-style hold (address 0.0.0.0) stops
// our sending as well.
void UserAgentCore::ApplyDirection() {
    if (!call_->audio) return;
    const sdp_dir dir = sdp_media_dir(call_->media);
    const bool nowhere = sa_is_any(sdp_media_raddr(call_->media));
    call_->audio->SetDirection(dir == SDP_SENDRECV && !nowhere, (dir & SDP_RECVONLY) != 0);
}

std::string UserAgentCore::AudioTarget() const {
    const std::optional<PayloadFormat> voice = VoiceFormat();
    const struct sa* remote = sdp_media_raddr(call_->media);
    char ip[64] = {};
    sa_ntop(remote, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(sa_port(remote)) + "/" +
           std::to_string(voice ? voice->payloadType : -1);
}

bool UserAgentCore::StartAudio() {
    const std::optional<PayloadFormat> voice = VoiceFormat();
    if (!voice) return Fail(vax::kCodecNotSupported);
    const struct sa* remote = sdp_media_raddr(call_->media);
    char ip[64] = {};
    sa_ntop(remote, ip, sizeof ip);

    media::MediaParams params;
    const LineState& line = lines_[static_cast<size_t>(call_->line)];
    params.localIp = line.rtpIp;
    params.localPort = line.rtpPort;
    params.remoteIp = ip;
    params.remotePort = sa_port(remote);
    params.payloadType = voice->payloadType;
    params.encoding = voice->encoding.name;
    params.clockRate = voice->encoding.clockRate;
    for (const le* it = list_head(sdp_media_format_lst(call_->media, true)); it; it = it->next) {
        const auto* local = static_cast<const sdp_format*>(it->data);
        const std::optional<PayloadFormat> format = FormatOf(local);
        if (local->sup && format && local->pt != voice->payloadType)
            params.receivePayloads.emplace_back(format->payloadType, format->encoding.name);
    }
    const sdp_format* te = sdp_media_rformat(call_->media, "telephone-event");
    params.telephoneEventPt = te != nullptr ? te->pt : -1;
    params.captureDevice = call_->captureDevice;
    params.playbackDevice = call_->playbackDevice;
    params.dscp = line.rtpDscp;
    params.processing = processing_;

    media::MediaStartError error = media::MediaStartError::None;
    call_->audio = media().Start(params, &error);
    call_->audioTarget = AudioTarget();
    if (!call_->audio) {
        switch (error) {
            case media::MediaStartError::CaptureDevice:
                return Fail(vax::kInputDeviceFailed);
            case media::MediaStartError::PlaybackDevice:
                return Fail(vax::kOutputDeviceFailed);
            default:
                return Fail(vax::kSdpFailed);
        }
    }
    call_->audio->SetMicGain(micGain_);
    call_->audio->SetSpeakerGain(speakerGain_);
    call_->audio->MuteMic(micMuted_);
    call_->audio->MuteSpeaker(speakerMuted_);
    call_->audio->SetDtmfHandler([this, lineNo = call_->line](char digit) {
        const std::string text(1, digit);
        events.Post([lineNo, text](IVaxSIPEvents& e) { e.OnDTMFDigit(lineNo, text); });
    });
    ApplyDirection();
    ApplyRecordingToNewAudio();
    WatchFarEnd();
    return true;
}

}  // namespace qel::useragent
