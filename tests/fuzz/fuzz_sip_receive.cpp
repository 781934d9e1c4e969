// Arbitrary datagrams into the user agent's receive path, in this process: libre decodes them and
// our handlers run (INVITE with its offer, NOTIFY, INFO, REFER, BYE, CANCEL). An input is a short
// script, datagrams split at a line "--next--"; "@@TAG@@" stands for the tag of the phone's last
// answer, so later datagrams can reach the dialog an INVITE opened. Every call that rings is
// answered at once, as auto-answer does, and ended after the script, so every input starts with
// a free line. Only calls whose far end is an IP literal are answered: ending one sends a BYE to
// it, and a name there would be looked up with the system's resolver.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "useragent/IVaxSIPEvents.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace {

class Ringing : public qel::IVaxSIPEvents {
  public:
    std::vector<std::string> calls;
    void OnIncomingCall(const std::string& CallId, const std::string&, const std::string&,
                        const std::string&, const std::string&) override {
        calls.push_back(CallId);
    }
    void OnIncomingCallRingingStart(const std::string&) override {}
    void OnIncomingCallRingingStop(const std::string&) override {}
    void OnSuccessToConnect(int, const std::string&, int) override {}
    void OnDisconnectCall(int) override {}
    void OnMediaTimeout(int) override {}
    void OnRecordingStopped(int) override {}
    void OnProvisionalResponse(int, int, const std::string&) override {}
    void OnRequestFailureResponse(int, int, const std::string&) override {}
    void OnGeneralFailureResponse(int, int, const std::string&) override {}
    void OnSuccessToTransfer(int) override {}
    void OnFailToTransfer(int, int, const std::string&) override {}
    void OnTryingToRegister() override {}
    void OnTryingToReRegister() override {}
    void OnSuccessToRegister() override {}
    void OnFailToRegister() override {}
    void OnFailToReRegister() override {}
    void OnFailToUnRegister() override {}
    void OnFailToRegisterEx(int, const std::string&) override {}
    void OnFailToReRegisterEx(int, const std::string&) override {}
    void OnDTMFDigit(int, const std::string&) override {}
    void OnMsgNOTIFY(const std::string&, const std::string&) override {}
};

class Harness {
  public:
    Harness() {
        socket_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = Loopback(0);
        socklen_t len = sizeof local;
        bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &len);
        ownPort_ = ntohs(local.sin_port);
        agent_.SetEventListener(&events_);
        // The proxy is never contacted: nothing registers.
        phonePort_ = FreePort();
        qel::fuzz::Require(agent_.InitializeEx(false, "", phonePort_, "1001", "1001", "pw", "Agent",
                                               "127.0.0.1", "127.0.0.1:9", "", true, 1),
                           "the control starts");
        qel::fuzz::Require(agent_.OpenLine(0, false, "", FreePort() & ~1), "the line opens");
        agent_.DeselectAllVoiceCodec();
        agent_.SelectVoiceCodec(3);
        agent_.SelectVoiceCodec(2);
    }

    void Run(const std::string& script) {
        size_t start = 0;
        int step = 0;
        while (start <= script.size() && step < 8) {
            size_t end = script.find("\n--next--\n", start);
            if (end == std::string::npos) end = script.size();
            Deliver(WithTag(script.substr(start, end - start)), CanAnswer(script));
            start = end + 10;
            ++step;
        }
        agent_.Disconnect(0);
        for (const std::string& call : events_.calls) agent_.RejectCall(call);
        events_.calls.clear();
        QCoreApplication::processEvents();
        qel::fuzz::Require(!agent_.IsLineBusy(0), "the line is free after the script");
    }

  private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return at;
    }

    // A port free for UDP and TCP just now.
    static int FreePort() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at = Loopback(0);
        socklen_t len = sizeof at;
        bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at);
        getsockname(probe, reinterpret_cast<sockaddr*>(&at), &len);
        close(probe);
        return ntohs(at.sin_port);
    }

    static std::string Dialog(int n) {
        return "From: <sip:fuzz@127.0.0.1>;tag=f\r\nTo: <sip:1001@127.0.0.1>\r\nCall-ID: mark-" +
               std::to_string(n) + "\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n";
    }

    // Sends `text` to `port`, then waits for the answer to a marker sent after it; answers to
    // earlier datagrams are read on the way (a dialog's tag is kept).
    bool Exchange(const std::string& text, int port, int timeoutMs) {
        const sockaddr_in to = Loopback(port);
        sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
        const std::string branch = "z9hG4bK-mark-" + std::to_string(++marks_);
        const std::string marker =
            "OPTIONS sip:mark@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP "
            "127.0.0.1:" +
            std::to_string(ownPort_) + ";branch=" + branch + "\r\n" + Dialog(marks_);
        sendto(socket_, marker.data(), marker.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
        for (;;) {
            pollfd wait{socket_, POLLIN, 0};
            if (poll(&wait, 1, timeoutMs) != 1) return false;
            char buffer[65536];
            const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) continue;
            const std::string reply(buffer, static_cast<size_t>(n));
            if (reply.find(branch) != std::string::npos) return true;
            KeepTag(reply);
        }
    }

    void KeepTag(const std::string& reply) {
        const size_t to = reply.find("\r\nTo:");
        if (to == std::string::npos) return;
        const size_t lineEnd = reply.find("\r\n", to + 2);
        const size_t tag = reply.find(";tag=", to);
        if (tag == std::string::npos || tag > lineEnd) return;
        tag_ = reply.substr(tag + 5, lineEnd - tag - 5);
    }

    std::string WithTag(std::string text) const {
        for (size_t at = text.find("@@TAG@@"); at != std::string::npos; at = text.find("@@TAG@@"))
            text.replace(at, 7, tag_);
        return text;
    }

    // Every Contact and Record-Route in the script names its host by an IP literal.
    static bool CanAnswer(const std::string& script) {
        std::string lower(script);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* name : {"\ncontact:", "\nm:", "\nrecord-route:", "\nroute:"}) {
            for (size_t at = lower.find(name); at != std::string::npos;
                 at = lower.find(name, at + 1)) {
                const size_t end = lower.find('\n', at + 1);
                const std::string line =
                    lower.substr(at, end == std::string::npos ? end : end - at);
                const size_t scheme = line.find("sip:");
                if (scheme == std::string::npos) return false;
                size_t host = line.find('@', scheme);
                host = host == std::string::npos ? scheme + 4 : host + 1;
                if (host >= line.size() || !std::isdigit(static_cast<unsigned char>(line[host])))
                    return false;
            }
        }
        return true;
    }

    void Deliver(const std::string& datagram, bool answer) {
        if (!Exchange(datagram, phonePort_, 1000)) return;
        QCoreApplication::processEvents();
        for (const std::string& call : events_.calls) {
            if (answer)
                agent_.AcceptCall(0, call, -1, -1);
            else
                agent_.RejectCall(call);
        }
        events_.calls.clear();
    }

    Ringing events_;
    qel::TVaxSIPUserAgent agent_;
    int socket_ = -1;
    int ownPort_ = 0;
    int phonePort_ = 0;
    int marks_ = 0;
    std::string tag_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_sip_receive";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static Harness* harness = new Harness;
    (void)app;
    if (size > 8000) return 0;  // beyond what one UDP datagram of ours carries
    harness->Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
