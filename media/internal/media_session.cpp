/*
 * Wraps one call's mediastreamer2 audio stream and lists the sound cards. MediaEngine::Start
 * builds an Impl: it takes its own hold on the capture and playback cards, builds an RTP profile
 * from the negotiated payload types, creates the stream with a placeholder mixed recorder, hooks
 * incoming telephone events to the DTMF handler and starts the stream. The MediaSession it returns
 * then changes gain, mute, direction, DSCP, remote address and recording on that stream. Impl
 * keeps the gain and mute state, so each change re-applies gain and mute together, and its
 * destructor takes the stream down before what the stream uses.
 */
#include "media/media_session.h"

#include <mediastreamer2/dtmfgen.h>
#include <mediastreamer2/mediastream.h>
#include <mediastreamer2/msrtp.h>
#include <ortp/ortp.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "internal/mediastreamer_factory.h"
#include "internal/sound_cards.h"
#include "media/wav_file.h"

namespace qel::media {
namespace {

// Milliseconds of jitter buffer: enough for loopback and LAN, short enough for conversation.
constexpr int kJitterMs = 60;
// Mic boost: the gain a boosted microphone gets on top of its volume.
constexpr float kMicBoostDb = 10.0f;

// Only these four names map to oRTP's static payload descriptors. Any other name gives null, which
// SupportsEncoding and Start both treat as unsupported.
PayloadType* PayloadFor(const std::string& encoding) {
    if (encoding == "PCMU") return &payload_type_pcmu8000;
    if (encoding == "PCMA") return &payload_type_pcma8000;
    if (encoding == "GSM") return &payload_type_gsm;
    if (encoding == "G729") return &payload_type_g729;
    return nullptr;
}

}  // namespace

struct MediaSession::Impl {
    AudioStream* stream = nullptr;
    // Held for the stream's life: a reload of the card list lets go of the list's own.
    MSSndCard* captureCard = nullptr;
    MSSndCard* playbackCard = nullptr;
    // Owned here and destroyed in ~Impl only after the stream that runs on it has been stopped.
    RtpProfile* profile = nullptr;
    // Guards dtmfHandler between SetDtmfHandler on the caller's thread and OnTelephoneEvent from
    // the RTP session.
    std::mutex dtmfMutex;
    std::function<void(char)> dtmfHandler;
    // A temporary WAV named before the start, so that the mixed recorder exists; the destructor
    // deletes it.
    std::string placeholderRecording;
    std::string recording;  // the file being recorded, until its sizes are set right
    float micGain = 1.0f;
    float speakerGain = 1.0f;
    bool micMuted = false;
    bool speakerMuted = false;
    // Set false by SetDirection; the speaker gain is then held at 0 without losing speakerGain.
    bool playing = true;
    bool micBoost = false;

    // Stops the stream first, so that the recorder has stopped writing before the header sizes are
    // fixed and the profile and cards are released.
    ~Impl() {
        if (stream) audio_stream_stop(stream);
        FinishRecording();
        if (profile) rtp_profile_destroy(profile);
        if (captureCard) ms_snd_card_unref(captureCard);
        if (playbackCard) ms_snd_card_unref(playbackCard);
        if (!placeholderRecording.empty()) std::remove(placeholderRecording.c_str());
    }

    // The recorder leaves the header's sizes off from what it wrote: they are set from the file.
    void FinishRecording() {
        // Empty means no recording is open, or it was already finished, so a second call does
        // nothing.
        if (recording.empty()) return;
        FinishWavSizes(recording);
        recording.clear();
    }

    // Converts the linear gain to dB and adds the boost. For example, micGain 0.5 gives about -6.0
    // dB, or about 4.0 dB with boost. A gain of 0 is clamped to 1e-4, which gives -80 dB. Muting
    // is applied through enable_mic, separately from the gain.
    void ApplyMicGain() {
        const float boost = micBoost ? kMicBoostDb : 0.0f;
        audio_stream_set_mic_gain_db(stream, boost + 20.0f * std::log10(std::max(micGain, 1e-4f)));
        audio_stream_enable_mic(stream, !micMuted);
    }
    // Muted or not playing gives gain 0. Unmuting restores the stored speakerGain.
    void ApplySpeakerGain() {
        audio_stream_set_spk_gain(stream, speakerMuted || !playing ? 0.0f : speakerGain);
    }

