#include "internal/sip_registration.h"

#include "internal/libre.h"
#include "internal/sip_syntax.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

// Refresh when this share of the granted time has passed.
constexpr unsigned kRefreshPercent = 85;
// A digest challenge answered this often in a row means the credentials are wrong.
constexpr int kMaxAuthRounds = 2;
// 423 Interval Too Brief is answered with the registrar's minimum this often per request.
constexpr int kMaxIntervalRounds = 2;

void OnResponse(int err, const sip_msg* msg, void* arg) {
    static_cast<Registration*>(arg)->OnResponse(err, msg);
}

void OnRefreshDue(void* arg) { static_cast<Registration*>(arg)->OnRefreshDue(); }

struct GrantSearch {
    std::string contact;
    unsigned seconds = 0;
    bool found = false;
};

// The registrar may grant less than asked: its answer is our Contact with an expires parameter.
bool OnContact(const sip_hdr* header, const sip_msg*, void* arg) {
    auto* search = static_cast<GrantSearch*>(arg);
    sip_addr address;
    pl value;
    if (sip_addr_decode(&address, &header->val) != 0 ||
        pl_strcasecmp(&address.auri, search->contact.c_str()) != 0 ||
        msg_param_decode(&address.params, "expires", &value) != 0)
        return false;
    search->seconds = pl_u32(&value);
    search->found = true;
    return true;
}

int OnSend(enum sip_transp, const struct sa*, const struct sa* dst, struct mbuf* mb, void* arg) {
    return static_cast<Registration*>(arg)->OnSend(dst, mb);
}

}  // namespace

Registration::Registration(UserAgentCore& core) : core_(core) {
    sip_auth_alloc(auth_.out(), UserAgentCore::OnCredentials, &core_, false);
}

Registration::~Registration() = default;

void Registration::Register(unsigned expires) {
    expires_ = expires;
    if (registered_) {
        // A live registration is refreshed in place and quietly: the line stays usable, and a
        // refresh already on its way keeps its own outcome (restarting it would hide a timeout).
        phase_ = Phase::Refresh;
        if (!request_) SendOrFail();
        return;
    }
    phase_ = Phase::First;
    core_.events.Post([](IVaxSIPEvents& e) { e.OnTryingToRegister(); });
    SendOrFail();
}

// A REGISTER that cannot leave (no route to the proxy yet, an address gone) is a failed attempt,
// told as an event so that the retry follows, once the transports have tried the route anew.
void Registration::SendOrFail() {
    int err = SendNew();
    if (err != 0 && core_.FollowRouteToProxy()) {
        err = SendNew();
        rerouted_ = true;
    }
    if (err != 0) Failed(0, {});
}

int Registration::UnRegister() {
    refreshTimer_.Cancel();
    phase_ = Phase::Removal;
    expires_ = 0;
    // Asked to go: a registration that follows at once is a new one, not a refresh.
    registered_ = false;
    return SendNew();
}

int Registration::SendNew() {
    rerouted_ = false;
    authRounds_ = 0;
    intervalRounds_ = 0;
    return Send();
}

int Registration::Send() {
    if (!dialog_) {
        const std::string registrar = core_.RegistrarUri();
        const std::string aor = core_.FromUri();
        const std::string route = core_.RouteUri();
        const char* routes[] = {route.c_str()};
        const bool outbound = !core_.account().outboundProxy.empty();
        const std::string& name = core_.account().displayName;
        int err = sip_dialog_alloc(dialog_.out(), registrar.c_str(), aor.c_str(),
                                   name.empty() ? nullptr : name.c_str(), aor.c_str(),
                                   outbound ? routes : nullptr, outbound ? 1 : 0);
        if (err != 0) return err;
    }
    request_.reset();
    refreshTimer_.Cancel();
    return sip_drequestf(request_.out(), core_.stack(), true, "REGISTER", dialog_.get(), 0,
                         auth_.get(), useragent::OnSend, useragent::OnResponse, this,
                         "%sContent-Length: 0\r\n\r\n", core_.UserAgentHeader().c_str());
}

int Registration::OnSend(const struct sa* proxy, void* mbuf) {
    char ip[64] = {};
    if (sa_af(proxy) == AF_INET && sa_ntop(proxy, ip, sizeof ip) == 0)
        core_.NoteProxyAddress(ip, sa_port(proxy));
    return mbuf_printf(static_cast<struct mbuf*>(mbuf), "Contact: <%s>;expires=%u\r\n",
                       core_.ContactUri().c_str(), expires_);
}

