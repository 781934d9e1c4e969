// Bringing the SIP stack up and down: transports, request listeners, credentials, the keep-alive.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "internal/libre.h"
#include "internal/sip_registration.h"
#include "internal/sip_syntax.h"
#include "internal/tcp_guard.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

constexpr int kDefaultSipPort = 5060;

bool SplitHostPort(const std::string& text, std::string* host, int* port) {
    const auto colon = text.rfind(':');
    *port = kDefaultSipPort;
    *host = text;
    if (colon != std::string::npos && text.find(':') == colon) {
        *host = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *port = std::stoi(digits);
        if (*port < 1 || *port > 65535) return false;
    }
    return !host->empty();
}

// Splits "host[:port];transport=tcp" into the address and the transport; false for any other
// parameter or transport.
bool SplitTransport(const std::string& text, std::string* hostPort, bool* tcp) {
    const auto semicolon = text.find(';');
    *hostPort = text.substr(0, semicolon);
    *tcp = false;
    if (semicolon == std::string::npos) return true;
    std::string param = text.substr(semicolon + 1);
    std::transform(param.begin(), param.end(), param.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    *tcp = param == "transport=tcp";
    return *tcp || param == "transport=udp";
}

// `host` when it is an IPv4 address, else empty. No name is looked up here: callers run on the
// UI thread, and libre resolves the proxy's name itself when it sends (Registration::OnSend).
std::string NumericIpv4(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 ? host : std::string();
}

// The local address the system would send from to reach `ip` (no packet is sent).
std::string SourceAddressTowards(const std::string& ip, int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return "127.0.0.1";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    std::string result = "127.0.0.1";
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

void OnIncomingInvite(const sip_msg* msg, void* arg) {
    static_cast<UserAgentCore*>(arg)->OnIncomingInvite(msg);
}

bool OnRequest(const sip_msg* msg, void* arg) {
    return static_cast<UserAgentCore*>(arg)->OnRequest(msg);
}

void OnKeepAlive(void* arg) { static_cast<UserAgentCore*>(arg)->EnableKeepAlive(-1); }

}  // namespace

UserAgentCore::UserAgentCore(EventSink& sink, media::MediaEngine& media)
    : events(sink), media_(media) {}

UserAgentCore::~UserAgentCore() {
    UnInitialize();
    DiscardRecordings();
}

bool UserAgentCore::Initialize(bool bindToListenIp, const std::string& listenIp, int listenPort,
                               const Account& account, int totalLines) {
    if (stack_) UnInitialize();
    if (listenPort < 0 || listenPort > 65535 || totalLines < 1) return Fail(vax::kInvalidValue);
    std::string proxyHostPort, proxyHost;
    if (!SplitTransport(account.proxy, &proxyHostPort, &tcp_) ||
        !SplitHostPort(proxyHostPort, &proxyHost, &proxyPort_) || !IsHostPort(proxyHostPort) ||
        !IsUriUser(account.userName) ||
        (!account.outboundProxy.empty() && !IsHostPort(account.outboundProxy)) ||
        (!account.realm.empty() && !IsHostPort(account.realm)) || !IsHeaderSafe(account.login))
        return Fail(vax::kInvalidUri);
    proxyIp_ = NumericIpv4(proxyHost);

    listenIpFixed_ = bindToListenIp && !listenIp.empty();
    if (listenIpFixed_) {
        localIp_ = NumericIpv4(listenIp);
        if (localIp_.empty()) return Fail(vax::kInvalidValue);
    } else {
        localIp_ = proxyIp_.empty() ? std::string("127.0.0.1")
                                    : SourceAddressTowards(proxyIp_, proxyPort_);
    }

    stack_ = std::make_unique<LibreStack>();
    struct sa servers[4];
    uint32_t serverCount = 4;
    char domain[64] = {};
    if (dns_srv_get(domain, sizeof domain, servers, &serverCount) == 0 && serverCount > 0)
        dnsc_alloc(stack_->dns.out(), nullptr, servers, serverCount);

    struct sa laddr;
    int err =
        sip_alloc(stack_->sip.out(), stack_->dns.get(), 32, 32, 32, nullptr, nullptr, nullptr);
    sip* stack = stack_->sip.get();
    if (err == 0) err = sa_set_str(&laddr, localIp_.c_str(), static_cast<uint16_t>(listenPort));
    if (err == 0) err = sip_transp_add(stack, SIP_TRANSP_UDP, &laddr);
    if (err == 0) err = sip_transp_laddr(stack, &laddr, SIP_TRANSP_UDP, nullptr);
    if (err == 0) err = sip_transp_add(stack, SIP_TRANSP_TCP, &laddr);
    if (err != 0) {
        UnInitialize();
        return Fail(vax::kLocalPortUnavailable);
    }
    localPort_ = sa_port(&laddr);
    ReplaceTcpGuard();
    // Our own listener first: it claims NOTIFY requests before the session layer sees them.
    if (sip_listen(stack_->requestListener.out(), stack, true, useragent::OnRequest, this) != 0 ||
        sipsess_listen(stack_->sessionSocket.out(), stack, 32, useragent::OnIncomingInvite, this) !=
            0) {
        UnInitialize();
        return Fail(vax::kLocalPortUnavailable);
    }
    account_ = account;
    account_.proxy = proxyHostPort;
    account_.displayName = QuotableName(account.displayName);
    lines_.assign(static_cast<size_t>(totalLines), LineState{});
    return true;
}

LibreStack::~LibreStack() = default;

void UserAgentCore::ReplaceTcpGuard() {
    stack_->tcpGuard = std::make_unique<TcpGuard>(localPort_, proxyIp_, proxyPort_);
}

void UserAgentCore::NoteProxyAddress(const std::string& ip, int port) {
    if (ip.empty() || (ip == proxyIp_ && port == proxyPort_)) return;
    proxyIp_ = ip;
    proxyPort_ = port;
    ReplaceTcpGuard();
}

// The network may have come up, or moved us to another address, since the transports were
// made: they follow the route to the proxy as it is now. Not while a call runs on them.
bool UserAgentCore::FollowRouteToProxy() {
    if (listenIpFixed_ || proxyIp_.empty() || call_) return false;
    const std::string ip = SourceAddressTowards(proxyIp_, proxyPort_);
    if (ip == localIp_) return false;
    sip* stack = stack_->sip.get();
    const auto bind = [&](const std::string& address) {
        struct sa laddr;
        sip_transp_flush(stack);
        return sa_set_str(&laddr, address.c_str(), static_cast<uint16_t>(localPort_)) == 0 &&
               sip_transp_add(stack, SIP_TRANSP_UDP, &laddr) == 0 &&
               sip_transp_add(stack, SIP_TRANSP_TCP, &laddr) == 0;
    };
    // Our port taken on the new address: stay where we were; the next attempt tries again.
    if (!bind(ip)) {
        bind(localIp_);
        return false;
    }
    for (LineState& line : lines_)
        if (!line.ownIp && line.rtpIp == localIp_) line.rtpIp = ip;
    localIp_ = ip;
    publicIp_.clear();
    publicPort_ = 0;
    ReplaceTcpGuard();
    MarkSipSockets();
    return true;
}

bool UserAgentCore::UnInitialize() {
    if (!stack_) return Fail(vax::kNotConnected);
    EndCall();
    stack_.reset();
    lines_.clear();
    transferCallId_.clear();
    publicIp_.clear();
    publicPort_ = 0;
    keepAliveSeconds_ = 0;
    return true;
}

bool UserAgentCore::SetUserAgent(const std::string& text) {
    if (!stack_) return Fail(vax::kNotConnected);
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
    if (!stack_) return Fail(vax::kNotConnected);
    if (seconds < -1) return Fail(vax::kInvalidValue);
    if (seconds >= 0) keepAliveSeconds_ = seconds;
    if (seconds == -1) SendKeepAlive();
    if (keepAliveSeconds_ > 0)
        stack_->keepAlive.Start(static_cast<uint64_t>(keepAliveSeconds_) * 1000, OnKeepAlive, this);
    else
        stack_->keepAlive.Cancel();
    return true;
}

// A double CRLF to the proxy keeps NAT bindings and the proxy's flow alive (RFC 5626 4.4.1).
void UserAgentCore::SendKeepAlive() {
    struct sa to;
    if (proxyIp_.empty() ||
        sa_set_str(&to, proxyIp_.c_str(), static_cast<uint16_t>(proxyPort_)) != 0)
        return;
    LibreHandle<mbuf> ping = BufferFrom("\r\n\r\n");
    // Over TCP it goes down the connection our requests use.
    if (ping) sip_send(stack(), nullptr, tcp_ ? SIP_TRANSP_TCP : SIP_TRANSP_UDP, &to, ping.get());
}

int UserAgentCore::OnCredentials(char** user, char** password, const char*, void* core) {
    const Account& account = static_cast<UserAgentCore*>(core)->account_;
    const std::string& login = account.login.empty() ? account.userName : account.login;
    int err = str_dup(user, login.c_str());
    err |= str_dup(password, account.password.c_str());
    return err;
}

std::string UserAgentCore::FromUri() const {
    std::string host = account_.realm.empty() ? account_.proxy : account_.realm;
    return "sip:" + account_.userName + "@" + host;
}

std::string UserAgentCore::ContactUri() const {
    const bool mapped = !publicIp_.empty();
    return "sip:" + account_.userName + "@" + (mapped ? publicIp_ : localIp_) + ":" +
           std::to_string(mapped ? publicPort_ : localPort_) + TransportParam();
}

bool UserAgentCore::LearnPublicAddress(const sip_msg* msg) {
    pl received, rport;
    std::string ip;
    int port = localPort_;
    if (msg_param_decode(&msg->via.params, "received", &received) == 0) {
        struct sa check;
        ip = ToString(received);
        if (sa_set_str(&check, ip.c_str(), 0) != 0 || sa_af(&check) != AF_INET) return false;
    }
    if (msg_param_decode(&msg->via.params, "rport", &rport) == 0 && pl_isset(&rport)) {
        const uint32_t value = pl_u32(&rport);
        if (value < 1 || value > 65535) return false;
        port = static_cast<int>(value);
        if (ip.empty()) ip = localIp_;
    }
    // An answer that tells nothing (a registrar without rport) leaves what we know.
    if (ip.empty()) return false;
    if (ip == localIp_ && port == localPort_) ip.clear();
    if (ip.empty()) port = 0;
    if (ip == publicIp_ && port == publicPort_) return false;
    publicIp_ = ip;
    publicPort_ = port;
    return true;
}

std::string UserAgentCore::RegistrarUri() const {
    return "sip:" + account_.proxy + TransportParam();
}

// libre sends each request over the transport its first route names.
std::string UserAgentCore::RouteUri() const {
    const std::string& next =
        account_.outboundProxy.empty() ? account_.proxy : account_.outboundProxy;
    return "sip:" + next + TransportParam();  // libre marks routes loose itself
}

}  // namespace qel::useragent
