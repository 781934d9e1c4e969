// Volumes, mutes and the sound card lists, kept across calls and applied to the running call.
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

// Volumes run 5..255; 128 leaves the signal as it is, 255 doubles it.
constexpr int kMinVolume = 5;
constexpr int kMaxVolume = 255;
// Gain is the volume divided by this: 64 gives 0.5, 192 gives 1.5 and the minimum of 5 gives about
// 0.04.
constexpr float kUnityVolume = 128.0f;

}  // namespace

// The flag is kept so that audio started later picks it up, and it reaches the audio at once only
// while the call has some; this always returns true.
bool UserAgentCore::MuteMic(bool mute) {
    micMuted_ = mute;
    if (call_ && call_->audio) call_->audio->MuteMic(mute);
    return true;
}

bool UserAgentCore::MuteSpeaker(bool mute) {
    speakerMuted_ = mute;
    if (call_ && call_->audio) call_->audio->MuteSpeaker(mute);
    return true;
}

bool UserAgentCore::SetMicVolume(int volume) {
    // An out-of-range volume leaves the stored gain as it was and returns what Fail returns.
    if (volume < kMinVolume || volume > kMaxVolume) return Fail(vax::kInvalidValue);
    micGain_ = static_cast<float>(volume) / kUnityVolume;
    if (call_ && call_->audio) call_->audio->SetMicGain(micGain_);
    return true;
}

bool UserAgentCore::SetSpeakerVolume(int volume) {
    if (volume < kMinVolume || volume > kMaxVolume) return Fail(vax::kInvalidValue);
    speakerGain_ = static_cast<float>(volume) / kUnityVolume;
    if (call_ && call_->audio) call_->audio->SetSpeakerGain(speakerGain_);
    return true;
}

// These pass straight through to the media engine, which gives the index its meaning.
int UserAgentCore::CaptureDeviceCount() const { return media_.CaptureDeviceCount(); }
int UserAgentCore::PlaybackDeviceCount() const { return media_.PlaybackDeviceCount(); }
std::string UserAgentCore::CaptureDeviceName(int index) const {
    return media_.CaptureDeviceName(index);
}
std::string UserAgentCore::PlaybackDeviceName(int index) const {
    return media_.PlaybackDeviceName(index);
}

}  // namespace qel::useragent
