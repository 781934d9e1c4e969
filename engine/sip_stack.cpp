// Bringing the SIP stack up and down: transports, request listeners, credentials, the keep-alive.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "engine/re_include.h"
#include "engine/sip_registration.h"
#include "engine/sip_text.h"
#include "engine/user_agent_core.h"
#include "engine/vax_errors.h"

namespace qel::engine {
namespace {

constexpr int kDefaultSipPort = 5060;

// Splits only at a lone colon, so a text with several colons stays whole as host with port 5060;
// "pbx.example:5080" gives pbx.example and 5080, while "pbx:", "pbx:99999" or ":5060" fail.
bool SplitHostPort(const std::string& text, std::string* host, int* port) {
    const auto colon = text.rfind(':');
    *port = kDefaultSipPort;
    *host = text;
    if (colon != std::string::npos && text.find(':') == colon) {
        *host = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
        // At most five digits keeps std::stoi from overflowing before the range check.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *port = std::stoi(digits);
        if (*port < 1 || *port > 65535) return false;
    }
    return !host->empty();
}

// The numeric address of a host name or address, IPv4, or empty when it does not resolve.
std::string ResolveIpv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text,
              sizeof text);
    freeaddrinfo(found);
    return text;
}

// The local address the system would send from to reach `ip` (no packet is sent).
std::string SourceAddressTowards(const std::string& ip, int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return "127.0.0.1";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    // Loopback is the answer whenever the socket, the address or the route fails.
    std::string result = "127.0.0.1";
    // Connecting a UDP socket only records its peer; the kernel picks the outgoing address, which
    // getsockname reads back.
    if (inet_pton(AF_INET, ip.c_str(), &to.sin_addr) == 1 &&
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        char text[INET_ADDRSTRLEN] = {};
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
            inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) != nullptr)
            result = text;
    }
    close(fd);
    return result;
}

// These functions turn libre's C callbacks, whose arg is the UserAgentCore passed at registration,
// into member calls.
void OnIncomingInvite(const sip_msg* msg, void* arg) {
    static_cast<UserAgentCore*>(arg)->OnIncomingInvite(msg);
}

bool OnRequest(const sip_msg* msg, void* arg) {
    return static_cast<UserAgentCore*>(arg)->OnRequest(msg);
}

// The timer passes -1, so each tick sends one ping and re-arms itself.
void OnKeepAlive(void* arg) { static_cast<UserAgentCore*>(arg)->EnableKeepAlive(-1); }

}  // namespace

UserAgentCore::UserAgentCore(EventSink& sink, MediaEngine& media) : events(sink), media_(media) {}

UserAgentCore::~UserAgentCore() {
    UnInitialize();
    DiscardRecordings();
}

bool UserAgentCore::Initialize(bool bindToListenIp, const std::string& listenIp, int listenPort,
                               const Account& account, int totalLines) {
    // A second Initialize first tears the running stack down, ending any call.
    if (sip_ != nullptr) UnInitialize();
    if (listenPort < 0 || listenPort > 65535 || totalLines < 1) return Fail(vax::kInvalidValue);
    std::string proxyHost;
    // SplitHostPort also stores the proxy port in proxyPort_, which the keep-alive and the
    // source-address probe use.
    if (!SplitHostPort(account.proxy, &proxyHost, &proxyPort_) || !IsHostPort(account.proxy) ||
        !IsUriUser(account.userName) ||
        (!account.outboundProxy.empty() && !IsHostPort(account.outboundProxy)) ||
        (!account.realm.empty() && !IsHostPort(account.realm)) || !IsHeaderSafe(account.login))
        return Fail(vax::kInvalidUri);
    // An unresolvable proxy does not stop start-up: proxyIp_ stays empty, keep-alive pings are
    // skipped, and without a listen address the local address becomes loopback.
    proxyIp_ = ResolveIpv4(proxyHost);

    if (bindToListenIp && !listenIp.empty()) {
        localIp_ = ResolveIpv4(listenIp);
        if (localIp_.empty()) return Fail(vax::kInvalidValue);
    } else {
        localIp_ = proxyIp_.empty() ? std::string("127.0.0.1")
                                    : SourceAddressTowards(proxyIp_, proxyPort_);
    }

    struct sa servers[4];
    uint32_t serverCount = 4;
    char domain[64] = {};
    // A DNS client is made only when system name servers are found, up to four.
    if (dns_srv_get(domain, sizeof domain, servers, &serverCount) == 0 && serverCount > 0)
        dnsc_alloc(&dns_, nullptr, servers, serverCount);

    struct sa laddr;
    int err = sip_alloc(&sip_, dns_, 32, 32, 32, nullptr, nullptr, nullptr);
    // Each step runs only if the one before succeeded; sip_transp_laddr reads back the bound UDP
    // address, so a requested port 0 becomes a real port that TCP then shares.
    if (err == 0) err = sa_set_str(&laddr, localIp_.c_str(), static_cast<uint16_t>(listenPort));
    if (err == 0) err = sip_transp_add(sip_, SIP_TRANSP_UDP, &laddr);
    if (err == 0) err = sip_transp_laddr(sip_, &laddr, SIP_TRANSP_UDP, nullptr);
    if (err == 0) err = sip_transp_add(sip_, SIP_TRANSP_TCP, &laddr);
    // Any failure releases what was made so far through UnInitialize.
    if (err != 0) {
        UnInitialize();
        return Fail(vax::kLocalPortUnavailable);
    }
    localPort_ = sa_port(&laddr);
    // Our own listener first: it claims NOTIFY requests before the session layer sees them.
    if (sip_listen(&requestListener_, sip_, true, engine::OnRequest, this) != 0 ||
        sipsess_listen(&sessionSocket_, sip_, 32, engine::OnIncomingInvite, this) != 0) {
        UnInitialize();
        return Fail(vax::kLocalPortUnavailable);
    }
    account_ = account;
    account_.displayName = QuotableName(account.displayName);
    lines_.assign(static_cast<size_t>(totalLines), LineState{});
    return true;
}