void Registration::OnRefreshDue() {
    phase_ = Phase::Refresh;
    SendOrFail();
}

void Registration::OnResponse(int err, const sip_msg* msg) {
    if (err != 0 || msg == nullptr) {
        // Sent from an address the network no longer routes (it came up, or moved us, since):
        // once per request, the transports follow the route and the REGISTER goes again.
        if (!rerouted_ && core_.FollowRouteToProxy()) {
            rerouted_ = true;
            if (Send() == 0) return;
        }
        Failed(0, {});
        return;
    }
    if (msg->scode < 200) return;
    if (msg->scode < 300) {
        if (phase_ == Phase::Removal) {
            registered_ = false;
            return;
        }
        registered_ = true;
        GrantSearch grant{core_.ContactUri()};
        sip_msg_hdr_apply(msg, true, SIP_HDR_CONTACT, OnContact, &grant);
        unsigned granted = expires_;
        if (grant.found)
            granted = grant.seconds;
        else if (pl_isset(&msg->expires))
            granted = pl_u32(&msg->expires);
        if (granted > 0)
            refreshTimer_.Start(static_cast<uint64_t>(granted) * 10 * kRefreshPercent,
                                useragent::OnRefreshDue, this);
        if (phase_ != Phase::Refresh)
            core_.events.Post([](IVaxSIPEvents& e) { e.OnSuccessToRegister(); });
        // Seen from another address (NAT): registered again at once with the Contact the
        // proxy can reach, quietly as a refresh.
        if (core_.LearnPublicAddress(msg)) {
            phase_ = Phase::Refresh;
            SendOrFail();
        }
        return;
    }
    if ((msg->scode == 401 || msg->scode == 407) && Authenticate(msg)) return;
    if (msg->scode == 423 && AskedInterval(msg)) return;
    Failed(msg->scode, ToString(msg->reason));
}

bool Registration::Authenticate(const sip_msg* msg) {
    if (++authRounds_ > kMaxAuthRounds) return false;
    // The first challenge to a request may come from a restarted registrar that has forgotten
    // our nonce: start the digest afresh. libre refuses a second answer to the same challenge
    // (EAUTH): that is a wrong password, reported like any other refusal.
    if (authRounds_ == 1) sip_auth_reset(auth_.get());
    return sip_auth_authenticate(auth_.get(), msg) == 0 && Send() == 0;
}

bool Registration::AskedInterval(const sip_msg* msg) {
    const sip_hdr* header = sip_msg_hdr(msg, SIP_HDR_MIN_EXPIRES);
    if (header == nullptr || ++intervalRounds_ > kMaxIntervalRounds) return false;
    const unsigned minimum = pl_u32(&header->val);
    if (minimum <= expires_) return false;
    expires_ = minimum;
    return Send() == 0;
}

void Registration::Failed(int status, const std::string& reason) {
    const Phase phase = phase_;
    if (phase != Phase::Removal) registered_ = false;
    core_.events.Post([phase, status, reason](IVaxSIPEvents& e) {
        switch (phase) {
            case Phase::First:
                status == 0 ? e.OnFailToRegister() : e.OnFailToRegisterEx(status, reason);
                break;
            case Phase::Refresh:
                status == 0 ? e.OnFailToReRegister() : e.OnFailToReRegisterEx(status, reason);
                break;
            case Phase::Removal:
                e.OnFailToUnRegister();
                break;
        }
    });
}

bool UserAgentCore::Register(int expires) {
    if (!stack_) return Fail(vax::kNotConnected);
    if (expires < 0) return Fail(vax::kInvalidValue);
    auto& registration = stack_->registration;
    if (!registration) registration = std::make_unique<Registration>(*this);
    if (!registration->registered()) FollowRouteToProxy();
    registration->Register(static_cast<unsigned>(expires));
    return true;
}

bool UserAgentCore::UnRegister() {
    if (!stack_) return Fail(vax::kNotConnected);
    if (!stack_->registration) return true;
    if (stack_->registration->UnRegister() != 0) return Fail(vax::kUnRegisterFailed);
    return true;
}

}  // namespace qel::useragent
