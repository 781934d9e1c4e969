#pragma once
// Sends hand-written SIP text to the control over UDP or TCP on loopback, as an outside server
// (or an attacker) would, and reads what comes back: SendUdp returns the first reply datagram,
// SendTcp what arrives until a response head is complete ("" on timeout).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace qel::test {
namespace detail {

inline sockaddr_in Loopback(int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

inline bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

}  // namespace detail

inline std::string SendUdp(int port, const std::string& text, int timeoutMs = 2000) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return {};
    const sockaddr_in to = detail::Loopback(port);
    sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    std::string reply;
    if (detail::Readable(fd, timeoutMs)) {
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) reply.assign(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

inline std::string SendTcp(int port, const std::string& text, int timeoutMs = 2000) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    const sockaddr_in to = detail::Loopback(port);
    std::string reply;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        while (reply.find("\r\n\r\n") == std::string::npos && detail::Readable(fd, timeoutMs)) {
            char buffer[4096];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return reply;
}

}  // namespace qel::test
