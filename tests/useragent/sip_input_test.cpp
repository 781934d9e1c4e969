// What reaches the control from outside: NOTIFY requests handed on byte for byte, and hostile or
// broken SIP that must neither crash it nor stop it working.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <random>

#include "tests/useragent/agent_fixture.h"
#include "tests/useragent/raw_sip_socket.h"

namespace qel::test {
namespace {

// A fixture that writes SIP requests by hand, aimed at the control's own port on loopback, and
// sends them over UDP or TCP so the control's parsing and event raising can be checked against
// exact bytes.
class InputTest : public AgentTest {
  protected:
    // The branch, From tag, Call-ID and CSeq all come from seq, and the branch also holds the
    // transport, so each seq makes a new transaction. Content-Length is counted from the body: for
    // example, "Number=5551234\r\nID=77\r\n" is 16 + 7 = 23 bytes, so it gives "Content-Length:
    // 23".
    std::string Notify(const std::string& transport, const std::string& extraHeaders,
                       const std::string& body, int seq = 1) {
        return "NOTIFY sip:1001@127.0.0.1:" + std::to_string(sipPort_) + " SIP/2.0\r\n" +
               "Via: SIP/2.0/" + transport + " 127.0.0.1:9;branch=z9hG4bK-qel-" +
               std::to_string(seq) + "-" + transport + ";rport\r\n" +
               "Max-Forwards: 70\r\n"
               "From: <sip:server@127.0.0.1>;tag=srv" +
               std::to_string(seq) + "\r\n" +
               "To: <sip:1001@127.0.0.1>\r\n"
               "Call-ID: notify-" +
               std::to_string(seq) + "@127.0.0.1\r\n" + "CSeq: " + std::to_string(seq) +
               " NOTIFY\r\n" + extraHeaders + "Content-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }

    // Any transport other than "UDP" goes over TCP. The reply text comes back for prefix checks.
    std::string Send(const std::string& transport, const std::string& text) {
        return transport == "UDP" ? SendUdp(sipPort_, text) : SendTcp(sipPort_, text);
    }
};

TEST_F(InputTest, EveryNotifyIsHandedOnByteForByteWithItsSourceAndAnsweredOk) {
    StartRegistered();
    // seq runs on across both transports, so UDP uses 1–4 and TCP uses 5–8. Because no branch or
    // Call-ID repeats, no request can be taken as a retransmission and dropped.
    int seq = 0;
    for (const std::string transport : {"UDP", "TCP"}) {
        // The variants are: a full NOTIFY with a header the control does not know, one with no
        // Event and no body, one with an Event and no body, and one with a body but no Event. Each
        // of them must still be handed on.
        const std::string variants[] = {
            Notify(transport,
                   "Event: message-summary\r\nContent-Type: text/plain\r\nX-Command: Dial\r\n",
                   "Number=5551234\r\nID=77\r\n", ++seq),
            Notify(transport, "", "", ++seq),
            Notify(transport, "Event: check-sync\r\n", "", ++seq),
            Notify(transport, "Content-Type: text/plain\r\n", "only a body", ++seq),
        };
        for (const std::string& text : variants) {
            // The label is the 12 bytes from "CSeq", for example "CSeq: 5 NOTI", so a failure
            // shows which variant and transport it came from.
            SCOPED_TRACE(transport + " " + text.substr(text.find("CSeq"), 12));
            const std::string reply = Send(transport, text);
            EXPECT_EQ(reply.rfind("SIP/2.0 200", 0), 0u) << reply;
            ASSERT_TRUE(log_.WaitFor("NOTIFY"));
            // The whole request, start line and headers included, must equal what was sent, not
            // only the body.
            EXPECT_EQ(log_.notifies.back(), text);
            EXPECT_EQ(log_.notifySources.back(), "127.0.0.1");
        }
    }
}

TEST_F(InputTest, BrokenAndHostileSipLeavesTheControlWorking) {
    StartRegistered();
    // The fixed seed makes the noise the same on every run.
    std::mt19937 random(4475);
    std::string noise(1400, '\0');
    // Masking with 0xff allows any byte value, NUL, CR and LF among them.
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    const std::string big(60 * 1024, 'x');
    // The oversized-length entry swaps the 9 characters "Length: 5" for "Length: 9999". The last
    // entry passes an explicit length of 44 so that its NUL bytes are kept; a plain C string would
    // end at the first NUL.
    const std::string torture[] = {
        noise,
        "\r\n\r\n",
        "NOTIFY\r\n\r\n",
        "INVITE sip:1001@127.0.0.1 SIP/2.0\r\nContent-Length: -5\r\n\r\n",
        "INVITE sip:1001@127.0.0.1 SIP/7.0\r\nVia: SIP/7.0/UDP 127.0.0.1:9\r\n\r\n",
        // Content-Length larger than the datagram.
        Notify("UDP", "", "short", 100)
            .replace(Notify("UDP", "", "short", 100).find("Length: 5"), 9, "Length: 9999"),
        "OPTIONS sip:1001@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKx\r\n"
        "CSeq: 99999999999999999999 OPTIONS\r\nCall-ID: x\r\nFrom: <sip:a@b>;tag=1\r\n"
        "To: <sip:c@d>\r\nContent-Length: 0\r\n\r\n",
        "BYE sip:1001@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKbye\r\n"
        "From: <sip:a@b>;tag=1\r\nTo: <sip:1001@127.0.0.1>;tag=nobody\r\nCall-ID: ghost\r\n"
        "CSeq: 1 BYE\r\nContent-Length: 0\r\n\r\n",
        std::string("NOTIFY sip:1001@127.0.0.1 SIP/2.0\r\nVia: \0\0\0\r\n\r\n", 44),
    };
    for (const std::string& text : torture) {
        // Each message goes over both transports. Nothing is checked per message: the checks come
        // after all of them.
        SendUdp(sipPort_, text, 100);
        SendTcp(sipPort_, text, 100);
    }
    // A 60 KB NOTIFY: whole over TCP; over UDP it exceeds the receive buffer and is refused
    // rather than handed on cut short.
    const std::string hugeTcp = Notify("TCP", "Event: big\r\n", big, 201);
    // Over TCP the full 60 KB request is answered 200 and must arrive in the log unchanged.
    EXPECT_EQ(SendTcp(sipPort_, hugeTcp, 3000).rfind("SIP/2.0 200", 0), 0u);
    EXPECT_TRUE(
        WaitUntil([&] { return !log_.notifies.empty() && log_.notifies.back() == hugeTcp; }, 3000));
    // The same size over UDP must be answered 400.
    EXPECT_EQ(SendUdp(sipPort_, Notify("UDP", "Event: big\r\n", big, 202)).rfind("SIP/2.0 400", 0),
              0u);
    // Exactly one entry means that none of the torture NOTIFYs, with their lying or missing
    // lengths, reached the log.
    EXPECT_EQ(log_.notifies.size(), 1u) << "a cut or lying NOTIFY was handed on";

    // Still registering (afresh: a refresh of a live registration raises no event) and still
    // placing calls.
    ASSERT_TRUE(agent_->UnRegisterToProxy());
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("TryingToRegister"));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1));
    EXPECT_TRUE(log_.WaitFor("Connected|0"));
    EXPECT_TRUE(agent_->Disconnect(0));
    // None of the broken INVITEs may have raised an incoming call.
    EXPECT_FALSE(log_.Seen("IncomingCall"));
}

