// The SIP control under a NOTIFY flood: 10,000 out-of-dialog NOTIFYs over UDP on loopback, sent
// in bursts at a fixed rate, each answered and handed on as an event.
//  - CPU share of one core of this process while the flood runs, and resident memory before,
//    at its end and 40 s later (when the flood's transactions have ended);
//  - reference measured the same way in the same run: the same sends to a socket nobody reads,
//    so the difference is what the control spent.
// Usage: notify_flood_bench [--short]   (2,000 NOTIFYs instead of 10,000, no 40 s wait)
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/fixtures/free_port.h"
#include "tests/support/process_figures.h"
#include "tests/support/wait_until.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace {

using qel::test::CpuSeconds;
using qel::test::ResidentKb;

using namespace qel;
using Clock = std::chrono::steady_clock;

std::string Notify(int port, int n) {
    const std::string body = "Number=5551234\r\nID=" + std::to_string(n) + "\r\n";
    return "NOTIFY sip:1001@127.0.0.1:" + std::to_string(port) +
           " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK-flood-" + std::to_string(n) +
           ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:server@127.0.0.1>;tag=f\r\n"
           "To: <sip:1001@127.0.0.1>\r\nCall-ID: flood-" +
           std::to_string(n) + "@127.0.0.1\r\nCSeq: 1 NOTIFY\r\nEvent: message-summary\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sends `count` NOTIFYs to `port` in bursts of 50 every 25 ms (2,000 a second) while the event
// loop turns; returns the CPU share of one core spent meanwhile.
double FloodCpuShare(int port, int count, const std::function<bool()>& done) {
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const double before = CpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string text = Notify(port, i);
        sendto(sender, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
        if (i % 50 == 49) test::WaitUntil([] { return false; }, 25);
    }
    test::WaitUntil(done, 10000);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    close(sender);
    return (CpuSeconds() - before) / wall * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool shortRun = argc > 1 && std::string(argv[1]) == "--short";
    const int count = shortRun ? 2000 : 10000;

    // Reference: the same sends to a socket nobody reads.
    const int sink = socket(AF_INET, SOCK_DGRAM, 0);
    const int sinkPort = test::FreeLoopbackPort();
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(sinkPort));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sink, reinterpret_cast<sockaddr*>(&at), sizeof at);
    const double reference = FloodCpuShare(sinkPort, count, [] { return true; });
    close(sink);

    TVaxSIPUserAgent agent;
    test::EventLog log;
    agent.SetEventListener(&log);
    const int port = test::FreeLoopbackPort();
    if (!agent.InitializeEx(false, "", port, "1001", "1001", "pw1001", "", "127.0.0.1",
                            "127.0.0.1:9", "", true, 1)) {
        std::fprintf(stderr, "the control did not start: %d\n", agent.GetVaxObjectError());
        return 1;
    }
    const long rssBefore = ResidentKb();
    const double phone = FloodCpuShare(
        port, count, [&] { return log.notifies.size() >= static_cast<size_t>(count); });
    const long rssEnd = ResidentKb();
    std::printf("NOTIFY flood, %d at 2,000 a second: %zu handed on\n", count, log.notifies.size());
    std::printf("CPU %.1f %% of one core (the sends alone: %.1f %%, so the control %.1f %%)\n",
                phone, reference, phone - reference);
    std::printf("resident memory: %.1f MB before, %.1f MB at the end of the flood\n",
                rssBefore / 1024.0, rssEnd / 1024.0);
    if (!shortRun) {
        log.notifies = {};
        log.notifySources = {};
        test::WaitUntil([] { return false; }, 40000);
        std::printf("resident memory 40 s later (its transactions over): %.1f MB\n",
                    ResidentKb() / 1024.0);
        // What stays is the allocator's free pages, not the control's: handing them back shows it.
        malloc_trim(0);
        std::printf(
            "  of which still in use (after the allocator hands back free pages): %.1f MB\n",
            ResidentKb() / 1024.0);
    }
    return 0;
}
