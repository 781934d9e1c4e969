/*
 * Bounds the inbound TCP connections on the SIP port by scanning the process's own descriptors
 * rather than asking libre. The constructor widens the backlog of each listening socket on that
 * port and starts a one-second timer; each Sweep lists the connected sockets on the port except
 * the proxy's, orders them by idle time, shuts down the surplus and the idle, then rearms the
 * timer. Port and proxy are fixed at construction, so a change of either needs a new guard.
 */
#include "internal/tcp_guard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qel::useragent {
namespace {

constexpr uint64_t kSweepMs = 1000;

void OnSweep(void* arg) { static_cast<TcpGuard*>(arg)->Sweep(); }

struct Connection {
    int fd;
    // Milliseconds since data last moved in either direction.
    uint32_t idleMs;
};

// A TCP socket bound to our SIP port, listening or not.
bool OnSipPort(int fd, int sipPort, bool listening) {
    int type = 0, accepts = 0;
    socklen_t len = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return false;
    len = sizeof accepts;
    // Listening and connected sockets share the local port; SO_ACCEPTCONN tells them apart, and a
    // failed query rejects the descriptor.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepts, &len) != 0 ||
        (accepts != 0) != listening)
        return false;
    sockaddr_in local{};
    len = sizeof local;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
           local.sin_family == AF_INET && ntohs(local.sin_port) == sipPort;
}

// A connected TCP socket on our SIP port, and how long since data last went either way.
bool InboundConnection(int fd, int sipPort, const std::string& proxyIp, int proxyPort,
                       Connection* found) {
    if (!OnSipPort(fd, sipPort, false)) return false;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return false;
    char peerIp[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, peerIp, sizeof peerIp);
    // Only an exact address-and-port match exempts the proxy; when the proxy's address is empty no
    // peer matches, so no connection is exempt.
    if (proxyIp == peerIp && ntohs(peer.sin_port) == proxyPort) return false;
    tcp_info info{};
    len = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return false;
    *found = {fd, std::min(info.tcpi_last_data_recv, info.tcpi_last_data_sent)};
    return true;
}

// Calls `visit` with every descriptor this process holds.
template <typename Visit>
void ForEachDescriptor(Visit visit) {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return;
    while (const dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // "." and "..", any name not wholly digits, and the descriptor opendir itself holds are
        // skipped.
        if (end != entry->d_name && *end == '\0' && fd != dirfd(fds)) visit(static_cast<int>(fd));
    }
    closedir(fds);
}

std::vector<Connection> InboundConnections(int sipPort, const std::string& proxyIp, int proxyPort) {
    std::vector<Connection> found;
    ForEachDescriptor([&](int fd) {
        Connection connection{};
        if (InboundConnection(fd, sipPort, proxyIp, proxyPort, &connection))
            found.push_back(connection);
    });
    return found;
}

}  // namespace

TcpGuard::TcpGuard(int sipPort, std::string proxyIp, int proxyPort)
    : sipPort_(sipPort), proxyIp_(std::move(proxyIp)), proxyPort_(proxyPort) {
    // libre listens with a queue of 5: a burst of callers would see their connections dropped
    // and retried for seconds. The queue is widened; the sweeps keep what it lets in bounded.
    ForEachDescriptor([&](int fd) {
        if (OnSipPort(fd, sipPort_, true)) listen(fd, SOMAXCONN);
    });
    timer_.Start(kSweepMs, OnSweep, this);
}

void TcpGuard::Sweep() {
    std::vector<Connection> connections = InboundConnections(sipPort_, proxyIp_, proxyPort_);
    // Longest idle first, so the first `excess` entries are the ones cut for the cap.
    std::sort(connections.begin(), connections.end(),
              [](const Connection& a, const Connection& b) { return a.idleMs > b.idleMs; });
    const auto idleLimitMs =
        static_cast<uint32_t>(std::chrono::milliseconds(kTcpIdleLimit).count());
    // With 130 connections and a cap of 128, excess is 2: the two longest idle go, plus any idle
    // 30000 ms or more.
    const size_t excess =
        connections.size() > kMaxInboundTcp ? connections.size() - kMaxInboundTcp : 0;
    for (size_t i = 0; i < connections.size(); ++i)
        if (i < excess || connections[i].idleMs >= idleLimitMs)
            shutdown(connections[i].fd, SHUT_RDWR);
    timer_.Start(kSweepMs, OnSweep, this);
}

void RaiseOpenFileLimit() {
    rlimit limit{};
    // Nothing changes when the limit cannot be read or the soft limit already reaches the hard
    // one.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace qel::useragent
