// The one call line: placing, taking, refusing and ending calls, and their events.
#include <algorithm>
#include <cerrno>

#include "internal/libre.h"
#include "internal/sip_syntax.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

UserAgentCore& Core(void* arg) { return *static_cast<UserAgentCore*>(arg); }

int OnOffer(mbuf** answer, const sip_msg* msg, void* arg) {
    std::string sdp;
    const int err = Core(arg).OnCallOffer(&sdp, msg);
    if (err != 0) return err;
    LibreHandle<mbuf> buffer = BufferFrom(sdp);
    if (!buffer) return ENOMEM;
    *answer = buffer.release();
    return 0;
}

int OnAnswer(const sip_msg* msg, void* arg) { return Core(arg).OnCallAnswer(msg); }
void OnProgress(const sip_msg* msg, void* arg) { Core(arg).OnCallProgress(msg); }
void OnEstablished(const sip_msg* msg, void* arg) { Core(arg).OnCallEstablished(msg); }
void OnInfo(sip*, const sip_msg* msg, void* arg) { Core(arg).OnCallInfo(msg); }
void OnClosed(int err, const sip_msg* msg, void* arg) { Core(arg).OnCallClosed(err, msg); }

void OnRingLimit(void* arg) { Core(arg).OnRingingExpired(); }
void OnAckLimit(void* arg) { Core(arg).OnAckMissing(); }

// How long our 200 waits for its ACK: 64 × T1.
constexpr uint64_t kAckLimitMs = 64 * 500;

// How long an unanswered call may ring: the caller's Expires when it sets one, else the three
// minutes after which any proxy on the way has given up on it (RFC 3261 timer C). A caller that
// vanishes without a CANCEL would otherwise hold the line for good.
uint64_t RingLimitMs(const sip_msg* msg) {
    constexpr uint64_t kRingLimitMs = 180 * 1000;
    const sip_hdr* expires = sip_msg_hdr(msg, SIP_HDR_EXPIRES);
    if (expires == nullptr || expires->val.l == 0 || expires->val.l > 9) return kRingLimitMs;
    const uint64_t seconds = pl_u32(&expires->val);
    return seconds > 0 && seconds * 1000 < kRingLimitMs ? seconds * 1000 : kRingLimitMs;
}

// "Display" <sip:user@host>: the From header's name and address, without its parameters.
std::string AddressText(const sip_taddr& address) {
    const std::string name = Unfolded(ToString(address.dname));
    const std::string uri = "<" + Unfolded(ToString(address.auri)) + ">";
    return name.empty() ? uri : "\"" + name + "\" " + uri;
}

}  // namespace

bool UserAgentCore::ValidLine(int line) {
    if (!stack_) return Fail(vax::kNotConnected);
    if (!LineExists(line)) return Fail(vax::kInvalidLine);
    if (!lines_[static_cast<size_t>(line)].open) return Fail(vax::kLineNotOpen);
    return true;
}

// Checked before the call starts, so a missing card is refused up front, not mid-call.
bool UserAgentCore::DevicesExist(int captureDevice, int playbackDevice) {
    if (captureDevice < -1 || captureDevice >= media_.CaptureDeviceCount())
        return Fail(vax::kInputDeviceFailed);
    if (playbackDevice < -1 || playbackDevice >= media_.PlaybackDeviceCount())
        return Fail(vax::kOutputDeviceFailed);
    return true;
}

