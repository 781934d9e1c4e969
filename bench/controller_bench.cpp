// Controller benchmark, with the whole program and the real SIP control in-process:
//  - dial action to the INVITE leaving: a UDP socket stands in as the proxy (it registers the
//    phone, timestamps each INVITE's arrival and answers 486);
//  - an incoming INVITE, sent by that socket, to "Chamando" shown in the status line;
//  - CPU while registered and idle with both timers running (getrusage).
// References measured the same way: a loopback datagram between the same two threads, and a
// bare Qt window with the same two timers and a focused edit box (in a child process).
// Usage: controller_bench [--short]   (5 s of idle instead of 30 s, fewer calls)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_child.h"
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
#include "tests/support/process_figures.h"
#include "tests/support/sip_header.h"
#include "tests/support/temp_dir.h"
#include "ui/qel_application.h"

namespace {

using qel::bench::Idle;
using qel::bench::Spin;
using qel::test::CpuSeconds;

using namespace qel;
using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A UDP socket on loopback that plays the proxy for the phone and the caller for the bench.
class RawProxy {
  public:
    bool Start() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd_ < 0) return false;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
        socklen_t len = sizeof local;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len);
        port_ = ntohs(local.sin_port);
        running_ = true;
        thread_ = std::thread([this] { Loop(); });
        return true;
    }
    ~RawProxy() {
        // Blocked in its receive, the loop wakes for one last datagram.
        running_ = false;
        if (thread_.joinable()) {
            SendTo(port_, "stop");
            thread_.join();
        }
        if (fd_ >= 0) close(fd_);
    }

    int Port() const { return port_; }
    // The phone's address, for the ACKs of its final answers.
    void SetPhoneUri(const std::string& uri) {
        std::lock_guard<std::mutex> lock(mutex_);
        phoneUri_ = uri;
    }
    // Arrival of the latest INVITE sent to us, and of the latest probe datagram.
    Clock::time_point LastInvite() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastInvite_;
    }
    Clock::time_point LastProbe() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastProbe_;
    }

    void SendTo(int port, const std::string& text) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // A datagram to ourselves: the floor of what the INVITE timing can show.
    void SendProbe() { SendTo(port_, "probe"); }

  private:
    void Loop() {
        char buffer[65536];
        // Blocking: the socket costs no CPU while the phone idles.
        while (running_) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            const Clock::time_point arrival = Clock::now();
            if (!running_) break;
            if (n <= 0) continue;
            Handle(std::string(buffer, static_cast<size_t>(n)), ntohs(from.sin_port), arrival);
        }
    }

    void Handle(const std::string& msg, int fromPort, Clock::time_point arrival) {
        if (msg == "probe") {
            std::lock_guard<std::mutex> lock(mutex_);
            lastProbe_ = arrival;
            return;
        }
        if (msg.rfind("SIP/2.0 ", 0) == 0) {
            // The phone's final answer to our INVITE is acknowledged.
            const int code = std::atoi(msg.c_str() + 8);
            if (code >= 300 && test::SipHeader(msg, "CSeq").find("INVITE") != std::string::npos)
                SendTo(fromPort,
                       "ACK " + PhoneUri() + " SIP/2.0\r\nVia: " + test::SipHeader(msg, "Via") +
                           "\r\nMax-Forwards: 70\r\nFrom: " + test::SipHeader(msg, "From") +
                           "\r\nTo: " + test::SipHeader(msg, "To") +
                           "\r\nCall-ID: " + test::SipHeader(msg, "Call-ID") +
                           "\r\nCSeq: 1 ACK\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        const std::string method = msg.substr(0, msg.find(' '));
        if (method == "ACK") return;
        if (method == "INVITE") {
            std::lock_guard<std::mutex> lock(mutex_);
            lastInvite_ = arrival;
        }
        std::string extra;
        int code = 200;
        std::string reason = "OK";
        if (method == "REGISTER") {
            const std::string expires = test::SipHeader(msg, "Expires");
            extra = "Contact: " + test::SipHeader(msg, "Contact") +
                    ";expires=" + (expires.empty() ? "1800" : expires) + "\r\n";
        } else if (method == "INVITE") {
            code = 486;
            reason = "Busy Here";
        }
        std::string to = test::SipHeader(msg, "To");
        if (to.find(";tag=") == std::string::npos) to += ";tag=benchproxy";
        SendTo(fromPort, "SIP/2.0 " + std::to_string(code) + " " + reason +
                             "\r\nVia: " + test::SipHeader(msg, "Via") +
                             "\r\nFrom: " + test::SipHeader(msg, "From") + "\r\nTo: " + to +
                             "\r\nCall-ID: " + test::SipHeader(msg, "Call-ID") +
                             "\r\nCSeq: " + test::SipHeader(msg, "CSeq") + "\r\n" + extra +
                             "Content-Length: 0\r\n\r\n");
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    Clock::time_point lastInvite_{}, lastProbe_{};
    std::string phoneUri_;

    std::string PhoneUri() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return phoneUri_;
    }
};

std::string IncomingInvite(int proxyPort, int phonePort, int n) {
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
        "m=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    const std::string via = "127.0.0.1:" + std::to_string(proxyPort);
    return "INVITE sip:1001@127.0.0.1:" + std::to_string(phonePort) +
           " SIP/2.0\r\n"
           "Via: SIP/2.0/UDP " +
           via + ";branch=z9hG4bKbench" + std::to_string(n) +
           "\r\n"
           "Max-Forwards: 70\r\n"
           "From: \"Bench\" <sip:2000@127.0.0.1>;tag=bench" +
           std::to_string(n) +
           "\r\n"
           "To: <sip:1001@127.0.0.1>\r\n"
           "Call-ID: bench-ring-" +
           std::to_string(n) +
           "@127.0.0.1\r\n"
           "CSeq: 1 INVITE\r\n"
           "Contact: <sip:2000@" +
           via +
           ">\r\n"
           "Content-Type: application/sdp\r\n"
           "Content-Length: " +
           std::to_string(sdp.size()) + "\r\n\r\n" + sdp;
}

// CPU time of the UI thread (the process's first) alone, in seconds.
double UiThreadCpuSeconds() {
    std::ifstream stat("/proc/self/task/" + std::to_string(getpid()) + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns / 1e9;
}

struct IdleCpu {
    double total = -1, uiThread = -1;  // percent of one core
};

// What this process uses while the event loop idles for `seconds`; the UI thread's part
// holds the timers' ticks and the window's own repaints, the rest the engine's threads.
IdleCpu MeasureIdleCpu(int seconds) {
    const double cpu = CpuSeconds(), ui = UiThreadCpuSeconds();
    const auto start = Clock::now();
    Idle(seconds * 1000);
    const double wall = MsBetween(start, Clock::now()) / 1000.0;
    return {(CpuSeconds() - cpu) / wall * 100.0, (UiThreadCpuSeconds() - ui) / wall * 100.0};
}

struct Stats {
    double median = 0, max = 0;
};
Stats Summarise(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

struct Figures {
    std::vector<double> dialMs, ringMs, probeMs;
    IdleCpu idle;
    bool ok = false;
    std::vector<std::string> boxes;
};

// Answers and counts any box the phone shows rather than leaving the run waiting. Its
// polling timer is paused while the idle CPU is measured.
class BoxWatch {
  public:
    explicit BoxWatch(Figures& out) : out_(out) { Resume(); }
    ~BoxWatch() { Pause(); }
    void Pause() {
        if (!driver_) return;
        out_.boxes.insert(out_.boxes.end(), driver_->BoxTexts().begin(), driver_->BoxTexts().end());
        driver_.reset();
    }
    void Resume() {
        if (!driver_) driver_ = std::make_unique<test::ModalDriver>();
    }

  private:
    Figures& out_;
    std::unique_ptr<test::ModalDriver> driver_;
};

void Measure(QWidget* window, RawProxy& proxy, int calls, int idleSeconds, BoxWatch& boxes,
             Figures& out) {
    auto* status = window->findChild<QLabel*>("lblStatus");
    auto* number = window->findChild<QComboBox*>("cboNumber");
    auto* dial = window->findChild<QAbstractButton*>("imgDial");
    auto* reject = window->findChild<QAbstractButton*>("imgRejectCall");
    if (!status || !number || !dial || !reject) {
        std::fprintf(stderr, "the main window lacks its status, number box or call buttons\n");
        return;
    }
    const auto showing = [&](const char* text) {
        return status->text() == QString::fromUtf8(text);
    };
    if (!Spin([&] { return showing("1001 - Disponível"); }, 10000)) {
        std::fprintf(stderr, "the phone did not register (status \"%s\")\n",
                     status->text().toUtf8().constData());
        return;
    }
    boxes.Pause();
    Idle(2000);  // the registration's own work settles first
    out.idle = MeasureIdleCpu(idleSeconds);
    boxes.Resume();

    for (int i = 0; i < calls; ++i) {
        const Clock::time_point before = proxy.LastProbe();
        const Clock::time_point sent = Clock::now();
        proxy.SendProbe();
        if (!Spin([&] { return proxy.LastProbe() != before; }, 2000)) return;
        out.probeMs.push_back(MsBetween(sent, proxy.LastProbe()));
    }

    for (int i = 0; i < calls; ++i) {
        number->setEditText(QStringLiteral("9000"));
        const Clock::time_point before = proxy.LastInvite();
        const Clock::time_point pressed = Clock::now();
        dial->click();
        if (!Spin([&] { return proxy.LastInvite() != before; }, 5000)) {
            std::fprintf(stderr, "no INVITE reached the proxy\n");
            return;
        }
        out.dialMs.push_back(MsBetween(pressed, proxy.LastInvite()));
        // The busy destination is not waited out: the line is freed for the next dial.
        if (!Spin([&] { return VaxSIPInfo.tSIPState == STATE_DIAL_BUSY; }, 5000)) return;
        Validate->HangUp(false);
        Idle(50);
    }

    proxy.SetPhoneUri("sip:1001@127.0.0.1:" + std::to_string(qel::ConfigInfo.nSIPPort));
    for (int i = 0; i < calls; ++i) {
        const Clock::time_point sent = Clock::now();
        proxy.SendTo(ConfigInfo.nSIPPort, IncomingInvite(proxy.Port(), ConfigInfo.nSIPPort, i));
        if (!Spin([&] { return showing("1001 - Chamando"); }, 5000)) {
            std::fprintf(stderr, "the incoming call was not shown (status \"%s\")\n",
                         status->text().toUtf8().constData());
            return;
        }
        out.ringMs.push_back(MsBetween(sent, Clock::now()));
        reject->click();
        if (!Spin([&] { return showing("1001 - Disponível"); }, 5000)) return;
        Idle(50);
    }
    out.ok = true;
}

// The reference: a bare window with a clock label, an editable box holding the focus (its
// text cursor blinks, as the phone's number box does) and the same two timers, idle.
int RunReference(int argc, char** argv, int seconds) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(310, 587);
    auto* clock = new QLabel(&window);
    auto* box = new QComboBox(&window);
    box->setEditable(true);
    box->setGeometry(8, 213, 293, 26);
    QTimer oneSecond, main;
    QObject::connect(&oneSecond, &QTimer::timeout,
                     [&] { clock->setText(QTime::currentTime().toString("hh'h'mm")); });
    QObject::connect(&main, &QTimer::timeout, [] {});
    oneSecond.start(1000);
    main.start(5000);
    window.show();
    window.activateWindow();
    box->setFocus();
    Idle(1000);
    std::printf("%f\n", MeasureIdleCpu(seconds).total);
    return 0;
}

double MeasureReference(const char* self, int seconds) {
    const std::string printed = qel::bench::RunBenchChild(self, std::to_string(seconds));
    return printed.empty() ? -1 : std::atof(printed.c_str());
}

void WriteSettings(const std::string& lib, int proxyPort) {
    qel::ForceDirectories(lib);
    qel::InitConfigCipher();
    for (const auto& [section, key, value] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"SIP", "SIPName", "1001"},
             {"SIP", "SIPDisplayName", "Agent"},
             {"SIP", "SIPAuthLogin", "1001"},
             {"SIP", "SIPAuthPassword", "pw1001"},
             {"SIP", "SIPDomain", "127.0.0.1"},
             {"SIP", "SIPProxy", "127.0.0.1:" + std::to_string(proxyPort)},
             {"SIP", "SIPProxy2", "127.0.0.1"},
             {"NETWORK", "SIPPort", std::to_string(qel::test::FreeLoopbackPort())},
             {"NETWORK", "RTPPort", std::to_string(qel::test::FreeLoopbackPortPair())},
             {"CODECS", "CODEC_1", "G711 U-LAW"},
             // Timer work only: no periodic re-registration in the idle figure.
             {"ADVANCED", "EnableKeepAlive", "0"}})
        qel::WriteConfigValueAt(lib + "Config.ht", section, key, value);
    qel::FreeConfigCipher();
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* child = std::getenv("QEL_BENCH_CHILD"))
        return RunReference(argc, argv, std::atoi(child));
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool shortRun = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const int idleSeconds = shortRun ? 5 : 30;
    const int calls = shortRun ? 10 : 40;

    qel::test::TempDir home, runtime;
    qel::test::NullAudio audio;
    if (!audio.Start()) {
        std::fprintf(stderr, "no sound server: %s\n", audio.Log().c_str());
        return 1;
    }
    RawProxy proxy;
    if (!proxy.Start()) {
        std::fprintf(stderr, "no loopback socket for the proxy\n");
        return 1;
    }
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    WriteSettings(home.str() + ".config/Tobrisa/QelPhone/Lib/", proxy.Port());

    Figures figures;
    {
        qel::QelApplication app(argc, argv);
        BoxWatch boxes(figures);
        qel::RunQelPhone(1, argv, {[&](QWidget* window) {
                             Measure(window, proxy, calls, idleSeconds, boxes, figures);
                             qel::WindowComponentInfo.bCanClose = true;
                             window->close();
                         }});
    }
    for (const auto& text : figures.boxes) std::fprintf(stderr, "box shown: %s\n", text.c_str());
    if (!figures.ok) return 1;
    const double referenceCpu = MeasureReference(argv[0], idleSeconds);

    const Stats dial = Summarise(figures.dialMs), ring = Summarise(figures.ringMs),
                probe = Summarise(figures.probeMs);
    std::printf(
        "dial action to INVITE leaving:        median %.2f ms, max %.2f ms (%d calls; "
        "target < 5 ms)\n",
        dial.median, dial.max, calls);
    std::printf(
        "incoming INVITE to \"Chamando\" shown: median %.2f ms, max %.2f ms (%d calls; "
        "target < 5 ms)\n",
        ring.median, ring.max, calls);
    std::printf("loopback datagram, same clocks:       median %.3f ms\n", probe.median);
    std::printf(
        "CPU, registered and idle, %2d s:       %.2f %% of a core (target 0.0 %% beyond "
        "the timers' ticks)\n",
        idleSeconds, figures.idle.total);
    std::printf("  of it the UI thread (ticks, window): %.2f %%; the engine's threads: %.2f %%\n",
                figures.idle.uiThread, figures.idle.total - figures.idle.uiThread);
    std::printf("bare Qt window, same timers and box:  %.2f %%\n", referenceCpu);
    std::printf(
        "ratio to the references:              dial %.1f, ring %.1f (datagram), "
        "idle CPU %.2f (bare window)\n",
        dial.median / probe.median, ring.median / probe.median,
        referenceCpu > 0 ? figures.idle.total / referenceCpu : 0.0);
    return 0;
}
