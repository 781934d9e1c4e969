// The RFC 4475 torture messages (written from the RFC's descriptions, with loopback literals) and
// thousands of seeded mutations of each request kind, over UDP and TCP, to the running control:
// afterwards it is alive, still registered and still takes a call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>

#include "tests/useragent/agent_fixture.h"
#include "tests/useragent/raw_sip_socket.h"

namespace qel::test {
namespace {

class TortureTest : public AgentTest {
  protected:
    std::string Target() const { return "sip:1001@127.0.0.1:" + std::to_string(sipPort_); }

    // Answers calls that rang, as auto-answer would, then ends them; only calls whose Contact
    // is the loopback literal are answered (ending one sends a BYE there).
    void TakeAndEndCalls(const std::function<bool(const std::string&)>& answerable) {
        QCoreApplication::processEvents();
        while (handled_ < log_.incoming.size()) {
            const std::string callId = log_.incoming[handled_++].callId;
            if (answerable(callId) && agent_->AcceptCall(0, callId, -1, -1))
                agent_->Disconnect(0);
            else
                agent_->RejectCall(callId);
        }
    }

    // Still registered, and a call from the PBX is taken.
    void ExpectStillWorking() {
        // Everything sent has been read once a request sent last is answered.
        const std::string options =
            "OPTIONS " + Target() +
            " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK-drain;rport\r\n"
            "From: <sip:a@127.0.0.1>;tag=d\r\nTo: <sip:1001@127.0.0.1>\r\nCall-ID: drain\r\n"
            "CSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
        ASSERT_FALSE(SendUdp(sipPort_, options, 10000).empty()) << "the control stopped answering";
        WaitUntil([] { return false; }, 200);
        TakeAndEndCalls([](const std::string&) { return false; });
        agent_->Disconnect(0);
        // A refresh of a live registration is quiet; the PBX's call below shows it still holds.
        ASSERT_TRUE(agent_->RegisterToProxy(300));
        const size_t before = log_.incoming.size();
        handled_ = before + 1;
        ASSERT_TRUE(peer_->Dial("sip:1001@" + Proxy()));
        ASSERT_TRUE(WaitUntil([&] { return log_.incoming.size() > before; }, 8000));
        ASSERT_TRUE(agent_->AcceptCall(0, log_.incoming.back().callId, -1, -1))
            << agent_->GetVaxObjectError();
        EXPECT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
        EXPECT_TRUE(agent_->Disconnect(0));
        EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
    }

