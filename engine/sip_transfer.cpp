// Blind transfer: a REFER in the call's dialog; its refusal, or a failure the far end reports in
// a NOTIFY (sip_notify_listener.cpp), raises the failed-transfer event.
#include "engine/re_include.h"
#include "engine/sip_text.h"
#include "engine/user_agent_core.h"
#include "engine/vax_errors.h"

namespace qel::engine {
namespace {

// Passes the stack's reply back to the core given as `arg`; that pointer must be the UserAgentCore
// that SendRefer hands to sip_drequestf.
void OnReferResponse(int err, const sip_msg* msg, void* arg) {
    static_cast<UserAgentCore*>(arg)->OnReferResponse(err, msg);
}

// Answers every challenge with the account's credentials, whatever the realm (the unnamed
// argument).
int OnAuth(char** user, char** password, const char*, void* arg) {
    return static_cast<UserAgentCore*>(arg)->Credentials(user, password);
}

}  // namespace

bool UserAgentCore::Transfer(int line, const std::string& target) {
    if (!ValidLine(line)) return false;
    if (!CallOn(line) || !call_->established) return Fail(vax::kNotInVoiceSession);
    std::string uri;
    // A target that starts with "sip:" or "sips:" is used as it is; a plain user such as "201"
    // becomes "sip:201@" plus the account's proxy; anything else leaves `uri` empty and fails
    // below.
    if (target.rfind("sip:", 0) == 0 || target.rfind("sips:", 0) == 0)
        uri = target;
    else if (IsUriUser(target))
        uri = "sip:" + target + "@" + account_.proxy;
    if (uri.empty() || !IsSipUri(uri)) return Fail(vax::kInvalidUri);

    // Drops any REFER still pending, so only one transfer is in flight.
    refer_ = static_cast<struct sip_request*>(mem_deref(refer_));
    transferCallId_ = call_->callId;
    transferLine_ = line;
    referTarget_ = uri;
    // Reset for each transfer, so every transfer gets its own challenge retries.
    referAuthRounds_ = 0;
    if (SendRefer() != 0) {
        transferCallId_.clear();
        return Fail(vax::kNotInVoiceSession);
    }
    return true;
}

int UserAgentCore::SendRefer() {
    if (!call_ || call_->session == nullptr) return EINVAL;
    // The auth state is made once and kept for later REFERs and retries.
    if (referAuth_ == nullptr && sip_auth_alloc(&referAuth_, OnAuth, this, false) != 0)
        return ENOMEM;
    return sip_drequestf(&refer_, sip_, true, "REFER", sipsess_dialog(call_->session), 0,
                         referAuth_, nullptr, engine::OnReferResponse, this,
                         "Contact: <%s>\r\nRefer-To: <%s>\r\nReferred-By: <%s>\r\n"
                         "%sContent-Length: 0\r\n\r\n",
                         ContactUri().c_str(), referTarget_.c_str(), FromUri().c_str(),
                         UserAgentHeader().c_str());
}

void UserAgentCore::OnReferResponse(int err, const sip_msg* msg) {
    // A reply below 300 is success here; a later failure is reported through a NOTIFY.
    if (err == 0 && msg != nullptr && msg->scode < 300) return;
    // The pre-increment lets at most two 401/407 challenges be answered: on the third,
    // `referAuthRounds_` becomes 3 and the request fails.
    if (err == 0 && msg != nullptr && (msg->scode == 401 || msg->scode == 407) &&
        ++referAuthRounds_ <= 2 && sip_auth_authenticate(referAuth_, msg) == 0 && SendRefer() == 0)
        return;
    transferCallId_.clear();
    // With no reply message (`err` set), the failure is reported as 408 "Request Timeout".
    const int status = msg != nullptr ? msg->scode : 408;
    const std::string reason = msg != nullptr ? ToString(msg->reason) : "Request Timeout";
    const int line = transferLine_;
    events.Post(
        [line, status, reason](IVaxSIPEvents& e) { e.OnFailToTransfer(line, status, reason); });
}

}  // namespace qel::engine