bool UserAgentCore::Connect(int line, const std::string& toUri, int captureDevice,
                            int playbackDevice) {
    if (!ValidLine(line)) return false;
    if (call_) return Fail(vax::kLineBusy);  // one call at a time, whatever the line
    if (!IsSipUri(toUri)) return Fail(vax::kInvalidUri);
    if (!DevicesExist(captureDevice, playbackDevice)) return false;

    call_ = std::make_unique<Call>();
    call_->line = line;
    call_->captureDevice = captureDevice;
    call_->playbackDevice = playbackDevice;
    if (!BuildLocalSdp()) {
        EndCall();
        return Fail(vax::kSdpFailed);
    }
    LibreHandle<mbuf> offer;
    if (sdp_encode(offer.out(), call_->sdp.get(), true) != 0) {
        EndCall();
        return Fail(vax::kSdpFailed);
    }
    const std::string from = FromUri();
    const std::string route = RouteUri();
    const char* routes[] = {route.c_str()};
    const std::string& name = account_.displayName;
    const int err = sipsess_connect(
        call_->session.out(), stack_->sessionSocket.get(), toUri.c_str(),
        name.empty() ? nullptr : name.c_str(), from.c_str(), SessionContact().c_str(), routes, 1,
        "application/sdp", offer.get(), UserAgentCore::OnCredentials, this, false, OnOffer,
        OnAnswer, OnProgress, OnEstablished, OnInfo, nullptr, OnClosed, this, "%s",
        UserAgentHeader().c_str());
    if (err != 0) {
        EndCall();
        return Fail(err == EINVAL ? vax::kInvalidUri : vax::kConnectFailed);
    }
    call_->callId = sip_dialog_callid(sipsess_dialog(call_->session.get()));
    return true;
}

void UserAgentCore::OnIncomingInvite(const sip_msg* msg) {
    const auto open =
        std::find_if(lines_.begin(), lines_.end(), [](const LineState& line) { return line.open; });
    if (doNotDisturb_ || open == lines_.end() || call_) {
        sip_treplyf(nullptr, nullptr, stack(), msg, false, 486, "Busy Here",
                    "%sContent-Length: 0\r\n\r\n", ServerHeader().c_str());
        return;
    }
    call_ = std::make_unique<Call>();
    call_->incoming = true;
    call_->line = static_cast<int>(open - lines_.begin());
    call_->callId = ToString(msg->callid);
    const int err =
        sipsess_accept(call_->session.out(), stack_->sessionSocket.get(), msg, 180, "Ringing",
                       SessionContact().c_str(), "application/sdp", nullptr,
                       UserAgentCore::OnCredentials, this, false, OnOffer, OnAnswer, OnEstablished,
                       OnInfo, nullptr, OnClosed, this, "%s", ServerHeader().c_str());
    if (err != 0) {
        call_.reset();
        sip_treply(nullptr, stack(), msg, 500, "Server Internal Error");
        return;
    }
    call_->invite.share(msg);
    call_->ringLimit.Start(RingLimitMs(msg), OnRingLimit, this);
    const std::string callId = call_->callId;
    const std::string displayName = Unfolded(ToString(msg->from.dname));
    const std::string userName = ToString(msg->from.uri.user);
    const std::string fromUri = AddressText(msg->from);
    const std::string toUri = AddressText(msg->to);
    events.Post([=](IVaxSIPEvents& e) {
        e.OnIncomingCall(callId, displayName, userName, fromUri, toUri);
        e.OnIncomingCallRingingStart(callId);
    });
}

bool UserAgentCore::AcceptCall(int line, const std::string& callId, int captureDevice,
                               int playbackDevice) {
    if (!ValidLine(line)) return false;
    if (!call_ || !call_->incoming || call_->answered || call_->callId != callId)
        return Fail(vax::kCallGone);
    // From here the answer is all or nothing: a call that cannot be taken is ended and reported
    // as the caller gone, never left holding the line.
    if (!DevicesExist(captureDevice, playbackDevice)) return RefuseIncoming(500, "Server Error");
    call_->line = line;
    call_->captureDevice = captureDevice;
    call_->playbackDevice = playbackDevice;
    if (!BuildLocalSdp()) return RefuseIncoming(500, "Server Error", vax::kSdpFailed);

    mbuf* body = call_->invite.get()->mb;
    const bool hasOffer = mbuf_get_left(body) > 0;
    if (hasOffer) {
        const size_t pos = body->pos;
        const int err = DecodeOffer(body);
        body->pos = pos;
        if (err != 0 || !VoiceFormat())
            return RefuseIncoming(488, "Not Acceptable Here",
                                  err != 0 ? vax::kSdpFailed : vax::kCodecNotSupported);
    }
    LibreHandle<mbuf> answer;
    if (sdp_encode(answer.out(), call_->sdp.get(), !hasOffer) != 0)
        return RefuseIncoming(500, "Server Error", vax::kSdpFailed);
    // The audio is ready before the 200 goes out, so the far end's first packets are heard.
    if (hasOffer && !StartAudio()) return RefuseIncoming(500, "Server Error");
    const int err =
        sipsess_answer(call_->session.get(), 200, "OK", answer.get(), "%s", ServerHeader().c_str());
    if (err != 0) return RefuseIncoming(500, "Server Error", vax::kCallGone);
    call_->answered = true;
    call_->invite.reset();
    call_->ackLimit.Start(kAckLimitMs, OnAckLimit, this);
    return true;
}

