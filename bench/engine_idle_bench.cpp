// The SIP control alone (no window, no controller), against Kamailio and baresip on loopback:
//  - registered and idle: CPU (getrusage) and resident memory over 30 s;
//  - CPU of one call with G.711 to baresip, and of one call with G.729 and echo cancellation
//    between two controls in this process (that figure covers both ends; half is one call);
//  - time from Connect to the INVITE arriving at a UDP socket that stands in for the proxy.
// References measured the same way in the same run: an idle Qt event loop for the CPU, the
// process before the control existed for the memory, a loopback datagram for the latency.
// Usage: engine_idle_bench [--short]   (5 s instead of 30 s idle, shorter calls)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/support/process_figures.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace {

using qel::test::CpuSeconds;
using qel::test::ResidentKb;

using namespace qel;
using Clock = std::chrono::steady_clock;

// Runs the Qt event loop for `ms` and returns the CPU share of one core spent meanwhile.
double CpuShareWhileRunning(int ms) {
    const double before = CpuSeconds();
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return (CpuSeconds() - before) / wall * 100.0;
}

bool Register(TVaxSIPUserAgent& agent, test::EventLog& log, const test::Pbx& pbx,
              const std::string& user, const std::vector<int>& codecs, bool echoCancel) {
    const std::string proxy = pbx.Host() + ":" + std::to_string(pbx.Port());
    agent.SetEventListener(&log);
    if (!agent.InitializeEx(false, "", test::FreeLoopbackPort(), user, user, "pw" + user, "",
                            pbx.Domain(), proxy, "", true, 1) ||
        !agent.OpenLine(0, false, "", test::FreeLoopbackPortPair()))
        return false;
    agent.DeselectAllVoiceCodec();
    for (int codec : codecs) agent.SelectVoiceCodec(codec);
    echoCancel ? agent.EnableEchoNoiseCancellation() : agent.DisableEchoNoiseCancellation();
    return agent.RegisterToProxy(300) && log.WaitFor("SuccessToRegister");
}

double MedianMs(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Connect to the INVITE's arrival at a socket posing as the proxy, `rounds` times.
std::vector<double> ConnectToInviteMs(int rounds) {
    const int proxy = socket(AF_INET, SOCK_DGRAM, 0);
    const int port = test::FreeLoopbackPort();
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(proxy, reinterpret_cast<sockaddr*>(&at), sizeof at);
    TVaxSIPUserAgent agent;
    agent.InitializeEx(false, "", test::FreeLoopbackPort(), "1001", "1001", "pw1001", "",
                       "127.0.0.1", "127.0.0.1:" + std::to_string(port), "", true, 1);
    agent.OpenLine(0, false, "", test::FreeLoopbackPortPair());
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        if (!agent.Connect(0, "sip:1002@127.0.0.1:" + std::to_string(port), -1, -1)) break;
        char buffer[4096];
        pollfd wait{proxy, POLLIN, 0};
        while (poll(&wait, 1, 1000) == 1) {
            const ssize_t n = recv(proxy, buffer, sizeof buffer, 0);
            if (n > 6 && std::memcmp(buffer, "INVITE", 6) == 0) {
                times.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                break;
            }
        }
        agent.Disconnect(0);
        while (poll(&wait, 1, 50) == 1) recv(proxy, buffer, sizeof buffer, 0);
    }
    close(proxy);
    return times;
}

std::vector<double> LoopbackDatagramMs(int rounds) {
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(test::FreeLoopbackPort()));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(receiver, reinterpret_cast<sockaddr*>(&at), sizeof at);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        sendto(sender, "x", 1, 0, reinterpret_cast<sockaddr*>(&at), sizeof at);
        char byte;
        recv(receiver, &byte, 1, 0);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    close(receiver);
    close(sender);
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool shortRun = argc > 1 && std::string(argv[1]) == "--short";
    const int idleMs = shortRun ? 5000 : 30000;
    const int callMs = shortRun ? 3000 : 10000;

    test::NullAudio audio;
    test::Pbx pbx;
    if (!audio.Start() || !pbx.Start()) {
        std::fprintf(stderr, "fixtures failed:\n%s\n%s\n", audio.Log().c_str(), pbx.Log().c_str());
        return 1;
    }
    test::RemoteParty peer(pbx, {});
    if (!peer.Start()) {
        std::fprintf(stderr, "remote party failed:\n%s\n", peer.Log().c_str());
        return 1;
    }

    const double referenceIdle = CpuShareWhileRunning(idleMs);
    const long rssBefore = ResidentKb();
    auto agent = std::make_unique<TVaxSIPUserAgent>();
    test::EventLog log;
    if (!Register(*agent, log, pbx, "1001", {3, 2}, false)) {
        std::fprintf(stderr, "registration failed\n");
        return 1;
    }
    const double idle = CpuShareWhileRunning(idleMs);
    const long rssIdle = ResidentKb();
    std::printf("idle, registered (%d s): CPU %.2f %% of one core (bare Qt loop %.2f %%)\n",
                idleMs / 1000, idle, referenceIdle);
    std::printf("resident memory: %.1f MB in all, %.1f MB added by the control\n", rssIdle / 1024.0,
                (rssIdle - rssBefore) / 1024.0);

    const std::string proxy = pbx.Host() + ":" + std::to_string(pbx.Port());
    agent->Connect(0, "sip:1002@" + proxy, -1, -1);
    if (log.WaitFor("Connected")) {
        const double call = CpuShareWhileRunning(callMs);
        std::printf("one call, G.711 to baresip: CPU %.2f %% of one core\n", call - idle);
    }
    agent->Disconnect(0);

    // G.729 needs a far end that speaks it: a second control in this process.
    auto callee = std::make_unique<TVaxSIPUserAgent>();
    test::EventLog calleeLog;
    agent = std::make_unique<TVaxSIPUserAgent>();
    log.Clear();
    if (Register(*agent, log, pbx, "1001", {4}, true) &&
        Register(*callee, calleeLog, pbx, "1003", {4}, true)) {
        agent->Connect(0, "sip:1003@" + proxy, -1, -1);
        if (calleeLog.WaitFor("IncomingCall") &&
            callee->AcceptCall(0, calleeLog.incoming.back().callId, -1, -1) &&
            log.WaitFor("Connected")) {
            const double call = CpuShareWhileRunning(callMs);
            std::printf(
                "one call, G.729 with echo cancellation, both ends here: CPU %.2f %% "
                "(%.2f %% per end)\n",
                call, call / 2);
        } else {
            std::printf("G.729 call did not connect\n");
        }
        agent->Disconnect(0);
    }
    agent.reset();
    callee.reset();

    const int rounds = shortRun ? 5 : 20;
    const double invite = MedianMs(ConnectToInviteMs(rounds));
    const double datagram = MedianMs(LoopbackDatagramMs(rounds));
    std::printf(
        "Connect to INVITE on the wire: median %.3f ms (loopback datagram %.3f ms, "
        "ratio %.1f)\n",
        invite, datagram, datagram > 0 ? invite / datagram : 0.0);
    return 0;
}
