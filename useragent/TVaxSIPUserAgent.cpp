/*
 * Implements the user-agent interface as a thin shell: each public call becomes a lambda handed to
 * Impl::Run, which takes the loop guard, lets UserAgentCore do the work, and turns the core's
 * lastError into the code GetVaxObjectError reports. Impl owns the event sink, the media engine
 * and the core built on both. SetEventListener and GetVaxObjectError skip Run. The
 * audio-processing switches share Process, a read-modify-write of the core's whole settings. A few
 * arguments are checked here before the core sees them, and some are ignored.
 */
#include "useragent/TVaxSIPUserAgent.h"

#include <exception>

#include "internal/event_sink.h"
#include "internal/sip_loop.h"
#include "internal/user_agent_core.h"
#include "media/media_session.h"
#include "useragent/vax_errors.h"

namespace qel {

using media::AudioProcessing;
using useragent::DtmfMode;

// Members are built in declaration order, so events and media exist before core takes references
// to them, and core is destroyed before them; reordering them would leave the core holding
// references to objects not yet built or already gone.
struct TVaxSIPUserAgent::Impl {
    useragent::EventSink events;
    media::MediaEngine media;
    useragent::UserAgentCore core{events, media};

    // The error GetVaxObjectError reports: set only by an operation, so a callback that runs on
    // the SIP loop between a refused operation and the question cannot replace it.
    int operationError = vax::kNoError;

    // Every operation runs inside the SIP loop; nothing escapes as an exception.
    template <typename Op>
    auto Run(Op&& op) -> decltype(op(core)) {
        // Held for the whole body, so the operation and the copy into operationError happen under
        // one guard.
        useragent::LoopGuard hold;
        // Cleared first so a code left in core.lastError by anything earlier is not charged to
        // this operation.
        core.lastError = vax::kNoError;
        try {
            auto result = op(core);
            // Only a recorded error is copied: if SelectCodec records error E, operationError
            // becomes E and stays E through later calls that record nothing.
            if (core.lastError != vax::kNoError) operationError = core.lastError;
            return result;
        } catch (const std::exception&) {
            operationError = vax::kInvalidValue;
            return decltype(op(core))();
        }
    }

    // Copies the core's current AudioProcessing, lets change flip one field, and writes the whole
    // set back, all inside one Run, so the read and the write happen under one guard. A plain
    // function pointer works because every caller passes a captureless lambda. Returns true unless
    // an exception makes Run return false.
    bool Process(void (*change)(AudioProcessing&)) {
        return Run([change](useragent::UserAgentCore& c) {
            AudioProcessing p = c.processing();
            change(p);
            c.SetProcessing(p);
            return true;
        });
    }
};

TVaxSIPUserAgent::TVaxSIPUserAgent() : impl_(std::make_unique<Impl>()) {}

// Only a core that is still initialized is shut down, so destroying a control that never started,
// or was already uninitialized, does no shut-down work; the result is dropped, and Run keeps any
// std::exception inside the destructor.
TVaxSIPUserAgent::~TVaxSIPUserAgent() {
    impl_->Run([](useragent::UserAgentCore& c) {
        if (c.initialized()) c.UnInitialize();
        return true;
    });
}

void TVaxSIPUserAgent::SetEventListener(IVaxSIPEvents* listener) {
    // Not wrapped in Run, so setting the listener leaves operationError untouched.
    impl_->events.SetListener(listener);
}

bool TVaxSIPUserAgent::InitializeEx(bool BindToListenIP, const std::string& ListenIP,
                                    int ListenPort, const std::string& UserName,
                                    const std::string& Login, const std::string& LoginPwd,
                                    const std::string& DisplayName, const std::string& DomainRealm,
                                    const std::string& SIPProxy,
                                    const std::string& SIPOutBoundProxy, bool, int TotalLine) {
    // Aggregate-initialized by position, so this order must follow the members of Account; the
    // unnamed bool, UseSoundDevice, goes no further.
    useragent::Account account{UserName,    Login,    LoginPwd,        DisplayName,
                               DomainRealm, SIPProxy, SIPOutBoundProxy};
    return impl_->Run([&](useragent::UserAgentCore& c) {
        return c.Initialize(BindToListenIP, ListenIP, ListenPort, account, TotalLine);
    });
}

bool TVaxSIPUserAgent::UnInitialize() {
    return impl_->Run([](useragent::UserAgentCore& c) { return c.UnInitialize(); });
}

int TVaxSIPUserAgent::GetVaxObjectError() {
    // Reads under the same guard Run holds while writing the value; since it skips Run, asking
    // clears neither lastError nor operationError.
    useragent::LoopGuard hold;
    return impl_->operationError;
}

bool TVaxSIPUserAgent::OpenLine(int LineNo, bool BindToRTPRxIP, const std::string& RTPRxIP,
                                int RTPRxPort) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        return c.OpenLine(LineNo, BindToRTPRxIP, RTPRxIP, RTPRxPort);
    });
}

