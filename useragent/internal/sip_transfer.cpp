// Blind transfer: a REFER in the call's dialog. The outcome is known once the REFER has its final
// answer and the far end's final report (sip_notify_listener.cpp) came or was waited for briefly:
// a challenge is answered, a refusal or a failure report raises the failed-transfer event.
#include "internal/libre.h"
#include "internal/sip_syntax.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

// How long an accepted REFER waits for a final report that may still refuse it (a busy or
// unknown target); after it the transfer counts as under way.
constexpr uint64_t kFirstReportMs = 2000;

void OnReferResponse(int err, const sip_msg* msg, void* arg) {
    static_cast<UserAgentCore*>(arg)->OnReferResponse(err, msg);
}

void OnFirstReportMissing(void* arg) {
    static_cast<UserAgentCore*>(arg)->OnTransferReportMissing();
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
    call_->transferReport.Cancel();
    transferCallId_ = call_->callId;
    transferLine_ = line;
    referTarget_ = uri;
    referAuthRounds_ = 0;
    referAccepted_ = false;
    referReported_ = false;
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
    if (transferCallId_.empty() || !call_) return;
    if (err == 0 && msg != nullptr && msg->scode < 200) return;
    if (err == 0 && msg != nullptr && msg->scode < 300) {
        referAccepted_ = true;
        if (referReported_)
            EndTransfer(0, {});
        else
            call_->transferReport.Start(kFirstReportMs, OnFirstReportMissing, this);
        return;
    }
    if (err == 0 && msg != nullptr && (msg->scode == 401 || msg->scode == 407) &&
        ++referAuthRounds_ <= 2 && sip_auth_authenticate(stack_->referAuth.get(), msg) == 0 &&
        SendRefer() == 0)
        return;
    EndTransfer(msg != nullptr ? msg->scode : 408,
                msg != nullptr ? ToString(msg->reason) : "Request Timeout");
}

void UserAgentCore::OnTransferReport(int status, const std::string& reason) {
    if (status >= 300) {
        EndTransfer(status, reason);
    } else if (status >= 200) {
        referReported_ = true;
        if (referAccepted_) EndTransfer(0, {});
    }
}

// The far end took the REFER and has not refused the transfer in time.
void UserAgentCore::OnTransferReportMissing() {
    if (!transferCallId_.empty()) EndTransfer(0, {});
}

void UserAgentCore::EndTransfer(int status, const std::string& reason) {
    transferCallId_.clear();
    if (call_) call_->transferReport.Cancel();
    const int line = transferLine_;
    if (status == 0)
        events.Post([line](IVaxSIPEvents& e) { e.OnSuccessToTransfer(line); });
    else
        events.Post(
            [line, status, reason](IVaxSIPEvents& e) { e.OnFailToTransfer(line, status, reason); });
}

}  // namespace qel::useragent
