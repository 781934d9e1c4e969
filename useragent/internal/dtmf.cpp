// Sending DTMF digits by the line's method, and digits the far end sends by SIP INFO.
#include <cctype>
#include <cstring>

#include "internal/dtmf_digits.h"
#include "internal/libre.h"
#include "internal/sip_syntax.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

// Volume 0..250 becomes amplitude 0..1, so 125 gives 0.5.
constexpr int kMaxDtmfVolume = 250;

// The outcome of a sent INFO is not reported to anyone.
void OnInfoResponse(int, const sip_msg*, void*) {}

// The digit of an INFO body: "Signal=5" (application/dtmf-relay) or "5" (application/dtmf).
char DigitOfInfo(const std::string& body, bool relay) {
    // Without relay, the whole body is searched for the digit.
    std::string value = body;
    if (relay) {
        const auto at = body.find("Signal=");
        if (at == std::string::npos) return 0;
        // 7 is the length of "Signal=", so for "Signal=5\r\nDuration=160" the value becomes
        // "5\r\nDuration=160".
        value = body.substr(at + 7);
    }
    // Only the first non-blank character counts: " 5" gives '5', but "x5" gives 0 and is not
    // searched further.
    for (char c : value) {
        if (c == ' ' || c == '\t') continue;
        int low = 0, high = 0;
        return DtmfFrequencies(c, &low, &high) ? static_cast<char>(std::toupper(c)) : 0;
    }
    return 0;
}

}  // namespace

// Disabling a mode reverts to Default only when that mode is the current one; disabling another
// mode changes nothing.
bool UserAgentCore::SetDtmfMode(int line, DtmfMode mode, bool enable) {
    if (!stack_) return Fail(vax::kNotConnected);
    if (!LineExists(line)) return Fail(vax::kInvalidLine);
    DtmfMode& current = lines_[static_cast<size_t>(line)].dtmfMode;
    if (enable)
        current = mode;
    else if (current == mode)
        current = DtmfMode::Default;
    return true;
}

bool UserAgentCore::SetDtmfVolume(int volume) {
    if (volume < 0 || volume > kMaxDtmfVolume) return Fail(vax::kInvalidValue);
    dtmfAmplitude_ = static_cast<float>(volume) / kMaxDtmfVolume;
    return true;
}

bool UserAgentCore::SendDigit(int line, const std::string& digit) {
    if (!ValidLine(line)) return false;
    int low = 0, high = 0;
    // The key must be exactly one of the sixteen DTMF characters; the frequencies serve only as
    // this check.
    if (digit.size() != 1 || !DtmfFrequencies(digit[0], &low, &high))
        return Fail(vax::kInvalidValue);
    if (!CallOn(line) || !call_->established) return Fail(vax::kNotInVoiceSession);
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(digit[0])));
    DtmfMode mode = lines_[static_cast<size_t>(line)].dtmfMode;
    const bool peerTakesEvents = sdp_media_rformat(call_->media, "telephone-event") != nullptr;
    // Default becomes RFC 2833 when the far end's SDP lists telephone-event, and in-band tones
    // otherwise.
    if (mode == DtmfMode::Default) mode = peerTakesEvents ? DtmfMode::Rfc2833 : DtmfMode::Inband;

    switch (mode) {
        case DtmfMode::Info: {
            const std::string body = "Signal=" + std::string(1, key) + "\r\nDuration=160\r\n";
            LibreHandle<mbuf> mb = BufferFrom(body);
            if (!mb) return Fail(vax::kInvalidValue);
            const int err = sipsess_info(call_->session.get(), "application/dtmf-relay", mb.get(),
                                         OnInfoResponse, nullptr);
            // Success means only that the INFO was sent, not that it was answered.
            return err == 0 || Fail(vax::kNotInVoiceSession);
        }
        case DtmfMode::Rfc2833:
            // If there is no audio, the far end lacks telephone-event or sending fails, the code
            // tries an in-band tone next.
            if (call_->audio && peerTakesEvents && call_->audio->SendRfc2833(key)) return true;
            [[fallthrough]];  // a far end without telephone-event still hears the tone
        default:
            if (call_->audio && call_->audio->SendInband(key, dtmfAmplitude_)) return true;
            return Fail(vax::kNotInVoiceSession);
    }
}

void UserAgentCore::OnCallInfo(const sip_msg* msg) {
    const bool relay = msg_ctype_cmp(&msg->ctyp, "application", "dtmf-relay");
    const bool plain = msg_ctype_cmp(&msg->ctyp, "application", "dtmf");
    if (!relay && !plain) {
        sip_treply(nullptr, stack(), msg, 415, "Unsupported Media Type");
        return;
    }
    const std::string body(reinterpret_cast<const char*>(mbuf_buf(msg->mb)),
                           mbuf_get_left(msg->mb));
    // The 200 goes out before parsing, so a body without a valid digit is accepted yet posts no
    // event.
    sip_treply(nullptr, stack(), msg, 200, "OK");
    const char digit = DigitOfInfo(body, relay);
    if (digit == 0) return;
    const std::string text(1, digit);
    const int line = call_ ? call_->line : 0;
    events.Post([line, text](IVaxSIPEvents& e) { e.OnDTMFDigit(line, text); });
}

}  // namespace qel::useragent