// A 200 never acknowledged: the caller is gone (RFC 3261 13.3.1.4), the call ends with a BYE.
void UserAgentCore::OnAckMissing() {
    if (!call_ || !call_->incoming || !call_->answered || call_->established) return;
    const int line = call_->line;
    EndCall();
    events.Post([line](IVaxSIPEvents& e) { e.OnDisconnectCall(line); });
}

// Refuses the ringing call with `code` and fails with the error already set (or `error`).
bool UserAgentCore::RefuseIncoming(int code, const char* reason, int error) {
    const int reported = error != 0 ? error : lastError;
    EndIncoming(code, reason);
    return Fail(reported);
}

// Ends the ringing call with `code` and tells the wrapper its caller is gone.
void UserAgentCore::EndIncoming(int code, const char* reason) {
    const std::string callId = call_->callId;
    sipsess_reject(call_->session.get(), static_cast<uint16_t>(code), reason,
                   "%sContent-Length: 0\r\n\r\n", ServerHeader().c_str());
    EndCall();
    events.Post([callId](IVaxSIPEvents& e) { e.OnIncomingCallRingingStop(callId); });
}

void UserAgentCore::OnRingingExpired() {
    if (call_ && call_->incoming && !call_->answered) EndIncoming(487, "Request Terminated");
}

bool UserAgentCore::RejectCall(const std::string& callId) {
    if (!stack_) return Fail(vax::kNotConnected);
    if (!call_ || !call_->incoming || call_->answered || call_->callId != callId)
        return Fail(vax::kCallGone);
    sipsess_reject(call_->session.get(), 486, "Busy Here", "%sContent-Length: 0\r\n\r\n",
                   ServerHeader().c_str());
    EndCall();
    return true;
}

bool UserAgentCore::Disconnect(int line) {
    if (!ValidLine(line)) return false;
    // Ending a call that is already over is not an error: the line is free either way.
    if (CallOn(line)) EndCall();
    return true;
}

bool UserAgentCore::IsLineBusy(int line) {
    if (!ValidLine(line)) return false;
    // A call still ringing here is not yet on the line: answering it must stay possible.
    return CallOn(line) && !(call_->incoming && !call_->answered);
}

void UserAgentCore::EndCall() {
    if (!call_) return;
    call_->closing = true;
    transferCallId_.clear();
    if (recording_.active && call_->audio) call_->audio->StopRecording();
    call_.reset();
}

void UserAgentCore::OnCallProgress(const sip_msg* msg) {
    if (msg->scode <= 100 || !call_) return;
    const int line = call_->line;
    const int code = msg->scode;
    const std::string reason = ToString(msg->reason);
    events.Post(
        [line, code, reason](IVaxSIPEvents& e) { e.OnProvisionalResponse(line, code, reason); });
    // Early media: a session description in a provisional answer (typically 183) lets the far
    // end's tones and announcements through before the call is answered.
    if (!call_->incoming && !call_->audio && mbuf_get_left(msg->mb) > 0 &&
        msg_ctype_cmp(&msg->ctyp, "application", "sdp")) {
        const size_t pos = msg->mb->pos;
        if (sdp_decode(call_->sdp.get(), msg->mb, false) == 0) StartAudio();
        msg->mb->pos = pos;
    }
}

void UserAgentCore::OnCallEstablished(const sip_msg*) {
    if (!call_) return;
    call_->established = true;
    if (call_->incoming) return;
    const int line = call_->line;
    if (call_->audio && call_->audioTarget != AudioTarget()) call_->audio.reset();
    if (!call_->audio && !StartAudio()) {
        EndCall();
        events.Post([line](IVaxSIPEvents& e) { e.OnDisconnectCall(line); });
        return;
    }
    char ip[64] = {};
    const struct sa* remote = sdp_media_raddr(call_->media);
    sa_ntop(remote, ip, sizeof ip);
    const std::string remoteIp = ip;
    const int remotePort = sa_port(remote);
    events.Post([line, remoteIp, remotePort](IVaxSIPEvents& e) {
        e.OnSuccessToConnect(line, remoteIp, remotePort);
    });
}

