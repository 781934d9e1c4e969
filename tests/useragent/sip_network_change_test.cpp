// A phone started before its network is up registers once the network comes, from the address
// the network brought. The network is a private namespace of the test's own (unshare): in it the
// proxy's address appears on the loopback device only after the phone has started.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fixtures/free_port.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace qel::test {
namespace {

constexpr const char* kInsideMark = "QEL_IN_PRIVATE_NETWORK";
constexpr const char* kProxyIp = "10.99.0.1";

// Reads the first datagram that reaches `fd`, keeping the Qt loop turning.
std::string FirstDatagram(int fd, int timeoutMs) {
    std::string text;
    WaitUntil(
        [&] {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return false;
            char buffer[4096];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            text.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
            return true;
        },
        timeoutMs);
    return text;
}

TEST(NetworkChangeTest, RegistersFromTheAddressTheNetworkBringsLater) {
    if (getenv(kInsideMark) == nullptr) {
        if (system("unshare -rn true 2>/dev/null") != 0)
            GTEST_SKIP() << "no private network namespace can be made here";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string command = "unshare -rn sh -c 'ip link set lo up && " +
                                    std::string(kInsideMark) + "=1 exec \"" + self +
                                    "\" --gtest_filter=NetworkChangeTest.*'";
        EXPECT_EQ(system(command.c_str()), 0);
        return;
    }

    const int proxyPort = FreeLoopbackPort();
    const std::string proxy = std::string(kProxyIp) + ":" + std::to_string(proxyPort);
    EventLog log;
    TVaxSIPUserAgent agent;
    agent.SetEventListener(&log);
    ASSERT_TRUE(agent.InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                                   kProxyIp, proxy, "", true, 1));
    ASSERT_TRUE(agent.OpenLine(0, false, "", FreeLoopbackPortPair()));
    // No route to the proxy yet: a failed registration, told so that the retry follows.
    ASSERT_TRUE(agent.RegisterToProxy(300));
    EXPECT_TRUE(log.WaitFor("FailToRegister", 3000)) << log.Dump();

    ASSERT_EQ(system(("ip addr add " + std::string(kProxyIp) + "/32 dev lo").c_str()), 0);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(proxyPort));
    inet_pton(AF_INET, kProxyIp, &at.sin_addr);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);

    // The retry: the REGISTER leaves from the address the route now takes.
    ASSERT_TRUE(agent.RegisterToProxy(300));
    const std::string request = FirstDatagram(fd, 3000);
    close(fd);
    EXPECT_NE(request.find("Via: SIP/2.0/UDP 10.99.0.1:"), std::string::npos) << request;
    EXPECT_NE(request.find("Contact: <sip:1001@10.99.0.1:"), std::string::npos) << request;
}

}  // namespace
}  // namespace qel::test
