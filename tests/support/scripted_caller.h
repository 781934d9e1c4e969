#pragma once
// A caller written by hand on loopback sockets, as an outside party (or an attacker) would place
// a call, whose every step a test picks: the From user part, the INVITE's session description and
// extra headers, whether it acknowledges the answer, and whether it sends audio. It records what
// the phone sends back (final status, BYE, RTP packets). Poll() reads and answers; call it from a
// wait that keeps the event loop turning.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/sip_header.h"

namespace qel::test {

class ScriptedCaller {
  public:
    explicit ScriptedCaller(std::string callId, std::string user = "5550100")
        : callId_(std::move(callId)), user_(std::move(user)) {
        sip_ = Bind(&sipPort_);
        rtp_ = Bind(&rtpPort_);
    }
    ~ScriptedCaller() {
        if (sip_ >= 0) close(sip_);
        if (rtp_ >= 0) close(rtp_);
    }
    ScriptedCaller(const ScriptedCaller&) = delete;
    ScriptedCaller& operator=(const ScriptedCaller&) = delete;

    bool acknowledge = true;  // send the ACK of a 2xx

    int RtpPort() const { return rtpPort_; }
    const std::string& CallId() const { return callId_; }

    // An offer for this caller's RTP port (or `port`) with the given m= formats and attribute
    // lines.
    std::string Offer(const std::string& formats, const std::string& attributes, int port = 0) {
        return "v=0\r\no=- 1 " + std::to_string(++sdpVersion_) +
               " IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio " +
               std::to_string(port != 0 ? port : rtpPort_) + " RTP/AVP " + formats + "\r\n" +
               attributes;
    }

    // PCMU, the offer every phone takes.
    std::string PlainOffer() { return Offer("0", "a=rtpmap:0 PCMU/8000\r\n"); }

    // False when the caller's sockets could not be opened.
    bool Invite(int phonePort, const std::string& sdp, const std::string& extraHeaders = "") {
        if (sip_ < 0 || rtp_ < 0) return false;
        phonePort_ = phonePort;
        requestUri_ = "sip:1001@127.0.0.1:" + std::to_string(phonePort);
        Send("INVITE " + requestUri_ + " SIP/2.0\r\nVia: " + Via("inv") +
             "\r\nMax-Forwards: 70\r\nFrom: " + From() + "\r\nTo: <sip:1001@127.0.0.1>\r\n" +
             "Call-ID: " + callId_ +
             "\r\nCSeq: 1 INVITE\r\nContact: <sip:caller@127.0.0.1:" + std::to_string(sipPort_) +
             ">\r\n" + extraHeaders + (sdp.empty() ? "" : "Content-Type: application/sdp\r\n") +
             "Content-Length: " + std::to_string(sdp.size()) + "\r\n\r\n" + sdp);
        return true;
    }

    // A re-INVITE in the answered call; Poll() acknowledges its 200.
    void ReInvite(const std::string& sdp) {
        const std::string cseq = std::to_string(++cseq_);
        Send("INVITE " + target_ + " SIP/2.0\r\nVia: " + Via("re" + cseq) +
             "\r\nMax-Forwards: 70\r\nFrom: " + From() + "\r\nTo: " + to_ +
             "\r\nCall-ID: " + callId_ + "\r\nCSeq: " + cseq +
             " INVITE\r\nContact: <sip:caller@127.0.0.1:" + std::to_string(sipPort_) +
             ">\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
             "\r\n\r\n" + sdp);
    }

