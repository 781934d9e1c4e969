// Blind transfer: a REFER in the call's dialog; its refusal, or a failure the far end reports in
// a NOTIFY (sip_notify_listener.cpp), raises the failed-transfer event.
#include "internal/libre.h"
#include "internal/sip_syntax.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

void OnReferResponse(int err, const sip_msg* msg, void* arg) {
    static_cast<UserAgentCore*>(arg)->OnReferResponse(err, msg);
}

}  // namespace

bool UserAgentCore::Transfer(int line, const std::string& target) {
    if (!ValidLine(line)) return false;
    if (!CallOn(line) || !call_->established) return Fail(vax::kNotInVoiceSession);
    std::string uri;
    if (target.rfind("sip:", 0) == 0 || target.rfind("sips:", 0) == 0)
        uri = target;
    else if (IsUriUser(target))
        uri = "sip:" + target + "@" + account_.proxy;
    if (uri.empty() || !IsSipUri(uri)) return Fail(vax::kInvalidUri);

    stack_->refer.reset();
    transferCallId_ = call_->callId;
    transferLine_ = line;
    referTarget_ = uri;
    referAuthRounds_ = 0;
    if (SendRefer() != 0) {
        transferCallId_.clear();
        return Fail(vax::kNotInVoiceSession);
    }
    return true;
}

int UserAgentCore::SendRefer() {
    if (!call_ || !call_->session) return EINVAL;
    LibreStack& stack = *stack_;
    if (!stack.referAuth &&
        sip_auth_alloc(stack.referAuth.out(), UserAgentCore::OnCredentials, this, false) != 0)
        return ENOMEM;
    return sip_drequestf(
        stack.refer.out(), stack.sip.get(), true, "REFER", sipsess_dialog(call_->session.get()), 0,
        stack.referAuth.get(), nullptr, useragent::OnReferResponse, this,
        "Contact: <%s>\r\nRefer-To: <%s>\r\nReferred-By: <%s>\r\n"
        "%sContent-Length: 0\r\n\r\n",
        ContactUri().c_str(), referTarget_.c_str(), FromUri().c_str(), UserAgentHeader().c_str());
}

void UserAgentCore::OnReferResponse(int err, const sip_msg* msg) {
    if (err == 0 && msg != nullptr && msg->scode < 300) return;
    if (err == 0 && msg != nullptr && (msg->scode == 401 || msg->scode == 407) &&
        ++referAuthRounds_ <= 2 && sip_auth_authenticate(stack_->referAuth.get(), msg) == 0 &&
        SendRefer() == 0)
        return;
    transferCallId_.clear();
    const int status = msg != nullptr ? msg->scode : 408;
    const std::string reason = msg != nullptr ? ToString(msg->reason) : "Request Timeout";
    const int line = transferLine_;
    events.Post(
        [line, status, reason](IVaxSIPEvents& e) { e.OnFailToTransfer(line, status, reason); });
}

}  // namespace qel::useragent