// Valid requests with random bytes changed, inserted or cut: whatever libre still parses reaches
// our handlers (NOTIFY text, INVITE fields and SDP, INFO digits, transfer reports).
TEST_F(InputTest, MutatedRequestsLeaveTheControlWorking) {
    StartRegistered();
    const std::string target = "sip:1001@127.0.0.1:" + std::to_string(sipPort_);
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
        "m=audio 40000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\n"
        "a=rtpmap:101 telephone-event/8000\r\n";
    // The branch "z9hG4bK-m" and the Call-ID "mutated@" are fixed here and made unique in each
    // round.
    auto request = [&](const std::string& method, const std::string& headers,
                       const std::string& body) {
        return method + " " + target + " SIP/2.0\r\n" +
               "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK-m;rport\r\n"
               "Max-Forwards: 70\r\nFrom: \"Caller\" <sip:5551234@127.0.0.1>;tag=m\r\n"
               "To: <sip:1001@127.0.0.1>\r\nCall-ID: mutated@127.0.0.1\r\n"
               "CSeq: 1 " +
               method + "\r\nContact: <sip:5551234@127.0.0.1:9>\r\n" + headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // The seeds reach the transfer report (a sipfrag body), a dial NOTIFY, an INVITE with SDP and
    // telephone-event, and INFO digits.
    const std::string seeds[] = {
        request("NOTIFY", "Event: refer\r\nContent-Type: message/sipfrag\r\n",
                "SIP/2.0 486 Busy Here\r\n"),
        request("NOTIFY", "Event: dial\r\n", "Number=5551234\r\n"),
        request("INVITE", "Content-Type: application/sdp\r\n", sdp),
        request("INFO", "Content-Type: application/dtmf-relay\r\n", "Signal=5\r\n"),
    };
    // QEL_MUTATION_SEED picks another sequence when exploring by hand.
    const char* seedText = std::getenv("QEL_MUTATION_SEED");
    // rejected is the index of the first incoming call not yet turned away, so each call is
    // rejected once.
    size_t rejected = 0;
    std::mt19937 random(seedText != nullptr ? std::strtoul(seedText, nullptr, 10) : 20261213);
    // round % 4 cycles through the seeds, so each seed is mutated in 100 rounds.
    for (int round = 0; round < 400; ++round) {
        // A fresh transaction and dialog each round, so no round is a retransmission.
        std::string text = seeds[round % 4];
        const std::string tag = std::to_string(round);
        // In round 37 this gives "z9hG4bK-m37". It is done before the edits, so the edits may hit
        // the tag as well.
        text.replace(text.find("z9hG4bK-m"), 9, "z9hG4bK-m" + tag);
        // "mutated@" is 8 characters, so round 37 gives "mutated37@".
        text.replace(text.find("mutated@"), 8, "mutated" + tag + "@");
        const int edits = 1 + static_cast<int>(random() % 8);
        // The empty check matters because erasing can empty the text, and random() % 0 would
        // divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text[at] = static_cast<char>(random() & 0xff);
                    break;
                case 1:
                    text.insert(at, 1, static_cast<char>(random() & 0xff));
                    break;
                default:
                    // std::string::erase stops at the end of the string, so a count of up to 16
                    // near the end is allowed.
                    text.erase(at, 1 + random() % 16);
                    break;
            }
        }
        SendUdp(sipPort_, text, 5);
        // Each call that got through is turned away, so the next INVITE finds the line free.
        QCoreApplication::processEvents();
        // Processing events first lets the agent's queued events reach log_ before the new
        // incoming calls are counted.
        while (rejected < log_.incoming.size())
            agent_->RejectCall(log_.incoming[rejected++].callId);
    }
    // A pause lets late answers and events arrive before the last rejections.
    WaitUntil([] { return false; }, 500);
    QCoreApplication::processEvents();
    while (rejected < log_.incoming.size()) agent_->RejectCall(log_.incoming[rejected++].callId);
    agent_->Disconnect(0);

    // Registering afresh (a refresh of a live registration raises no event) still succeeds.
    ASSERT_TRUE(agent_->UnRegisterToProxy());
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    // The returned value is not checked, so the line is cleared whether or not a mutated INVITE
    // left a call on it.
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1)) << agent_->GetVaxObjectError();
    EXPECT_TRUE(log_.WaitFor("Connected|0"));
    EXPECT_TRUE(agent_->Disconnect(0));
}

