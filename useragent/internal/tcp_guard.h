#pragma once
// Keeps the SIP connections callers open to us over TCP within bounds, so that a crowd of them
// cannot use up the process's file descriptors (and with them every new call's audio): a
// connection idle for 30 s is closed whether or not it ever carried a message, and beyond the cap
// the longest idle go first. libre owns the connections; they are shut down under it, and libre
// then closes them as if the far end had. SIP loop only.

#include <chrono>
#include <string>

#include "internal/libre_handle.h"

namespace qel::useragent {

constexpr std::chrono::seconds kTcpIdleLimit{30};
constexpr int kMaxInboundTcp = 128;

class TcpGuard {
  public:
    // Connections to `sipPort`; the one from the proxy at `proxyIp`:`proxyPort` is left alone.
    TcpGuard(int sipPort, std::string proxyIp, int proxyPort);
    void Sweep();

  private:
    int sipPort_;
    std::string proxyIp_;
    int proxyPort_;
    LibreTimer timer_;
};

// Raises the soft open-file limit to the hard one; libre's descriptor table is sized from it.
void RaiseOpenFileLimit();

}  // namespace qel::useragent