void UserAgentCore::OnCallClosed(int err, const sip_msg* msg) {
    if (!call_ || call_->closing) return;
    const std::string callId = call_->callId;
    const int line = call_->line;
    const bool incoming = call_->incoming;
    const bool connected = call_->established || call_->answered;
    EndCall();
    if (incoming) {
        if (connected)
            events.Post([line](IVaxSIPEvents& e) { e.OnDisconnectCall(line); });
        else
            events.Post([callId](IVaxSIPEvents& e) { e.OnIncomingCallRingingStop(callId); });
        return;
    }
    if (connected) {
        events.Post([line](IVaxSIPEvents& e) { e.OnDisconnectCall(line); });
        return;
    }
    int code = msg != nullptr ? msg->scode : 0;
    std::string reason = msg != nullptr ? ToString(msg->reason) : std::string();
    if (code == 0 && err == ETIMEDOUT) {
        code = 408;
        reason = "Request Timeout";
    }
    if (code >= 400 && code < 600)
        events.Post([line, code, reason](IVaxSIPEvents& e) {
            e.OnRequestFailureResponse(line, code, reason);
        });
    else if (code >= 600)
        events.Post([line, code, reason](IVaxSIPEvents& e) {
            e.OnGeneralFailureResponse(line, code, reason);
        });
    else  // no final answer we could name (transport failure, redirection): the call is over
        events.Post([line](IVaxSIPEvents& e) { e.OnDisconnectCall(line); });
}

bool UserAgentCore::Hold(int line, bool hold) {
    if (!ValidLine(line)) return false;
    if (!CallOn(line) || !call_->established || !call_->sdp) return Fail(vax::kNotInVoiceSession);
    sdp_media_set_ldir(call_->media, hold ? SDP_SENDONLY : SDP_SENDRECV);
    ApplyDirection();
    LibreHandle<mbuf> offer;
    if (sdp_encode(offer.out(), call_->sdp.get(), true) != 0) return Fail(vax::kSdpFailed);
    const int err = sipsess_modify(call_->session.get(), offer.get());
    if (err != 0) return Fail(vax::kSdpFailed);
    return true;
}

bool UserAgentCore::OpenLine(int line, bool bindToRtpIp, const std::string& rtpIp, int rtpPort) {
    if (!stack_) return Fail(vax::kNotConnected);
    if (!LineExists(line)) return Fail(vax::kInvalidLine);
    if (rtpPort < 1 || rtpPort > 65534) return Fail(vax::kInvalidValue);
    LineState& state = lines_[static_cast<size_t>(line)];
    if (state.open && CallOn(line)) return Fail(vax::kLineBusy);
    std::string ip = localIp_;
    if (bindToRtpIp && !rtpIp.empty()) {
        struct sa check;
        if (sa_set_str(&check, rtpIp.c_str(), 0) != 0) return Fail(vax::kInvalidValue);
        ip = rtpIp;
    }
    // The RTP and RTCP ports must be free now, so a taken port is reported here, not mid-call.
    for (int port : {rtpPort, rtpPort + 1}) {
        struct sa addr;
        LibreHandle<udp_sock> probe;
        sa_set_str(&addr, ip.c_str(), static_cast<uint16_t>(port));
        const int err = udp_listen(probe.out(), &addr, nullptr, nullptr);
        if (err != 0) return Fail(vax::kLocalPortUnavailable);
    }
    state.open = true;
    state.rtpIp = ip;
    state.ownIp = bindToRtpIp && !rtpIp.empty();
    state.rtpPort = rtpPort;
    return true;
}

bool UserAgentCore::CloseLine(int line) {
    if (!ValidLine(line)) return false;
    if (CallOn(line)) EndCall();
    lines_[static_cast<size_t>(line)].open = false;
    return true;
}

}  // namespace qel::useragent
