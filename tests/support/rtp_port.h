#pragma once
// A UDP socket on 127.0.0.1 standing where a far end puts its media, to see whether the phone's
// RTP arrives there. The waits keep the Qt event loop turning. The UI thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/wait_until.h"

namespace qel::test {

class RtpPort {
  public:
    RtpPort() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RtpPort() { close(fd_); }
    RtpPort(const RtpPort&) = delete;
    RtpPort& operator=(const RtpPort&) = delete;

    int Port() const { return port_; }

    // Reads everything waiting, after waiting up to `waitMs` for the first datagram; true when it
    // held an RTP packet (version 2).
    bool ReadRtp(int waitMs = 0) {
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, waitMs) != 1) return false;
        bool rtp = false;
        unsigned char packet[2048];
        ssize_t n;
        while ((n = recv(fd_, packet, sizeof packet, MSG_DONTWAIT)) >= 0)
            rtp = rtp || (n >= 12 && (packet[0] >> 6) == 2);
        return rtp;
    }
    bool WaitForRtp(int timeoutMs) {
        return WaitUntil([&] { return ReadRtp(); }, timeoutMs);
    }
    // True when no RTP packet arrives for `ms` milliseconds.
    bool QuietFor(int ms) { return !WaitForRtp(ms); }
    // Drops what arrives for `ms` milliseconds (packets already on their way).
    void Drain(int ms) {
        WaitUntil(
            [&] {
                ReadRtp();
                return false;
            },
            ms);
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace qel::test
