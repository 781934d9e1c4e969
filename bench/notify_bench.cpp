// Remote-command benchmark, with the whole program and the real SIP control in-process and a
// UDP socket standing in as the proxy (it registers the phone, timestamps each INVITE's
// arrival, answers it 486, and sends the commands, so they come from the proxy's address):
//  - a command NOTIFY leaving the proxy to the INVITE reaching it (p50, p99, max);
//  - a later start's launch (`qelphone dial_string=tel:…`) to the INVITE reaching the proxy;
//  - the NOTIFY worker's wake-ups while the phone idles (its thread's context switches).
// Reference measured the same way: a loopback datagram from the socket to itself.
// Usage: notify_bench [--short]   (fewer commands and a shorter idle)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/event_loop_drive.h"
#include "control/untValidate.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/untVariables.h"
#include "platform/folders.h"
#include "program/program_entry.h"
#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/support/modal_driver.h"
#include "tests/support/sip_header.h"
#include "tests/support/temp_dir.h"
#include "ui/qel_application.h"

namespace {

using qel::bench::Idle;
using qel::bench::Spin;

using namespace qel;
using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Wraps a loopback UDP socket, bound to a kernel-chosen port, that plays the SIP proxy. A
// background thread receives datagrams and stamps the arrival times of probes and INVITEs under
// `mutex_`. The UI thread reads those stamps and sends on the same socket. Start must succeed
// before any other member is used.
class CommandProxy {
  public:
    // `local` is value-initialised, so `sin_port` is 0 and the kernel picks a free port;
    // getsockname then reads it back into `port_`. When bind fails the open descriptor is left for
    // the destructor to close.
    bool Start() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof local;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) != 0)
            return false;
        port_ = ntohs(local.sin_port);
        running_ = true;
        thread_ = std::thread([this] { Loop(); });
        return true;
    }
    // `running_` is cleared before "stop" is sent to the socket's own port. That wakes the
    // blocking recvfrom, and the loop then sees the flag and exits without handling the datagram.
    // Without the wake, join would wait forever.
    ~CommandProxy() {
        running_ = false;
        if (thread_.joinable()) {
            SendTo(port_, "stop");
            thread_.join();
        }
        if (fd_ >= 0) close(fd_);
    }
    int Port() const { return port_; }
    // Holds the epoch until the first INVITE arrives; callers keep the previous value and treat
    // any change as a new arrival.
    Clock::time_point LastInvite() const {
        std::lock_guard lock(mutex_);
        return lastInvite_;
    }
    Clock::time_point LastProbe() const {
        std::lock_guard lock(mutex_);
        return lastProbe_;
    }
    // Always sends to loopback and ignores sendto's result. Both threads use it: the UI thread for
    // probes and commands, the proxy thread for answers.
    void SendTo(int port, const std::string& text) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    void SendCommand(int phonePort, int n, const std::string& word, const std::string& dest) {
        const std::string via = "127.0.0.1:" + std::to_string(port_);
        SendTo(phonePort, "NOTIFY sip:1001@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP " + via +
                              ";branch=z9hG4bKnb" + std::to_string(n) +
                              "\r\nMax-Forwards: 70\r\nFrom: \"Qel\" <sip:qel@127.0.0.1>;tag=nb" +
                              std::to_string(n) + "\r\nTo: <sip:1001@127.0.0.1>\r\nCall-ID: nb-" +
                              std::to_string(n) + "@127.0.0.1\r\nCSeq: " + std::to_string(n) +
                              " NOTIFY\r\nQelCmnd: " + word + "\r\nQelDest: " + dest +
                              "\r\nContent-Length: 0\r\n\r\n");
    }

  private:
    // The buffer holds the largest UDP datagram. The arrival time is taken as soon as recvfrom
    // returns, so parsing and answering stay out of every measured latency.
    void Loop() {
        char buffer[65536];
        while (running_) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            const Clock::time_point arrival = Clock::now();
            if (!running_) break;
            if (n > 0)
                Handle(std::string(buffer, static_cast<size_t>(n)), ntohs(from.sin_port), arrival);
        }
    }

    // The answer copies Via, From, Call-ID and CSeq from the request. REGISTER gets 200 with its
    // Contact echoed and an expiry of 1800. INVITE is stamped and refused with 486, which lets
    // FreeLine see the busy state. Any other request gets 200 OK.
    void Handle(const std::string& msg, int fromPort, Clock::time_point arrival) {
        if (msg == "probe") {
            std::lock_guard lock(mutex_);
            lastProbe_ = arrival;
            return;
        }
        if (msg.rfind("SIP/2.0 ", 0) == 0) return;  // the phone's answers to our NOTIFYs
        // With no space in the message, find gives npos and the whole message is taken as the
        // method.
        const std::string method = msg.substr(0, msg.find(' '));
        if (method == "ACK") return;
        std::string extra;
        std::string status = "200 OK";
        if (method == "REGISTER") {
            extra = "Contact: " + test::SipHeader(msg, "Contact") + ";expires=1800\r\n";
        } else if (method == "INVITE") {
            std::lock_guard lock(mutex_);
            lastInvite_ = arrival;
            status = "486 Busy Here";
        }
        std::string to = test::SipHeader(msg, "To");
        // A final answer needs a To tag, so a fixed one is appended when the request had none.
        if (to.find(";tag=") == std::string::npos) to += ";tag=nbproxy";
        SendTo(fromPort, "SIP/2.0 " + status + "\r\nVia: " + test::SipHeader(msg, "Via") +
                             "\r\nFrom: " + test::SipHeader(msg, "From") + "\r\nTo: " + to +
                             "\r\nCall-ID: " + test::SipHeader(msg, "Call-ID") +
                             "\r\nCSeq: " + test::SipHeader(msg, "CSeq") + "\r\n" + extra +
                             "Content-Length: 0\r\n\r\n");
    }

    int fd_ = -1, port_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    Clock::time_point lastInvite_{}, lastProbe_{};
};

