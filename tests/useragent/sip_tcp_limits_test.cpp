// Connections callers open to us over TCP are bounded: idle ones close after 30 s, a crowd is cut
// down to the cap oldest-idle first, and a call answered meanwhile still carries audio.
#include <gtest/gtest.h>
#include <poll.h>

#include <QElapsedTimer>
#include <vector>

#include "internal/tcp_guard.h"
#include "tests/support/process_figures.h"
#include "tests/support/scripted_caller.h"
#include "tests/useragent/agent_fixture.h"
#include "tests/useragent/raw_sip_socket.h"

namespace qel::test {
namespace {

int OpenConnection(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const sockaddr_in to = detail::Loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The far end closed it: a read gives end of file (or an error) at once.
bool ClosedByPeer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return false;
    char c;
    return recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

class TcpLimitsTest : public AgentTest {};

TEST_F(TcpLimitsTest, IdleConnectionsCloseAfterThirtySecondsWhetherOrNotTheySpoke) {
    StartRegistered();
    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) silent.push_back(OpenConnection(sipPort_));
    const int spoke = OpenConnection(sipPort_);
    ASSERT_GE(spoke, 0);
    const std::string options =
        "OPTIONS sip:1001@127.0.0.1 SIP/2.0\r\n"
        "Via: SIP/2.0/TCP 127.0.0.1:9;branch=z9hG4bK-idle\r\n"
        "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:1001@127.0.0.1>\r\n"
        "Call-ID: idle@127.0.0.1\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
        "Content-Length: 0\r\n\r\n";
    ASSERT_EQ(send(spoke, options.data(), options.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(options.size()));
    QElapsedTimer clock;
    clock.start();
    WaitUntil([] { return false; }, 15000);
    for (int fd : silent) EXPECT_FALSE(ClosedByPeer(fd)) << "closed before 30 s";
    auto allClosed = [&] {
        for (int fd : silent)
            if (!ClosedByPeer(fd)) return false;
        return ClosedByPeer(spoke);
    };
    EXPECT_TRUE(WaitUntil(allClosed, 25000));
    EXPECT_GE(clock.elapsed(), 29000);
    for (int fd : silent) close(fd);
    close(spoke);
}

TEST_F(TcpLimitsTest, ACrowdOfConnectionsIsCutToTheCapAndACallStillCarriesAudio) {
    StartRegistered();
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1));  // one-off allocations of a call
    ASSERT_TRUE(log_.WaitFor("Connected|0"));
    ASSERT_TRUE(agent_->Disconnect(0));
    const int before = OpenDescriptors();
    QElapsedTimer clock;
    clock.start();
    std::vector<int> crowd;
    for (int i = 0; i < 1100; ++i) {
        const int fd = OpenConnection(sipPort_);
        ASSERT_GE(fd, 0) << "connection " << i << ": " << strerror(errno);
        crowd.push_back(fd);
    }
    EXPECT_LT(clock.elapsed(), 20000) << "connections were held back";
    // One slow sender among them: a request trickled a byte at a time.
    const int slow = OpenConnection(sipPort_);
    const std::string partial = "NOTIFY sip:1001@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP 127.0";
    for (char c : partial) {
        send(slow, &c, 1, MSG_NOSIGNAL);
        WaitUntil([] { return false; }, 20);
    }
    auto openCount = [&] {
        int open = 0;
        for (int fd : crowd) open += ClosedByPeer(fd) ? 0 : 1;
        return open;
    };
    ASSERT_TRUE(WaitUntil([&] { return openCount() <= useragent::kMaxInboundTcp; }, 10000))
        << openCount();
    // The oldest went first: the newest are still there.
    EXPECT_FALSE(ClosedByPeer(crowd.back()));
    EXPECT_TRUE(ClosedByPeer(crowd.front()));

    ScriptedCaller caller("tcp-crowd@127.0.0.1");
    caller.Invite(sipPort_, caller.Offer("0", "a=rtpmap:0 PCMU/8000\r\n"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            caller.Poll();
            return !log_.incoming.empty();
        },
        5000));
    ASSERT_TRUE(agent_->AcceptCall(0, caller.CallId(), -1, -1)) << agent_->GetVaxObjectError();
    EXPECT_TRUE(WaitUntil(
        [&] {
            caller.Poll();
            return caller.RtpReceived() > 10;
        },
        5000));
    EXPECT_TRUE(agent_->Disconnect(0));

    for (int fd : crowd) close(fd);
    close(slow);
    // Every descriptor the crowd cost the phone is given back.
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() <= before + 2; }, 10000))
        << OpenDescriptors() << " against " << before;
}

}  // namespace
}  // namespace qel::test