bool TVaxSIPUserAgent::CloseLine(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.CloseLine(LineNo); });
}

bool TVaxSIPUserAgent::SetUserAgentSIP(const std::string& UserAgent) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.SetUserAgent(UserAgent); });
}

bool TVaxSIPUserAgent::EnableKeepAlive(int Seconds) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        // Negative intervals are refused before they reach the core; 0 and above pass through
        // unchanged.
        return Seconds >= 0 ? c.EnableKeepAlive(Seconds) : c.Fail(vax::kInvalidValue);
    });
}

bool TVaxSIPUserAgent::RegisterToProxy(int Expire) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.Register(Expire); });
}

bool TVaxSIPUserAgent::UnRegisterToProxy() {
    return impl_->Run([](useragent::UserAgentCore& c) { return c.UnRegister(); });
}

bool TVaxSIPUserAgent::DeselectAllVoiceCodec() {
    return impl_->Run([](useragent::UserAgentCore& c) { return c.DeselectAllCodecs(); });
}

bool TVaxSIPUserAgent::SelectVoiceCodec(int CodecNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.SelectCodec(CodecNo); });
}

bool TVaxSIPUserAgent::EnableEchoNoiseCancellation() {
    return impl_->Process([](AudioProcessing& p) { p.echoCancel = true; });
}

bool TVaxSIPUserAgent::DisableEchoNoiseCancellation() {
    return impl_->Process([](AudioProcessing& p) { p.echoCancel = false; });
}

// The audio engine's gain control finds its own level; Level is checked, not used.
bool TVaxSIPUserAgent::EnableAGC(int Level) {
    // Level must lie in 0..32767: -1 or 40000 is refused with kInvalidValue, while 0 and 32767
    // pass. The refusal still goes through Run, so Fail runs on the core under the guard.
    if (Level < 0 || Level > 32767)
        return impl_->Run([](useragent::UserAgentCore& c) { return c.Fail(vax::kInvalidValue); });
    return impl_->Process([](AudioProcessing& p) { p.agc = true; });
}

bool TVaxSIPUserAgent::DisableAGC() {
    return impl_->Process([](AudioProcessing& p) { p.agc = false; });
}

bool TVaxSIPUserAgent::EnableMicBoost() {
    return impl_->Process([](AudioProcessing& p) { p.micBoost = true; });
}

bool TVaxSIPUserAgent::DisableMicBoost() {
    return impl_->Process([](AudioProcessing& p) { p.micBoost = false; });
}

bool TVaxSIPUserAgent::ActivateQosSIP(int PriorityQos) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.SetSipQos(PriorityQos); });
}

bool TVaxSIPUserAgent::DeactivateQosSIP() {
    // std::nullopt tells SetSipQos to drop the setting; activating passes the priority instead,
    // and the RTP pair below does the same per line.
    return impl_->Run([](useragent::UserAgentCore& c) { return c.SetSipQos(std::nullopt); });
}

bool TVaxSIPUserAgent::ActivateQosRTP(int LineNo, int PriorityQos) {
    return impl_->Run(
        [&](useragent::UserAgentCore& c) { return c.SetRtpQos(LineNo, PriorityQos); });
}

bool TVaxSIPUserAgent::DeactivateQosRTP(int LineNo) {
    return impl_->Run(
        [&](useragent::UserAgentCore& c) { return c.SetRtpQos(LineNo, std::nullopt); });
}

bool TVaxSIPUserAgent::EnableForceInbandDTMF(int LineNo) {
    // All six DTMF calls share SetDtmfMode: the mode picks the transport, and the flag forces it
    // on or off for this line.
    return impl_->Run(
        [&](useragent::UserAgentCore& c) { return c.SetDtmfMode(LineNo, DtmfMode::Inband, true); });
}

bool TVaxSIPUserAgent::DisableForceInbandDTMF(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        return c.SetDtmfMode(LineNo, DtmfMode::Inband, false);
    });
}

bool TVaxSIPUserAgent::EnableForceRfc2833DTMF(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        return c.SetDtmfMode(LineNo, DtmfMode::Rfc2833, true);
    });
}

bool TVaxSIPUserAgent::DisableForceRfc2833DTMF(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        return c.SetDtmfMode(LineNo, DtmfMode::Rfc2833, false);
    });
}

bool TVaxSIPUserAgent::EnableForceInfoDTMF(int LineNo) {
    return impl_->Run(
        [&](useragent::UserAgentCore& c) { return c.SetDtmfMode(LineNo, DtmfMode::Info, true); });
}

bool TVaxSIPUserAgent::DisableForceInfoDTMF(int LineNo) {
    return impl_->Run(
        [&](useragent::UserAgentCore& c) { return c.SetDtmfMode(LineNo, DtmfMode::Info, false); });
}