// Context switches of the worker thread (named "qel-notify"); -1 when it is not found.
long WorkerSwitches() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "qel-notify") continue;
        std::ifstream status(task.path() / "status");
        long total = 0;
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::atol(line.substr(line.find(':') + 1).c_str());
        return total;
    }
    return -1;
}

struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};
// Uses the nearest rank: index floor(q·n), clamped to the last element. With 200 values p99 reads
// index 198. With 30 values floor(29.7)=29 is the maximum. An empty vector gives all zeros.
Percentiles Summarise(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
    };
    return {at(0.5), at(0.99), v.back()};
}

struct Figures {
    std::vector<double> notifyMs, handOffMs, probeMs;
    // Stays -1 when the worker thread was not found at either count.
    long idleSwitches = -1;
    int idleSeconds = 0;
    // Set only when every probe, command and hand-off loop has completed.
    bool ok = false;
};

// Frees the line after the proxy's busy answer, for the next dial.
bool FreeLine() {
    // Waits for the busy state caused by the proxy's 486, hangs up, and lets the event loop run 20
    // ms before the next dial.
    if (!Spin([] { return VaxSIPInfo.tSIPState == STATE_DIAL_BUSY; }, 5000)) return false;
    Validate->HangUp(false);
    Idle(20);
    return true;
}

// Runs on the UI thread inside the phone's window callback, so Spin and Idle keep the phone's own
// event loop turning. The steps run in order: registration, the idle count, loopback probes,
// NOTIFY commands, then later starts. Any failure returns early with `ok` still false.
void Measure(CommandProxy& proxy, int commands, int handOffs, int idleSeconds, Figures& out) {
    if (!Spin([] { return VaxSIPInfo.tSIPState == STATE_ONLINE; }, 10000)) {
        std::fprintf(stderr, "the phone did not register\n");
        return;
    }
    Idle(1000);
    const long before = WorkerSwitches();
    Idle(idleSeconds * 1000);
    const long after = WorkerSwitches();
    // -1 whenever either count failed, so a missing thread never yields a difference.
    out.idleSwitches = before < 0 || after < 0 ? -1 : after - before;
    out.idleSeconds = idleSeconds;

    for (int i = 0; i < commands; ++i) {
        // `previous` is read before sending, and `sent` is taken before sendto, so each sample
        // includes the send itself.
        const Clock::time_point previous = proxy.LastProbe();
        const Clock::time_point sent = Clock::now();
        proxy.SendTo(proxy.Port(), "probe");
        if (!Spin([&] { return proxy.LastProbe() != previous; }, 2000)) return;
        out.probeMs.push_back(MsBetween(sent, proxy.LastProbe()));
    }
    // This is the SIP port that WriteSettings filled with a free loopback port; commands go to it.
    const int phonePort = ConfigInfo.nSIPPort;
    for (int i = 0; i < commands; ++i) {
        const Clock::time_point previous = proxy.LastInvite();
        const Clock::time_point sent = Clock::now();
        proxy.SendCommand(phonePort, i + 1, "QelPhoneDial", "9000");
        if (!Spin([&] { return proxy.LastInvite() != previous; }, 5000)) {
            std::fprintf(stderr, "no INVITE after command %d\n", i);
            return;
        }
        out.notifyMs.push_back(MsBetween(sent, proxy.LastInvite()));
        if (!FreeLine()) return;
    }
    for (int i = 0; i < handOffs; ++i) {
        const Clock::time_point previous = proxy.LastInvite();
        const Clock::time_point launched = Clock::now();
        // A second qelphone with a dial string. The sample runs from its launch to the INVITE
        // reaching the proxy. The code then waits up to 10 s for that process to exit, ignores the
        // result, and frees the line.
        QProcess later;
        later.start(QString::fromStdString(ExecutableFolder() + "qelphone"),
                    {QStringLiteral("dial_string=tel:9001")});
        if (!Spin([&] { return proxy.LastInvite() != previous; }, 10000)) {
            std::fprintf(stderr, "no INVITE after hand-off %d\n", i);
            return;
        }
        out.handOffMs.push_back(MsBetween(launched, proxy.LastInvite()));
        Spin([&] { return later.state() == QProcess::NotRunning; }, 10000);
        if (!FreeLine()) return;
    }
    out.ok = true;
}

