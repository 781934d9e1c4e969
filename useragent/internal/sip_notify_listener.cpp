// NOTIFY requests: a transfer's progress reports, and every other NOTIFY handed on as raw text.
#include <cstdlib>

#include "internal/libre.h"
#include "internal/sip_syntax.h"
#include "internal/user_agent_core.h"

namespace qel::useragent {
namespace {

// The request exactly as received: from its method to the end of its body.
std::string RawText(const sip_msg* msg) {
    const auto* start = reinterpret_cast<const uint8_t*>(msg->met.p);
    const uint8_t* end = msg->mb->buf + msg->mb->end;
    if (start == nullptr || start < msg->mb->buf || start > end) return {};
    return std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start));
}

bool IsReferEvent(const sip_msg* msg) {
    const sip_hdr* event = sip_msg_hdr(msg, SIP_HDR_EVENT);
    if (event == nullptr) return false;
    const std::string value = ToString(event->val);
    return value.size() >= 5 && strncasecmp(value.c_str(), "refer", 5) == 0 &&
           (value.size() == 5 || value[5] == ';' || value[5] == ' ');
}

// The status line of a message/sipfrag body, "SIP/2.0 486 Busy Here"; 0 if there is none.
int SipfragStatus(const sip_msg* msg, std::string* reason) {
    const std::string body(reinterpret_cast<const char*>(mbuf_buf(msg->mb)),
                           mbuf_get_left(msg->mb));
    if (body.compare(0, 8, "SIP/2.0 ") != 0 || body.size() < 11) return 0;
    const int status = std::atoi(body.substr(8, 3).c_str());
    const auto lineEnd = body.find_first_of("\r\n", 12);
    *reason = body.size() > 12
                  ? body.substr(12, lineEnd == std::string::npos ? std::string::npos : lineEnd - 12)
                  : std::string();
    return status;
}

}  // namespace

bool UserAgentCore::OnRequest(const sip_msg* msg) {
    if (pl_strcmp(&msg->met, "NOTIFY") != 0) return false;
    // A body shorter than announced was cut off on the way (a datagram beyond the receive
    // buffer, or a lying header): refused rather than handed on as if whole.
    if (pl_isset(&msg->clen) && pl_u32(&msg->clen) != mbuf_get_left(msg->mb)) {
        sip_treplyf(nullptr, nullptr, stack(), msg, false, 400, "Bad Request",
                    "%sContent-Length: 0\r\n\r\n", ServerHeader().c_str());
        return true;
    }
    sip_treplyf(nullptr, nullptr, stack(), msg, false, 200, "OK", "%sContent-Length: 0\r\n\r\n",
                ServerHeader().c_str());
    // Reports of our transfer, also those that come after its outcome is known, stay here.
    if (IsReferEvent(msg) && call_ && pl_strcmp(&msg->callid, call_->callId.c_str()) == 0) {
        std::string reason;
        const int status = SipfragStatus(msg, &reason);
        if (!transferCallId_.empty()) OnTransferReport(status, reason);
        return true;
    }
    const std::string raw = RawText(msg);
    char source[64] = {};
    sa_ntop(&msg->src, source, sizeof source);
    events.Post([raw, ip = std::string(source)](IVaxSIPEvents& e) { e.OnMsgNOTIFY(raw, ip); });
    return true;
}

}  // namespace qel::useragent