    // The event pointer carries the event number: 0–9 are digits, 10 is '*', 11 is '#', 12–15 are
    // A–D, and anything else is dropped. The handler runs under the non-recursive dtmfMutex, so it
    // must not call SetDtmfHandler.
    static void OnTelephoneEvent(RtpSession*, void* event, void* user, void*) {
        static constexpr char kDigits[] = "0123456789*#ABCD";
        const auto value = static_cast<int>(reinterpret_cast<intptr_t>(event));
        if (value < 0 || value > 15) return;
        auto* self = static_cast<Impl*>(user);
        std::lock_guard<std::mutex> lock(self->dtmfMutex);
        if (self->dtmfHandler) self->dtmfHandler(kDigits[value]);
    }
};

// Only MediaEngine::Start creates sessions, handing over an Impl whose stream has already started.
MediaSession::MediaSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MediaSession::~MediaSession() = default;

void MediaSession::SetDtmfHandler(std::function<void(char)> handler) {
    std::lock_guard<std::mutex> lock(impl_->dtmfMutex);
    impl_->dtmfHandler = std::move(handler);
}

// audio_stream_send_dtmf prefers the in-band generator whenever the stream has one, so each
// method talks to its own filter.
bool MediaSession::SendRfc2833(char digit) {
    MSFilter* sender = impl_->stream->ms.rtpsend;
    return sender != nullptr && ms_filter_call_method(sender, MS_RTP_SEND_SEND_DTMF, &digit) == 0;
}

// Sets the amplitude before every tone, so each digit uses the amplitude passed with it.
bool MediaSession::SendInband(char digit, float amplitude) {
    MSFilter* generator = impl_->stream->dtmfgen_rtp;
    if (generator == nullptr) return false;
    ms_filter_call_method(generator, MS_DTMF_GEN_SET_DEFAULT_AMPLITUDE, &amplitude);
    return ms_filter_call_method(generator, MS_DTMF_GEN_PLAY, &digit) == 0;
}

// Each setter stores its value, then re-applies the pair, so gain and mute never overwrite each
// other.
void MediaSession::SetMicGain(float gain) {
    impl_->micGain = gain;
    impl_->ApplyMicGain();
}

void MediaSession::SetSpeakerGain(float gain) {
    impl_->speakerGain = gain;
    impl_->ApplySpeakerGain();
}

void MediaSession::MuteMic(bool mute) {
    impl_->micMuted = mute;
    impl_->ApplyMicGain();
}

void MediaSession::MuteSpeaker(bool mute) {
    impl_->speakerMuted = mute;
    impl_->ApplySpeakerGain();
}

// When send is false, outgoing RTP is muted. When play is false, the speaker goes silent while its
// stored gain stays.
void MediaSession::SetDirection(bool send, bool play) {
    audio_stream_mute_rtp(impl_->stream, !send);
    impl_->playing = play;
    impl_->ApplySpeakerGain();
}

void MediaSession::SetDscp(int dscp) { media_stream_set_dscp(&impl_->stream->ms, dscp); }

// Adds duplicate, bad, discarded and RTCP packets to the good ones, so the count grows with any
// arriving traffic, usable or not.
uint64_t MediaSession::PacketsReceived() const {
    const rtp_stats_t* stats = rtp_session_get_stats(impl_->stream->ms.sessions.rtp_session);
    return stats->packet_recv + stats->packet_dup_recv + stats->bad + stats->discarded +
           stats->recv_rtcp_packets;
}

// RTCP goes to the next port on the same address; for example, RTP to 40000 sends RTCP to 40001.
void MediaSession::SetRemote(const std::string& ip, int port) {
    rtp_session_set_remote_addr_full(impl_->stream->ms.sessions.rtp_session, ip.c_str(), port,
                                     ip.c_str(), port + 1);
}

// If the start fails, recording stays empty, so FinishRecording leaves that file alone.
bool MediaSession::StartRecording(const std::string& wavPath) {
    audio_stream_mixed_record_open(impl_->stream, wavPath.c_str());
    if (audio_stream_mixed_record_start(impl_->stream) != 0) return false;
    impl_->recording = wavPath;
    return true;
}

// Stops the recorder, then fixes the WAV sizes from the file; clearing recording keeps the
// destructor from doing it again.
void MediaSession::StopRecording() {
    audio_stream_mixed_record_stop(impl_->stream);
    impl_->FinishRecording();
}

struct MediaEngine::Impl {
    MSFactory* factory = SharedFactory();
};

MediaEngine::MediaEngine() : impl_(std::make_unique<Impl>()) {}

MediaEngine::~MediaEngine() = default;

// Needs both a known payload descriptor and a codec that the shared factory supports.
bool MediaEngine::SupportsEncoding(const std::string& encoding) const {
    return PayloadFor(encoding) != nullptr &&
           ms_factory_codec_supported(impl_->factory, encoding.c_str());
}

// error must be non-null and is always set. On failure this returns null, and the partly built
// Impl releases whatever it already holds.
std::unique_ptr<MediaSession> MediaEngine::Start(const MediaParams& params,
                                                 MediaStartError* error) {
    *error = MediaStartError::None;
    PayloadType* payload = PayloadFor(params.encoding);
    if (payload == nullptr) {
        *error = MediaStartError::Stream;
        return nullptr;
    }
    auto impl = std::make_unique<MediaSession::Impl>();
    impl->captureCard = CardAt(CardUse::Capture, params.captureDevice);
    impl->playbackCard = CardAt(CardUse::Playback, params.playbackDevice);
    MSSndCard* capture = impl->captureCard;
    MSSndCard* playback = impl->playbackCard;
    if (capture == nullptr) *error = MediaStartError::CaptureDevice;
    // When both cards are missing, PlaybackDevice wins because it is checked last.
    if (playback == nullptr) *error = MediaStartError::PlaybackDevice;
    if (*error != MediaStartError::None) return nullptr;

    impl->micBoost = params.processing.micBoost;
    impl->profile = rtp_profile_new("call");
    // Offered receive types with known encodings are registered under their offered numbers;
    // unknown ones are skipped. The send payload then takes params.payloadType, replacing any
    // entry with that number. Telephone events are added only when their type is 0 or more.
    for (const auto& [pt, encoding] : params.receivePayloads)
        if (PayloadType* other = PayloadFor(encoding))
            rtp_profile_set_payload(impl->profile, pt, payload_type_clone(other));
    rtp_profile_set_payload(impl->profile, params.payloadType, payload_type_clone(payload));
    if (params.telephoneEventPt >= 0)
        rtp_profile_set_payload(impl->profile, params.telephoneEventPt,
                                payload_type_clone(&payload_type_telephone_event));

    // RTCP is bound one port above localPort, matching SetRemote's port+1 rule.
    impl->stream = audio_stream_new2(impl_->factory, params.localIp.c_str(), params.localPort,
                                     params.localPort + 1);
    if (impl->stream == nullptr) {
        *error = MediaStartError::Stream;
        return nullptr;
    }
    AudioStream* stream = impl->stream;
    audio_stream_set_features(stream, AUDIO_STREAM_FEATURE_ALL);
    audio_stream_enable_automatic_gain_control(stream, params.processing.agc);
    audio_stream_play_received_dtmfs(stream, false);
    // A negative dscp leaves the stream's default marking.
    if (params.dscp >= 0) media_stream_set_dscp(&stream->ms, params.dscp);
    // The mixed recorder exists only when a file is named before the start; nothing is written
    // until a recording starts.
    impl->placeholderRecording = NewTempWav("rec");
    audio_stream_mixed_record_open(stream, impl->placeholderRecording.c_str());
    // Passes the Impl itself as user data. Impl outlives the stream because ~Impl stops the stream
    // first.
    rtp_session_signal_connect(stream->ms.sessions.rtp_session, "telephone-event",
                               reinterpret_cast<RtpCallback>(&MediaSession::Impl::OnTelephoneEvent),
                               impl.get());

    if (audio_stream_start_full(stream, impl->profile, params.remoteIp.c_str(), params.remotePort,
                                params.remoteIp.c_str(), params.remotePort + 1, params.payloadType,
                                kJitterMs, nullptr, nullptr, playback, capture,
                                params.processing.echoCancel) != 0) {
        *error = MediaStartError::Stream;
        return nullptr;
    }
    // Applies the stored defaults: gain 1.0 is 0 dB, or 10 dB with mic boost, and both sides start
    // unmuted.
    impl->ApplyMicGain();
    impl->ApplySpeakerGain();
    return std::unique_ptr<MediaSession>(new MediaSession(std::move(impl)));
}

// The card list is read afresh on every call, so the counts follow reloads.
int MediaEngine::CaptureDeviceCount() const {
    return static_cast<int>(CardNames(CardUse::Capture).size());
}

int MediaEngine::PlaybackDeviceCount() const {
    return static_cast<int>(CardNames(CardUse::Playback).size());
}

// An index outside the list gives an empty name rather than failing.
std::string MediaEngine::CaptureDeviceName(int index) const {
    const auto names = CardNames(CardUse::Capture);
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

std::string MediaEngine::PlaybackDeviceName(int index) const {
    const auto names = CardNames(CardUse::Playback);
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

}  // namespace qel::media
