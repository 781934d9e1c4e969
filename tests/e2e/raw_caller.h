/*
 * Plays an outside SIP caller by hand over two loopback UDP sockets: one carries signalling and
 * the other only drains the phone's audio. Invite() sends a single INVITE with a PCMU offer to the
 * phone's port. Invite() must be called first, because it sets the port and request URI that
 * Send() and every ACK use. Poll() drains the signalling socket without blocking and passes each
 * datagram to Handle(), which ACKs a final INVITE response (keeping its status) and answers a BYE
 * with 200 OK. FinalStatus() and ByeReceived() report what was seen.
 */
#pragma once
// A caller written by hand: one INVITE sent straight to the phone over UDP on loopback, as an
// outside party (or an attacker) would place it, with the From user part it chooses. Poll()
// answers what the phone sends back within the dialog (the ACK of its final answer, the 200
// to its BYE); call it from a wait that keeps the event loop turning.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/sip_header.h"

namespace qel::test {

class RawCaller {
  public:
    // Both sockets are bound to kernel-chosen loopback ports here; a failed bind leaves that
    // descriptor at -1, and Invite() then refuses to send.
    explicit RawCaller(std::string user) : user_(std::move(user)) {
        sip_ = Bind(&sipPort_);
        rtp_ = Bind(&rtpPort_);  // takes the phone's audio, so none of it bounces
    }
    // -1 marks a socket that never opened, so only descriptors Bind() returned are closed.
    ~RawCaller() {
        if (sip_ >= 0) close(sip_);
        if (rtp_ >= 0) close(rtp_);
    }
    // A copy would close the same two descriptors a second time, so copying is not allowed.
    RawCaller(const RawCaller&) = delete;
    RawCaller& operator=(const RawCaller&) = delete;

    // Returns false without sending if either socket failed to open; true says only that the
    // request was handed to Send(). The SDP offers payload type 0 at the audio socket's port, and
    // Content-Length is sdp.size(), so it stays right whatever the port's digit count.
    bool Invite(int phonePort) {
        if (sip_ < 0 || rtp_ < 0) return false;
        phonePort_ = phonePort;
        requestUri_ = "sip:1001@127.0.0.1:" + std::to_string(phonePort);
        const std::string sdp =
            "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\n"
            "t=0 0\r\nm=audio " +
            std::to_string(rtpPort_) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
        Send("INVITE " + requestUri_ + " SIP/2.0\r\nVia: " + Via("inv") +
             "\r\nMax-Forwards: 70\r\nFrom: " + From() + "\r\nTo: <sip:1001@127.0.0.1>\r\n" +
             "Call-ID: " + kCallId +
             "\r\nCSeq: 1 INVITE\r\nContact: <sip:caller@127.0.0.1:" + std::to_string(sipPort_) +
             ">\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(sdp.size()) +
             "\r\n\r\n" + sdp);
        return true;
    }

    void Poll() {
        char buffer[65536];
        for (;;) {
            // MSG_DONTWAIT makes recv return -1 as soon as nothing is queued, so Poll() never
            // blocks the wait loop that calls it; the 64 KiB buffer is larger than any UDP
            // payload.
            const ssize_t n = recv(sip_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) break;
            Handle(std::string(buffer, static_cast<size_t>(n)));
        }
        // Audio is read and thrown away only so the socket does not fill; nothing looks at it.
        while (recv(rtp_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }

    // Stays 0 until a final response (200 or above) to the INVITE is handled; a later final
    // response overwrites it.
    int FinalStatus() const { return finalStatus_; }
    bool ByeReceived() const { return byeReceived_; }

  private:
    // One fixed Call-ID: each caller object places a single dialog, and the INVITE and both kinds
    // of ACK share it.
    static constexpr const char* kCallId = "raw-caller-1@127.0.0.1";

    // Binds to loopback port 0 so the kernel picks a free port, then reads it back with
    // getsockname into *port in host order. If either step fails, the descriptor is closed, -1 is
    // returned and *port is left untouched.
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

    // ACKing a non-2xx reuses the INVITE's branch "inv" because it is part of the same
    // transaction, while a 2xx ACK gets "ack", a transaction of its own.
    std::string Via(const std::string& branch) const {
        return "SIP/2.0/UDP 127.0.0.1:" + std::to_string(sipPort_) + ";branch=z9hG4bKraw" + branch;
    }
    std::string From() const { return "\"Raw\" <sip:" + user_ + "@127.0.0.1>;tag=rawcaller"; }

    // Always aimed at loopback on phonePort_; sendto's result is not looked at, so a lost datagram
    // goes unreported.
    void Send(const std::string& text) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(phonePort_));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(sip_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }

    // Responses are told apart by the "SIP/2.0 " prefix, and atoi at offset 8 reads the status:
    // "SIP/2.0 486 Busy Here" gives 486. Provisional responses and anything whose CSeq is not "1
    // INVITE" get no answer.
    void Handle(const std::string& msg) {
        if (msg.rfind("SIP/2.0 ", 0) == 0) {
            const int code = std::atoi(msg.c_str() + 8);
            if (code < 200 || SipHeader(msg, "CSeq") != "1 INVITE") return;
            finalStatus_ = code;
            // A 2xx is acknowledged in a transaction of its own, at the phone's Contact.
            std::string target = requestUri_, branch = "inv";
            if (code < 300) {
                const std::string contact = SipHeader(msg, "Contact");
                const size_t open = contact.find('<'), end = contact.find('>');
                if (open != std::string::npos && end != std::string::npos)
                    target = contact.substr(open + 1, end - open - 1);
                branch = "ack";
            }
            // To is copied from the response so the ACK carries the phone's tag; a retransmitted
            // final response comes through here again and is ACKed again.
            Send("ACK " + target + " SIP/2.0\r\nVia: " + Via(branch) +
                 "\r\nMax-Forwards: 70\r\nFrom: " + From() + "\r\nTo: " + SipHeader(msg, "To") +
                 "\r\nCall-ID: " + kCallId + "\r\nCSeq: 1 ACK\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        // Requests other than BYE go unanswered; the 200 echoes the BYE's Via, From, To, Call-ID
        // and CSeq so the phone can match it to its transaction.
        if (msg.rfind("BYE ", 0) != 0) return;
        byeReceived_ = true;
        Send("SIP/2.0 200 OK\r\nVia: " + SipHeader(msg, "Via") +
             "\r\nFrom: " + SipHeader(msg, "From") + "\r\nTo: " + SipHeader(msg, "To") +
             "\r\nCall-ID: " + SipHeader(msg, "Call-ID") + "\r\nCSeq: " + SipHeader(msg, "CSeq") +
             "\r\nContent-Length: 0\r\n\r\n");
    }

    std::string user_;
    int sip_ = -1, rtp_ = -1;
    // phonePort_ stays 0 until Invite() sets it.
    int sipPort_ = 0, rtpPort_ = 0, phonePort_ = 0;
    std::string requestUri_;
    int finalStatus_ = 0;
    bool byeReceived_ = false;
};

}  // namespace qel::test