bool UserAgentCore::UnInitialize() {
    // With nothing running it only reports kNotConnected, as the destructor's call does after an
    // earlier teardown.
    if (sip_ == nullptr) return Fail(vax::kNotConnected);
    // Teardown runs against setup: call, registration, REFER and keep-alive timer, then sessions
    // and listeners, then the stack, and the DNS client last.
    EndCall();
    registration_.reset();
    refer_ = static_cast<struct sip_request*>(mem_deref(refer_));
    referAuth_ = static_cast<sip_auth*>(mem_deref(referAuth_));
    if (keepAliveTimer_ != nullptr) {
        // The timer is canceled before being freed so no tick can fire on freed memory.
        tmr_cancel(keepAliveTimer_);
        delete keepAliveTimer_;
        keepAliveTimer_ = nullptr;
    }
    if (sessionSocket_ != nullptr) sipsess_close_all(sessionSocket_);
    sessionSocket_ = static_cast<sipsess_sock*>(mem_deref(sessionSocket_));
    requestListener_ = static_cast<sip_lsnr*>(mem_deref(requestListener_));
    sip_close(sip_, true);
    sip_ = static_cast<sip*>(mem_deref(sip_));
    dns_ = static_cast<dnsc*>(mem_deref(dns_));
    lines_.clear();
    transferCallId_.clear();
    // A later Initialize therefore starts with the keep-alive off.
    keepAliveSeconds_ = 0;
    return true;
}

bool UserAgentCore::SetUserAgent(const std::string& text) {
    if (sip_ == nullptr) return Fail(vax::kNotConnected);
    // The text goes verbatim into User-Agent and Server headers, so only header-safe text is kept.
    if (!IsHeaderSafe(text)) return Fail(vax::kInvalidValue);
    userAgent_ = text;
    return true;
}

std::string UserAgentCore::UserAgentHeader() const {
    return userAgent_.empty() ? std::string() : "User-Agent: " + userAgent_ + "\r\n";
}

std::string UserAgentCore::ServerHeader() const {
    return userAgent_.empty() ? std::string() : "Server: " + userAgent_ + "\r\n";
}

// Seconds > 0 starts (or restarts) the keep-alive, 0 stops it; -1 is the timer's own tick.
bool UserAgentCore::EnableKeepAlive(int seconds) {
    if (sip_ == nullptr) return Fail(vax::kNotConnected);
    if (seconds < -1) return Fail(vax::kInvalidValue);
    // -1 keeps the stored period; EnableKeepAlive(30) stores 30 and arms a 30000 ms timer, and
    // each tick re-arms it for 30000 ms more.
    if (seconds >= 0) keepAliveSeconds_ = seconds;
    if (keepAliveTimer_ == nullptr) {
        // Made on first use and reused until UnInitialize frees it.
        keepAliveTimer_ = new tmr;
        tmr_init(keepAliveTimer_);
    }
    if (seconds == -1) SendKeepAlive();
    // With a stored period of 0 the timer is canceled, so a tick still sends its ping but
    // schedules no other.
    if (keepAliveSeconds_ > 0)
        tmr_start(keepAliveTimer_, static_cast<uint64_t>(keepAliveSeconds_) * 1000, OnKeepAlive,
                  this);
    else
        tmr_cancel(keepAliveTimer_);
    return true;
}

// A double CRLF to the proxy keeps NAT bindings and the proxy's flow alive (RFC 5626 4.4.1).
void UserAgentCore::SendKeepAlive() {
    struct sa to;
    if (proxyIp_.empty() ||
        sa_set_str(&to, proxyIp_.c_str(), static_cast<uint16_t>(proxyPort_)) != 0)
        return;
    mbuf* ping = mbuf_alloc(4);
    if (ping == nullptr) return;
    mbuf_write_str(ping, "\r\n\r\n");
    // Writing left pos at the end; rewinding it makes sip_send take the four bytes from the start.
    ping->pos = 0;
    sip_send(sip_, nullptr, SIP_TRANSP_UDP, &to, ping);
    mem_deref(ping);
}

int UserAgentCore::Credentials(char** user, char** password) {
    const std::string& login = account_.login.empty() ? account_.userName : account_.login;
    int err = str_dup(user, login.c_str());
    // The two error codes are or-ed, so non-zero means either copy failed.
    err |= str_dup(password, account_.password.c_str());
    return err;
}

std::string UserAgentCore::ProxyHostPort() const { return account_.proxy; }

std::string UserAgentCore::FromUri() const {
    // A realm, when set, replaces the proxy as host; user 100 with proxy pbx:5080 and no realm
    // gives sip:100@pbx:5080.
    std::string host = account_.realm.empty() ? account_.proxy : account_.realm;
    return "sip:" + account_.userName + "@" + host;
}

std::string UserAgentCore::ContactUri() const {
    // Uses the address and port actually bound, so a listen port of 0 shows the port the system
    // chose.
    return "sip:" + account_.userName + "@" + localIp_ + ":" + std::to_string(localPort_);
}

std::string UserAgentCore::RouteUri() const {
    // An outbound proxy, when set, is the first hop instead of the account's proxy.
    const std::string& next =
        account_.outboundProxy.empty() ? account_.proxy : account_.outboundProxy;
    return "sip:" + next;  // libre marks routes loose itself
}

}  // namespace qel::engine