// Writes Config.ht under `lib` between InitConfigCipher and FreeConfigCipher. It points the
// phone's proxy at CommandProxy, gives it free loopback SIP and RTP ports, and turns keep-alive
// off. It must run after HOME is set and before the phone starts.
void WriteSettings(const std::string& lib, int proxyPort) {
    ForceDirectories(lib);
    InitConfigCipher();
    for (const auto& [section, key, value] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"SIP", "SIPName", "1001"},
             {"SIP", "SIPAuthLogin", "1001"},
             {"SIP", "SIPAuthPassword", "pw1001"},
             {"SIP", "SIPDomain", "127.0.0.1"},
             {"SIP", "SIPProxy", "127.0.0.1:" + std::to_string(proxyPort)},
             {"NETWORK", "SIPPort", std::to_string(test::FreeLoopbackPort())},
             {"NETWORK", "RTPPort", std::to_string(test::FreeLoopbackPortPair())},
             {"CODECS", "CODEC_1", "G711 U-LAW"},
             {"ADVANCED", "EnableKeepAlive", "0"}})
        WriteConfigValueAt(lib + "Config.ht", section, key, value);
    FreeConfigCipher();
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen Qt platform is used unless the caller already chose one.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool shortRun = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    // A full run makes 200 commands, 10 later starts and a 30 s idle; --short makes 30, 3 and 5 s.
    const int commands = shortRun ? 30 : 200, handOffs = shortRun ? 3 : 10;
    const int idleSeconds = shortRun ? 5 : 30;

    test::TempDir home, runtime;
    test::NullAudio audio;
    if (!audio.Start()) {
        std::fprintf(stderr, "no sound server: %s\n", audio.Log().c_str());
        return 1;
    }
    CommandProxy proxy;
    if (!proxy.Start()) return 1;
    // HOME and XDG_RUNTIME_DIR go to temporary folders before the settings path, which is built
    // from HOME, is written.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    WriteSettings(home.str() + ".config/Tobrisa/QelPhone/Lib/", proxy.Port());

    Figures figures;
    std::vector<std::string> boxes;
    {
        QelApplication app(argc, argv);
        test::ModalDriver driver;
        // The phone gets argc 1, so --short is not passed on. After Measure, the callback allows
        // closing and closes the main window, which ends the run.
        RunQelPhone(1, argv, {[&](QWidget* window) {
                        Measure(proxy, commands, handOffs, idleSeconds, figures);
                        WindowComponentInfo.bCanClose = true;
                        window->close();
                    }});
        boxes = driver.BoxTexts();
    }
    for (const auto& text : boxes) std::fprintf(stderr, "box shown: %s\n", text.c_str());
    if (!figures.ok) return 1;
    const Percentiles notify = Summarise(figures.notifyMs), handOff = Summarise(figures.handOffMs),
                      probe = Summarise(figures.probeMs);
    std::printf(
        "command NOTIFY to INVITE leaving: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu commands; "
        "target p99 < 20 ms)\n",
        notify.p50, notify.p99, notify.max, figures.notifyMs.size());
    std::printf("later start's launch to INVITE:   p50 %.1f ms, max %.1f ms (%zu starts)\n",
                handOff.p50, handOff.max, figures.handOffMs.size());
    std::printf("NOTIFY worker wake-ups, idle %2d s: %ld (target 0)\n", figures.idleSeconds,
                figures.idleSwitches);
    std::printf("loopback datagram, same clocks:   p50 %.3f ms\n", probe.p50);
    std::printf("ratio to the datagram:            command p50 %.1f, p99 %.1f\n",
                notify.p50 / probe.p50, notify.p99 / probe.p50);
    return 0;
}
