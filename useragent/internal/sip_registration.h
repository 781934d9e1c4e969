#pragma once
// One registration with the proxy: digest authentication, refresh before expiry, and the
// registration events. A live registration is refreshed in place (same Call-ID, next CSeq)
// without events; only its failure is reported. Internal to the control; used only while the SIP
// loop is held.

#include <string>

#include "internal/libre_handle.h"

struct sip_dialog;
struct sip_request;
struct sip_msg;
struct tmr;
struct sip_auth;
struct sa;

namespace qel::useragent {

class UserAgentCore;

class Registration {
  public:
    explicit Registration(UserAgentCore& core);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // Sends a REGISTER with `expires` seconds now; refreshes follow by themselves. A REGISTER that
    // cannot be sent is reported as a failed registration, like one that went unanswered.
    void Register(unsigned expires);
    // Sends the un-REGISTER; the outcome arrives as an event only when it fails.
    int UnRegister();
    bool registered() const { return registered_; }

    void OnResponse(int err, const sip_msg* msg);
    void OnRefreshDue();
    // Each REGISTER as libre sends it to `proxy`: notes where the proxy is, adds our Contact.
    int OnSend(const struct sa* proxy, void* mbuf);

  private:
    enum class Phase { First, Refresh, Removal };

    // A new request: the challenge and interval rounds start again.
    int SendNew();
    void SendOrFail();
    int Send();
    // Answers a challenge, or 423 with the Min-Expires asked; false when it cannot.
    bool Authenticate(const sip_msg* msg);
    bool AskedInterval(const sip_msg* msg);
    void Failed(int status, const std::string& reason);

    UserAgentCore& core_;
    // These go in reverse order: the timer, the request, then what it was sent with.
    LibreHandle<sip_auth> auth_;
    LibreHandle<sip_dialog> dialog_;
    LibreHandle<struct sip_request> request_;
    LibreTimer refreshTimer_;
    unsigned expires_ = 0;
    bool registered_ = false;
    int authRounds_ = 0;
    int intervalRounds_ = 0;
    bool rerouted_ = false;  // this request already went again from a new address
    Phase phase_ = Phase::First;
};

}  // namespace qel::useragent