// A caller written by hand: a From without angle brackets, DTMF digits sent by SIP INFO in both
// body formats once the call is up, and a transfer it refuses.
TEST_F(InputTest, HandWrittenCallerIsNamedSendsInfoDigitsAndRefusesATransfer) {
    StartRegistered();
    // The caller binds a known port, so replies sent to the port in its Via reach this socket.
    const int callerPort = FreeLoopbackPort();
    const int caller = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<uint16_t>(callerPort));
    ASSERT_EQ(bind(caller, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // The same address is then pointed at the control's port and used for every sendto.
    at.sin_port = htons(static_cast<uint16_t>(sipPort_));
    auto send = [&](const std::string& text) {
        sendto(caller, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&at), sizeof at);
    };
    // The next datagram that starts with `start` (earlier ones are skipped), or "".
    auto receive = [&](const std::string& start) {
        std::string found;
        WaitUntil(
            [&] {
                pollfd wait{caller, POLLIN, 0};
                // A zero timeout drains every queued datagram without blocking and stops at the
                // first match. WaitUntil repeats the check for up to 3000 ms.
                while (found.empty() && poll(&wait, 1, 0) == 1) {
                    // A datagram longer than 4096 bytes is cut to that length.
                    char buffer[4096];
                    const ssize_t n = recv(caller, buffer, sizeof buffer, 0);
                    if (n > 0 && std::string(buffer, static_cast<size_t>(n)).rfind(start, 0) == 0)
                        found.assign(buffer, static_cast<size_t>(n));
                }
                return !found.empty();
            },
            3000);
        return found;
    };
    const std::string us = "sip:1001@127.0.0.1:" + std::to_string(sipPort_);
    const std::string via = "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(callerPort);
    // The From is a bare URI without angle brackets. Its tag and the Call-ID tie the ACK and the
    // INFOs to the INVITE's dialog.
    const std::string dialog =
        "From: sip:5551234@127.0.0.1;tag=bare\r\n"
        "Call-ID: bare-from@127.0.0.1\r\nMax-Forwards: 70\r\n";
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
        "m=audio " +
        std::to_string(FreeLoopbackPortPair()) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    send("INVITE " + us + " SIP/2.0\r\n" + via + ";branch=z9hG4bK-bare-1\r\n" + dialog +
         "To: sip:1001@127.0.0.1\r\nCSeq: 1 INVITE\r\n"
         "Contact: <sip:5551234@127.0.0.1:" +
         std::to_string(callerPort) + ">\r\nContent-Type: application/sdp\r\nContent-Length: " +
         std::to_string(sdp.size()) + "\r\n\r\n" + sdp);
    const std::string ringing = receive("SIP/2.0 180");
    ASSERT_FALSE(ringing.empty());
    // The To line comes from the 180 because it carries the control's tag, which the ACK and the
    // INFOs need in order to match the dialog. The +2 skips the CRLF, and the substr stops before
    // the next one.
    const auto toAt = ringing.find("\r\nTo:") + 2;
    const std::string to = ringing.substr(toAt, ringing.find("\r\n", toAt) - toAt);

    ASSERT_TRUE(log_.WaitFor("IncomingCall|5551234"));
    const EventLog::Incoming call = log_.incoming.back();
    // The bare From must come out with angle brackets and an empty display name.
    EXPECT_EQ(call.fromUri, "<sip:5551234@127.0.0.1>");
    EXPECT_EQ(call.displayName, "");
    EXPECT_EQ(call.callId, "bare-from@127.0.0.1");
    ASSERT_TRUE(agent_->AcceptCall(0, call.callId, -1, -1)) << agent_->GetVaxObjectError();
    ASSERT_FALSE(receive("SIP/2.0 200").empty());
    send("ACK " + us + " SIP/2.0\r\n" + via + ";branch=z9hG4bK-bare-2\r\n" + dialog + to +
         "\r\nCSeq: 1 ACK\r\nContent-Length: 0\r\n\r\n");

    const struct {
        const char* type;
        const char* body;
        const char* digit;
    } infos[] = {
        {"application/dtmf-relay", "Signal=7\r\nDuration=160\r\n", "7"},
        {"application/dtmf", "#", "#"},
    };
    // The INFOs take CSeq 3 and 4, after the INVITE's 1, and each gets its own branch.
    int seq = 2;
    for (const auto& info : infos) {
        SCOPED_TRACE(info.type);
        const std::string body = info.body;
        const std::string cseq = std::to_string(++seq);
        send("INFO " + us + " SIP/2.0\r\n" + via + ";branch=z9hG4bK-bare-" + cseq + "\r\n" +
             dialog + to + "\r\nCSeq: " + cseq + " INFO\r\nContent-Type: " + info.type +
             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_FALSE(receive("SIP/2.0 200").empty());
        // One digit comes from the dtmf-relay Signal line, the other from the raw digit body of
        // application/dtmf.
        EXPECT_TRUE(log_.WaitFor(std::string("DTMF|") + info.digit));
    }
    ASSERT_TRUE(agent_->TransferCallEx(0, "1003"));
    // The transfer goes to the caller as a REFER to this socket.
    const std::string refer = receive("REFER ");
    ASSERT_FALSE(refer.empty());
    EXPECT_NE(refer.find("Refer-To: <sip:1003@"), std::string::npos);
    // The refusal copies the REFER's Via, From, To, Call-ID and CSeq lines, so it answers that
    // transaction.
    std::string refusal = "SIP/2.0 403 Forbidden\r\n";
    for (const char* name : {"Via:", "From:", "To:", "Call-ID:", "CSeq:"}) {
        // The +2 skips the CRLF in front of the header name. The copied line ends before its own
        // CRLF, which is added back.
        const auto start = refer.find(std::string("\r\n") + name) + 2;
        refusal += refer.substr(start, refer.find("\r\n", start) - start) + "\r\n";
    }
    send(refusal + "Content-Length: 0\r\n\r\n");
    // The failure event must carry the refusal's code, 403.
    EXPECT_TRUE(log_.WaitFor("FailToTransfer|403"));

    EXPECT_TRUE(agent_->Disconnect(0));
    // Hanging up must send a BYE to the caller.
    EXPECT_FALSE(receive("BYE ").empty());
    close(caller);
}

}  // namespace
}  // namespace qel::test