    size_t handled_ = 0;
};

std::string Sdp() {
    return "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
           "m=audio 40000 RTP/AVP 0\r\n";
}

TEST_F(TortureTest, Rfc4475MessagesLeaveTheControlWorking) {
    StartRegistered();
    const std::string us = Target();
    const std::string sdp = Sdp();
    const std::string cl = "Content-Length: " + std::to_string(sdp.size()) + "\r\n\r\n";
    const std::string via = "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK";
    const std::string dialog =
        "From: <sip:caller@127.0.0.1>;tag=t1\r\nTo: <sip:1001@127.0.0.1>\r\nMax-Forwards: 70\r\n"
        "Contact: <sip:caller@127.0.0.1:9>\r\n";
    const std::string torture[] = {
        // 3.1.1.1 wsinv: line folding, odd spacing and case, escaped characters in a name.
        "INVITE " + us +
            " SIP/2.0\r\nTO :\r\n sip:1001@127.0.0.1 ;   tag    = 1918181833n\r\n"
            "from   : \"J Rosenberg \\\\\\\"\"       <sip:jdrosen@127.0.0.1>\r\n  ;\r\n  tag = "
            "98asjd8\r\n"
            "MaX-fOrWaRdS: 0068\r\nCall-ID: wsinv.ndaksdj@127.0.0.1\r\nContent-Length   : " +
            std::to_string(sdp.size()) + "\r\ncseq: 0009\r\n  INVITE\r\n" + via +
            "wsinv\r\ns :\r\ncontent-Type: application/sdp\r\nl: " + std::to_string(sdp.size()) +
            "\r\nv:  SIP  / 2.0  / UDP  127.0.0.1:9 ;  branch  =  z9hG4bKwsinv2\r\n"
            "m:\"Quoted string \\\"\\\"\" <sip:jdrosen@127.0.0.1:9> ; newparam =\r\n"
            "      newvalue ;\r\n  secondparam ; q = 0.33\r\n\r\n" +
            sdp,
        // 3.1.1.2 intmeth: an unknown method full of token characters.
        "!interesting-Method0123456789_*+`.%indeed'~ "
        "sip:1_unusual.URI~(to-be!sure)&isn't+it$/crazy?,/"
        ";;*:&it+has=1,weird!*pas$wo~d_too.(doesn't-it)@127.0.0.1 SIP/2.0\r\n" +
            via + "intmeth\r\n" + dialog +
            "Call-ID: intmeth.word%ZK-!.*_+'@word`~)(><:\\/\"][?}{\r\n"
            "CSeq: 139122385 !interesting-Method0123456789_*+`.%indeed'~\r\nContent-Length: "
            "0\r\n\r\n",
        // 3.1.1.3 esc01: escaped characters in the Request-URI and headers.
        "INVITE sip:sips%3Auser%40example.com@127.0.0.1;lr SIP/2.0\r\n" + via + "esc01\r\n" +
            dialog +
            "Call-ID: esc01.239409asdfakjkn23onasd0-3234\r\nCSeq: 234234 INVITE\r\n"
            "Content-Type: application/sdp\r\n" +
            cl + sdp,
        // 3.1.1.4 escnull: an escaped NUL in the user part and Contact.
        "REGISTER sip:127.0.0.1 SIP/2.0\r\nTo: sip:null-%00-null@127.0.0.1\r\n"
        "From: sip:null-%00-null@127.0.0.1;tag=839923423\r\nMax-Forwards: 70\r\n"
        "Call-ID: escnull.39203ndfvkjdasfkq3w4otrq0adsfdfnavd\r\nCSeq: 14398234 REGISTER\r\n" +
            via + "escnull\r\nContact: <sip:%00@127.0.0.1:9>\r\nL:0\r\n\r\n",
        // 3.1.1.6 lwsdisp: no space between display name and address.
        "OPTIONS " + us + " SIP/2.0\r\nTo: " + us +
            "\r\nFrom: caller<sip:caller@127.0.0.1>;tag=323\r\n"
            "Max-Forwards: 70\r\nCall-ID: lwsdisp.1234abcd@127.0.0.1\r\nCSeq: 60 OPTIONS\r\n" +
            via + "lwsdisp\r\nl: 0\r\n\r\n",
        // 3.1.1.7 longreq: very long values everywhere.
        "INVITE " + us + " SIP/2.0\r\nTo: \"" + std::string(900, 'I') + "\" <" + us +
            ">;tag=" + std::string(300, '3') + "\r\nFrom: sip:" + std::string(500, 'a') +
            "@127.0.0.1;tag=" + std::string(500, 'b') + "\r\nCall-ID: longreq.one" +
            std::string(500, 'c') + "@127.0.0.1\r\nCSeq: 3882340 INVITE\r\n" + via + "longreq;" +
            std::string(900, 'p') +
            "=x\r\nMax-Forwards: 70\r\nContact: <sip:caller@127.0.0.1:9>\r\n"
            "Content-Type: application/sdp\r\n" +
            cl + sdp,
        // 3.1.1.8 dblreq: two requests in one datagram.
        "REGISTER sip:127.0.0.1 SIP/2.0\r\nTo: sip:j.user@127.0.0.1\r\nFrom: "
        "sip:j.user@127.0.0.1;tag=43251j3j324\r\n"
        "Max-Forwards: 8\r\nI: dblreq.0ha0isndaksdj99sdfafnl3lk233412\r\nContact: "
        "sip:j.user@127.0.0.1:9\r\n"
        "l: 0\r\nCSeq: 8 REGISTER\r\n" +
            via +
            "dblreq\r\n\r\n"
            "INVITE " +
            us + " SIP/2.0\r\n" + via + "dblreq2\r\n" + dialog +
            "Call-ID: dblreq.2@127.0.0.1\r\nCSeq: 8 INVITE\r\nContent-Type: application/sdp\r\n" +
            cl + sdp,
        // 3.1.1.11 mpart01: a multipart body holding the offer.
        "INVITE " + us + " SIP/2.0\r\n" + via + "mpart01\r\n" + dialog +
            "Call-ID: mpart01@127.0.0.1\r\nCSeq: 1 INVITE\r\nContent-Type: "
            "multipart/mixed;boundary=7a9cbec02ceef655\r\n"
            "MIME-Version: 1.0\r\nContent-Length: " +
            std::to_string(sdp.size() + 112) +
            "\r\n\r\n"
            "--7a9cbec02ceef655\r\nContent-Type: application/sdp\r\n\r\n" +
            sdp +
            "\r\n--7a9cbec02ceef655\r\nContent-Type: "
            "text/plain\r\n\r\nx\r\n--7a9cbec02ceef655--\r\n",
        // 3.1.2.1 badinv01: unterminated quote and a missing CRLF after headers.
        "INVITE " + us + " SIP/2.0\r\nTo: \"Mr. J. User <sip:j.user@127.0.0.1>\r\n" + via +
            "badinv01\r\nCall-ID: badinv01@127.0.0.1\r\nCSeq: 8 INVITE\r\nContent-Length: 0",
        // 3.1.2.2 clerr: Content-Length larger than the message.
        "INVITE " + us + " SIP/2.0\r\n" + via + "clerr\r\n" + dialog +
            "Call-ID: clerr@127.0.0.1\r\nCSeq: 1 INVITE\r\nContent-Type: application/sdp\r\n"
            "Content-Length: 9999\r\n\r\n" +
            sdp,
        // 3.1.2.3 scalar02: negative Content-Length.
        "INVITE " + us + " SIP/2.0\r\n" + via + "scalar02\r\n" + dialog +
            "Call-ID: scalar02@127.0.0.1\r\nCSeq: 1 INVITE\r\nContent-Length: -999\r\n\r\n",
        // 3.1.2.4 scalarlg: values beyond every integer type.
        "REGISTER sip:127.0.0.1 SIP/2.0\r\n" + via +
            "scalarlg\r\nTo: sip:user@127.0.0.1\r\n"
            "From: sip:user@127.0.0.1;tag=1\r\nMax-Forwards: 300\r\nCall-ID: scalarlg@127.0.0.1\r\n"
            "CSeq: 36893488147419103232 REGISTER\r\nContact: "
            "<sip:user@127.0.0.1:9>;expires=280297596632815\r\n"
            "Expires: 1293876298376912836712\r\nContent-Length: 0\r\n\r\n",
        // 3.1.2.6 ltgtruri / lwsruri: a Request-URI in angle brackets or with spaces.
        "INVITE <" + us + "> SIP/2.0\r\n" + via + "ltgt\r\n" + dialog +
            "Call-ID: ltgtruri@127.0.0.1\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n",
        "INVITE sip:user@127.0.0.1; lr SIP/2.0\r\n" + via + "lwsruri\r\n" + dialog +
            "Call-ID: lwsruri@127.0.0.1\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n",
        // 3.1.2.14 badvers / 3.1.2.15 mismatch: wrong version, CSeq method unlike the request.
        "OPTIONS " + us + " SIP/7.0\r\n" + via + "badvers\r\n" + dialog +
            "Call-ID: badvers@127.0.0.1\r\nCSeq: 1 OPTIONS\r\nl: 0\r\n\r\n",
        "OPTIONS " + us + " SIP/2.0\r\n" + via + "mismatch01\r\n" + dialog +
            "Call-ID: mismatch01@127.0.0.1\r\nCSeq: 1 INVITE\r\nl: 0\r\n\r\n",
        // 3.1.2.17 bigcode: a response with a code beyond 699.
        "SIP/2.0 4294967301 better not break the receiver\r\n" + via + "bigcode\r\n" + dialog +
            "Call-ID: bigcode@127.0.0.1\r\nCSeq: 1 INVITE\r\nl: 0\r\n\r\n",
        // 3.1.2.19 insuf: no To, From, Call-ID or CSeq.
        "INVITE " + us + " SIP/2.0\r\n" + via +
            "insuf\r\nMax-Forwards: 70\r\n"
            "Content-Type: application/sdp\r\n" +
            cl + sdp,
        // 3.3.1 sdp01: a body type the phone cannot take; 3.3.15 inv2543: RFC 2543 style.
        "INVITE " + us + " SIP/2.0\r\n" + via + "sdp01\r\n" + dialog +
            "Call-ID: sdp01@127.0.0.1\r\nCSeq: 1 INVITE\r\nContent-Type: "
            "application/unknownformat\r\n"
            "Content-Length: 4\r\n\r\nabcd",
        "INVITE " + us +
            " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9\r\nFrom: <sip:caller@127.0.0.1>\r\n"
            "To: <" +
            us +
            ">\r\nCall-ID: inv2543@127.0.0.1\r\nCSeq: 1 INVITE\r\n"
            "Content-Type: application/sdp\r\n" +
            cl + sdp,
        // 3.1.2.5 quotbal / 3.1.2.11 mcl01: unbalanced quotes, several Content-Lengths.
        "INVITE " + us + " SIP/2.0\r\n" + via + "mcl01\r\n" + dialog +
            "Call-ID: mcl01@127.0.0.1\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n"
            "Content-Length: 2\r\nl: 81\r\nContent-Type: application/sdp\r\n\r\n" +
            sdp,
        // 3.1.2.13 zeromf-like: Max-Forwards 0 and a CANCEL and BYE for nothing.
        "CANCEL " + us + " SIP/2.0\r\n" + via + "nothing\r\n" + dialog +
            "Call-ID: nothing@127.0.0.1\r\nCSeq: 1 CANCEL\r\nl: 0\r\n\r\n",
        "BYE " + us + " SIP/2.0\r\n" + via + "nothing2\r\n" + dialog +
            "Call-ID: nothing2@127.0.0.1\r\nCSeq: 1 BYE\r\nl: 0\r\n\r\n",
    };
    for (const std::string& text : torture) {
        SendUdp(sipPort_, text, 50);
        TakeAndEndCalls([](const std::string&) { return false; });
        std::string overTcp = text;
        for (size_t at = overTcp.find("SIP/2.0/UDP"); at != std::string::npos;
             at = overTcp.find("SIP/2.0/UDP", at))
            overTcp.replace(at, 11, "SIP/2.0/TCP");
        SendTcp(sipPort_, overTcp, 50);
        TakeAndEndCalls([](const std::string&) { return false; });
    }
    WaitUntil([] { return false; }, 300);
    TakeAndEndCalls([](const std::string&) { return false; });
    ExpectStillWorking();
}

// Valid requests of each kind with bytes changed, inserted or cut. Calls that ring are answered
// when their Contact survived intact, as auto-answer would; the others are refused.
TEST_F(TortureTest, ThousandsOfMutationsOfEachRequestKindLeaveTheControlWorking) {
    StartRegistered();
    const std::string target = Target();
    const std::string contact = "Contact: <sip:5550100@127.0.0.1:9>\r\n";
    auto request = [&](const std::string& method, const std::string& headers,
                       const std::string& body) {
        return method + " " + target + " SIP/2.0\r\n" +
               "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK-m;rport\r\n"
               "Max-Forwards: 70\r\nFrom: \"Caller\" <sip:5550100@127.0.0.1>;tag=m\r\n"
               "To: <sip:1001@127.0.0.1>\r\nCall-ID: mutated@127.0.0.1\r\nCSeq: 1 " +
               method + "\r\n" + contact + headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string sdp = Sdp() + "a=rtpmap:0 PCMU/8000\r\n";
    const std::string seeds[] = {
        request("INVITE", "Content-Type: application/sdp\r\n", sdp),
        request("INVITE", "Content-Type: application/sdp\r\n",
                "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                "m=audio 40000 RTP/AVP 8 101\r\na=rtpmap:101 telephone-event/8000\r\n"),
        request("NOTIFY", "Event: refer\r\nContent-Type: message/sipfrag\r\n",
                "SIP/2.0 486 Busy Here\r\n"),
        request("NOTIFY", "Event: dial\r\n", "Number=5551234\r\n"),
        request("INFO", "Content-Type: application/dtmf-relay\r\n", "Signal=5\r\n"),
        request("REFER", "Refer-To: <sip:1003@127.0.0.1>\r\n", ""),
        request("BYE", "", ""),
        request("CANCEL", "", ""),
        request("OPTIONS", "", ""),
    };
    std::map<std::string, bool> answerable;  // Call-ID → its Contact survived
    const char* seedText = std::getenv("QEL_MUTATION_SEED");
    std::mt19937 random(seedText != nullptr ? std::strtoul(seedText, nullptr, 10) : 4475);
    const int kRoundsPerKind = 2000;
    const int kinds = static_cast<int>(std::size(seeds));
    for (int round = 0; round < kRoundsPerKind * kinds; ++round) {
        std::string text = seeds[round % kinds];
        const std::string tag = std::to_string(round);
        text.replace(text.find("z9hG4bK-m"), 9, "z9hG4bK-m" + tag);
        text.replace(text.find("mutated@"), 8, "mutated" + tag + "@");
        const int edits = 1 + static_cast<int>(random() % 8);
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
                    text.erase(at, 1 + random() % 16);
                    break;
            }
        }
        const bool intact = text.find(contact) != std::string::npos &&
                            text.find("Contact", text.find(contact) + 1) == std::string::npos;
        answerable["mutated" + tag + "@127.0.0.1"] = intact;
        // One in ten goes over TCP, each on a connection of its own.
        if (round % 10 == 9)
            SendTcp(sipPort_, text, 0);
        else
            SendUdp(sipPort_, text, 0);
        if (round % 20 == 0) WaitUntil([] { return false; }, 5);
        TakeAndEndCalls([&](const std::string& id) { return answerable[id]; });
    }
    WaitUntil([] { return false; }, 500);
    TakeAndEndCalls([&](const std::string& id) { return answerable[id]; });
    ExpectStillWorking();
}

}  // namespace
}  // namespace qel::test
