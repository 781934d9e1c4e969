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

namespace qel::useragent {

class UserAgentCore;

class Registration {
  public:
    explicit Registration(UserAgentCore& core);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // Sends a REGISTER with `expires` seconds now; refreshes follow by themselves.
    int Register(unsigned expires);
    // Sends the un-REGISTER; the outcome arrives as an event only when it fails.
    int UnRegister();
    bool registered() const { return registered_; }

    void OnResponse(int err, const sip_msg* msg);
    void OnRefreshDue();
    int AddContact(void* mbuf);

  private:
    enum class Phase { First, Refresh, Removal };

    // A new request: the challenge and interval rounds start again.
    int SendNew();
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
    Phase phase_ = Phase::First;
};

}  // namespace qel::useragent
