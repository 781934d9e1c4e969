// A proxy written "host:port;transport=tcp": registration, calls and the keep-alive all travel
// over one TCP connection to it. The proxy here is a plain TCP socket that reads what arrives.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/fixtures/free_port.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"
#include "useragent/vax_errors.h"

namespace qel::test {
namespace {

// Listens on 127.0.0.1; keeps the connections it accepts and everything they carry.
class TcpProxy {
  public:
    TcpProxy() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        listen(listener_, 4);
        socklen_t length = sizeof at;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
    }
    ~TcpProxy() {
        for (int fd : connections_) close(fd);
        close(listener_);
    }
    int Port() const { return port_; }
    int Connections() const { return static_cast<int>(connections_.size()); }
    const std::string& Stream() const { return stream_; }

    // Reads what has arrived, keeping the Qt loop turning, until `text` is in the stream after
    // `from`; returns its position or npos.
    size_t WaitFor(const std::string& text, size_t from = 0, int timeoutMs = 5000) {
        size_t at = std::string::npos;
        WaitUntil(
            [&] {
                Pump();
                at = stream_.find(text, from);
                return at != std::string::npos;
            },
            timeoutMs);
        return at;
    }

  private:
    void Pump() {
        for (int fd; (fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
            connections_.push_back(fd);
        char buffer[4096];
        for (int fd : connections_)
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
                stream_.append(buffer, static_cast<size_t>(n));
    }

    int listener_ = -1;
    int port_ = 0;
    std::vector<int> connections_;
    std::string stream_;
};

TEST(TransportTest, TcpProxyCarriesRegistrationCallsAndKeepAlive) {
    TcpProxy proxy;
    const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
    EventLog log;
    TVaxSIPUserAgent agent;
    agent.SetEventListener(&log);
    // Only the two transports are understood.
    EXPECT_FALSE(agent.InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                    "127.0.0.1", proxyAddress + ";transport=sctp", "", true, 1));
    EXPECT_EQ(agent.GetVaxObjectError(), vax::kInvalidUri);

    ASSERT_TRUE(agent.InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                   "127.0.0.1", proxyAddress + ";Transport=TCP", "", true, 1))
        << agent.GetVaxObjectError();
    ASSERT_TRUE(agent.OpenLine(0, false, "", FreeLoopbackPortPair()));
    ASSERT_TRUE(agent.RegisterToProxy(300));
    const size_t registered = proxy.WaitFor("REGISTER sip:" + proxyAddress + ";transport=tcp ");
    ASSERT_NE(registered, std::string::npos) << proxy.Stream();
    const std::string request = proxy.Stream().substr(registered);
    EXPECT_NE(request.find("Via: SIP/2.0/TCP "), std::string::npos) << request;
    EXPECT_NE(request.find(";transport=tcp>"), std::string::npos) << "Contact: " << request;

    ASSERT_TRUE(agent.Connect(0, "sip:1002@" + proxyAddress, -1, -1)) << agent.GetVaxObjectError();
    const size_t invite = proxy.WaitFor("INVITE sip:1002@", registered);
    ASSERT_NE(invite, std::string::npos) << proxy.Stream();
    EXPECT_NE(proxy.Stream().find("Via: SIP/2.0/TCP ", invite), std::string::npos);

    // The keep-alive's double CRLF follows down the same connection.
    proxy.WaitFor("m=audio", invite);
    const size_t end = proxy.Stream().size();
    ASSERT_TRUE(agent.EnableKeepAlive(1));
    EXPECT_NE(proxy.WaitFor("\r\n\r\n", end, 3000), std::string::npos);
    EXPECT_EQ(proxy.Stream().substr(end, 4), "\r\n\r\n");
    EXPECT_EQ(proxy.Connections(), 1);
}

}  // namespace
}  // namespace qel::test