bool TVaxSIPUserAgent::SetDTMFVolume(int Volume) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.SetDtmfVolume(Volume); });
}

bool TVaxSIPUserAgent::DigitDTMF(int LineNo, const std::string& Digit) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.SendDigit(LineNo, Digit); });
}

bool TVaxSIPUserAgent::Connect(int LineNo, const std::string& ToURI, int InputDeviceId,
                               int OutputDeviceId) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        return c.Connect(LineNo, ToURI, InputDeviceId, OutputDeviceId);
    });
}

bool TVaxSIPUserAgent::AcceptCall(int LineNo, const std::string& CallId, int InputDeviceId,
                                  int OutputDeviceId) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        return c.AcceptCall(LineNo, CallId, InputDeviceId, OutputDeviceId);
    });
}

bool TVaxSIPUserAgent::RejectCall(const std::string& CallId) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.RejectCall(CallId); });
}

bool TVaxSIPUserAgent::Disconnect(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.Disconnect(LineNo); });
}

bool TVaxSIPUserAgent::IsLineBusy(int LineNo) {
    // An exception makes Run return false, the same answer as for a free line, and kInvalidValue
    // is left for GetVaxObjectError.
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.IsLineBusy(LineNo); });
}

bool TVaxSIPUserAgent::HoldLine(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.Hold(LineNo, true); });
}

bool TVaxSIPUserAgent::UnHoldLine(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.Hold(LineNo, false); });
}

bool TVaxSIPUserAgent::TransferCallEx(int LineNo, const std::string& ToUserName) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.Transfer(LineNo, ToUserName); });
}

bool TVaxSIPUserAgent::MuteMic(bool Mute) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.MuteMic(Mute); });
}

bool TVaxSIPUserAgent::MuteSpk(bool Mute) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.MuteSpeaker(Mute); });
}

bool TVaxSIPUserAgent::SetMicVolume(int Volume) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.SetMicVolume(Volume); });
}

bool TVaxSIPUserAgent::SetSpkVolume(int Volume) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.SetSpeakerVolume(Volume); });
}

bool TVaxSIPUserAgent::EnableDonotDisturb() {
    return impl_->Run([](useragent::UserAgentCore& c) {
        // SetDoNotDisturb's result is not used, so both do-not-disturb calls report true unless an
        // exception intervenes.
        c.SetDoNotDisturb(true);
        return true;
    });
}

bool TVaxSIPUserAgent::DisableDonotDisturb() {
    return impl_->Run([](useragent::UserAgentCore& c) {
        c.SetDoNotDisturb(false);
        return true;
    });
}

bool TVaxSIPUserAgent::ResetRecording(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.ResetRecording(LineNo); });
}

// Recordings are always uncompressed PCM, so every player opens them; RecordCompress is ignored.
bool TVaxSIPUserAgent::StartRecording(int LineNo, int RecordVoice, bool) {
    return impl_->Run(
        [&](useragent::UserAgentCore& c) { return c.StartRecording(LineNo, RecordVoice); });
}

bool TVaxSIPUserAgent::IsRecording(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.IsRecording(LineNo); });
}

bool TVaxSIPUserAgent::StopRecording(int LineNo) {
    return impl_->Run([&](useragent::UserAgentCore& c) { return c.StopRecording(LineNo); });
}

bool TVaxSIPUserAgent::SaveRecordingToWaveFile(int LineNo, const std::string& FileName) {
    return impl_->Run(
        [&](useragent::UserAgentCore& c) { return c.SaveRecording(LineNo, FileName); });
}

int TVaxSIPUserAgent::GetAudioInDevTotal() {
    // If the core throws, Run yields 0, as if there were no devices.
    return impl_->Run([](useragent::UserAgentCore& c) { return c.CaptureDeviceCount(); });
}

int TVaxSIPUserAgent::GetAudioOutDevTotal() {
    return impl_->Run([](useragent::UserAgentCore& c) { return c.PlaybackDeviceCount(); });
}

std::string TVaxSIPUserAgent::GetAudioInDevName(int DeviceId) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        // Ids outside 0..count-1 record kInvalidValue, which Run then copies to operationError;
        // with 2 capture devices, ids 0 and 1 pass while 2 or -1 are flagged. The name lookup runs
        // either way, and its result is returned.
        if (DeviceId < 0 || DeviceId >= c.CaptureDeviceCount()) c.lastError = vax::kInvalidValue;
        return c.CaptureDeviceName(DeviceId);
    });
}

std::string TVaxSIPUserAgent::GetAudioOutDevName(int DeviceId) {
    return impl_->Run([&](useragent::UserAgentCore& c) {
        // The same range rule, checked against the playback count: with 3 playback devices, id 3
        // is flagged.
        if (DeviceId < 0 || DeviceId >= c.PlaybackDeviceCount()) c.lastError = vax::kInvalidValue;
        return c.PlaybackDeviceName(DeviceId);
    });
}

}  // namespace qel