    void Poll() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(sip_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) break;
            Handle(std::string(buffer, static_cast<size_t>(n)));
        }
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t got;
        while ((got = recvfrom(rtp_, buffer, sizeof buffer, MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &len)) > 0) {
            ++rtpReceived_;
            phoneRtp_ = from;
            if (got >= 12) rtpPayloadType_ = buffer[1] & 0x7f;
        }
    }

    // One 20 ms PCMU packet of silence to where the phone's audio comes from.
    void SendRtp() {
        if (phoneRtp_.sin_port == 0) return;
        unsigned char packet[12 + 160] = {0x80, 0x00};
        packet[2] = static_cast<unsigned char>(seq_ >> 8);
        packet[3] = static_cast<unsigned char>(seq_ & 0xff);
        const uint32_t stamp = seq_ * 160u;
        for (int i = 0; i < 4; ++i)
            packet[4 + i] = static_cast<unsigned char>(stamp >> (24 - 8 * i));
        packet[11] = 0x2a;
        for (size_t i = 12; i < sizeof packet; ++i) packet[i] = 0xff;
        ++seq_;
        sendto(rtp_, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&phoneRtp_),
               sizeof phoneRtp_);
    }

    int FinalStatus() const { return finalStatus_; }
    const std::string& FinalResponse() const { return finalResponse_; }
    bool ByeReceived() const { return byeReceived_; }
    int RtpReceived() const { return rtpReceived_; }
    // The payload type of the last RTP packet from the phone; -1 before the first.
    int RtpPayloadType() const { return rtpPayloadType_; }

  private:
    static int Bind(int* port) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return -1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof local;
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
            close(fd);
            return -1;
        }
        *port = ntohs(local.sin_port);
        return fd;
    }

    std::string Via(const std::string& branch) const {
        return "SIP/2.0/UDP 127.0.0.1:" + std::to_string(sipPort_) + ";branch=z9hG4bK" + branch +
               callId_.substr(0, callId_.find('@'));
    }
    std::string From() const { return "\"Scripted\" <sip:" + user_ + "@127.0.0.1>;tag=scripted"; }

    void Send(const std::string& text) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(phonePort_));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(sip_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }

    void Handle(const std::string& msg) {
        if (msg.rfind("SIP/2.0 ", 0) == 0) {
            const int code = std::atoi(msg.c_str() + 8);
            const std::string cseq = SipHeader(msg, "CSeq");
            const std::string number = cseq.substr(0, cseq.find(' '));
            if (code < 200 || cseq != number + " INVITE") return;
            if (number == "1") {
                finalStatus_ = code;
                finalResponse_ = msg;
                if (code < 300 && !acknowledge) return;
            }
            // A 2xx is acknowledged in a transaction of its own, at the phone's Contact.
            std::string target = requestUri_, branch = "inv";
            if (code < 300) {
                const std::string contact = SipHeader(msg, "Contact");
                const size_t open = contact.find('<'), end = contact.find('>');
                if (open != std::string::npos && end != std::string::npos)
                    target = contact.substr(open + 1, end - open - 1);
                branch = "ack" + number;
                target_ = target;
                to_ = SipHeader(msg, "To");
            }
            Send("ACK " + target + " SIP/2.0\r\nVia: " + Via(branch) +
                 "\r\nMax-Forwards: 70\r\nFrom: " + From() + "\r\nTo: " + SipHeader(msg, "To") +
                 "\r\nCall-ID: " + callId_ + "\r\nCSeq: " + number +
                 " ACK\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        if (msg.rfind("BYE ", 0) != 0) return;
        byeReceived_ = true;
        Send("SIP/2.0 200 OK\r\nVia: " + SipHeader(msg, "Via") +
             "\r\nFrom: " + SipHeader(msg, "From") + "\r\nTo: " + SipHeader(msg, "To") +
             "\r\nCall-ID: " + SipHeader(msg, "Call-ID") + "\r\nCSeq: " + SipHeader(msg, "CSeq") +
             "\r\nContent-Length: 0\r\n\r\n");
    }

    std::string callId_;
    std::string user_;
    int sip_ = -1, rtp_ = -1;
    int sipPort_ = 0, rtpPort_ = 0, phonePort_ = 0;
    std::string requestUri_;
    std::string target_, to_;  // the answered call's remote target and To header
    int cseq_ = 1;
    int sdpVersion_ = 0;
    int finalStatus_ = 0;
    std::string finalResponse_;
    bool byeReceived_ = false;
    int rtpReceived_ = 0;
    int rtpPayloadType_ = -1;
    sockaddr_in phoneRtp_{};
    uint16_t seq_ = 1;
};

}  // namespace qel::test
