// Floods: ten thousand NOTIFYs outside any dialog, two hundred INVITEs in one second, and hostile
// caller data. The control stays responsive (a call still connects), and once the flood's
// transactions have ended it holds no more memory or descriptors than before.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QElapsedTimer>

#include "tests/support/process_figures.h"
#include "tests/support/scripted_caller.h"
#include "tests/useragent/agent_fixture.h"
#include "tests/useragent/raw_sip_socket.h"

namespace qel::test {
namespace {

class FloodTest : public AgentTest {
  protected:
    std::string Request(const std::string& method, const std::string& callId,
                        const std::string& from, const std::string& headers,
                        const std::string& body) const {
        return method + " sip:1001@127.0.0.1:" + std::to_string(sipPort_) + " SIP/2.0\r\n" +
               "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK-" + callId + "\r\n" +
               "Max-Forwards: 70\r\nFrom: " + from + ";tag=fl\r\nTo: <sip:1001@127.0.0.1>\r\n" +
               "Call-ID: " + callId + "\r\nCSeq: 1 " + method + "\r\n" + headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    void ExpectCallConnects() {
        ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1)) << agent_->GetVaxObjectError();
        EXPECT_TRUE(log_.WaitFor("Connected|0", 10000));
        EXPECT_TRUE(agent_->Disconnect(0));
    }
};

TEST_F(FloodTest, TenThousandNotifiesAndTwoHundredInvitesInASecond) {
    StartRegistered();
    ExpectCallConnects();  // the first call's one-off allocations are not counted
    const int descriptors = OpenDescriptors();
    const long residentKb = ResidentKb();

    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = detail::Loopback(sipPort_);
    auto send = [&](const std::string& text) {
        sendto(sender, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    };
    for (int i = 0; i < 10000; ++i) {
        send(Request("NOTIFY", "flood-" + std::to_string(i) + "@127.0.0.1",
                     "<sip:server@127.0.0.1>", "Event: message-summary\r\n", "Number=1\r\n"));
        // Paced like a busy server, not faster than the loop can read.
        if (i % 50 == 49) WaitUntil([] { return false; }, 5);
    }
    WaitUntil([&] { return log_.notifies.size() >= 9000; }, 10000);
    EXPECT_GE(log_.notifies.size(), 9000u) << "most NOTIFYs were handed on";
    QElapsedTimer sinceFlood;
    sinceFlood.start();

    QElapsedTimer second;
    second.start();
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
        "m=audio 40000 RTP/AVP 0\r\n";
    for (int i = 0; i < 200; ++i) {
        send(Request(
            "INVITE", "burst-" + std::to_string(i) + "@127.0.0.1", "<sip:5550100@127.0.0.1>",
            "Contact: <sip:5550100@127.0.0.1:9>\r\nContent-Type: application/sdp\r\n", sdp));
        WaitUntil([] { return false; }, 4);
    }
    EXPECT_LT(second.elapsed(), 3000);
    // One rang; the rest found the line taken. Turn the one away and the line is free again.
    ASSERT_TRUE(WaitUntil([&] { return !log_.incoming.empty(); }, 5000));
    WaitUntil([] { return false; }, 500);
    EXPECT_EQ(log_.incoming.size(), 1u);
    EXPECT_TRUE(agent_->RejectCall(log_.incoming.front().callId));
    close(sender);

    ExpectCallConnects();
    RecordProperty("resident_peak_growth_kb", static_cast<int>(ResidentKb() - residentKb));

    // The flood's transactions end 64 × T1 (32 s) after their answers; then everything they held
    // is free. The log's own copies go first, and the allocator's free pages are handed back, so
    // what remains is what the control still holds.
    log_.notifies = {};
    log_.notifySources = {};
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors() <= descriptors; }, 40000))
        << OpenDescriptors() << " against " << descriptors;
    WaitUntil([&] { return sinceFlood.elapsed() > 34000; }, 40000);
    malloc_trim(0);
    const long heldKb = ResidentKb() - residentKb;
    RecordProperty("resident_held_kb", static_cast<int>(heldKb));
    EXPECT_LT(heldKb, 8 * 1024) << "the flood left " << heldKb << " KB behind";
}

TEST_F(FloodTest, HostileCallerDataIsCarriedAsPlainBytesAndCrashesNothing) {
    StartRegistered();
    const std::string big(10 * 1024, 'N');
    const struct {
        const char* name;
        std::string from;
        std::string display;  // what the event must carry
    } callers[] = {
        {"quotes", "\"A \\\"quoted\\\" name\" <sip:5550101@127.0.0.1>", "A \\\"quoted\\\" name"},
        {"markup", "\"<b>bold</b><img src=x onerror=alert(1)>\" <sip:5550102@127.0.0.1>",
         "<b>bold</b><img src=x onerror=alert(1)>"},
        {"10 KB name", "\"" + big + "\" <sip:5550103@127.0.0.1>", big},
        {"invalid UTF-8", "\"\xff\xfe\xc3\x28 caller\" <sip:5550104@127.0.0.1>",
         "\xff\xfe\xc3\x28 caller"},
        {"path steps", "\"../../etc/passwd\" <sip:..%2F..%2Fetc@127.0.0.1>", "../../etc/passwd"},
        {"shell", "\"$(rm -rf ~); `id` | tee /tmp/x & ;\" <sip:5550105@127.0.0.1>",
         "$(rm -rf ~); `id` | tee /tmp/x & ;"},
        // A name folded over two lines: the fold is one blank, never a line break.
        {"folded name", "\"first\r\n  second\" <sip:5550106@127.0.0.1>", "first second"},
    };
    int round = 0;
    for (const auto& caller : callers) {
        SCOPED_TRACE(caller.name);
        const std::string callId = "hostile-" + std::to_string(++round) + "@127.0.0.1";
        const size_t before = log_.incoming.size();
        // Over TCP: the 10 KB name does not fit the control's datagram buffer.
        std::string text = Request("INVITE", callId, caller.from,
                                   "Contact: \"<i>$(id)</i>\" <sip:x@127.0.0.1:9>\r\n", "");
        text.replace(text.find("SIP/2.0/UDP"), 11, "SIP/2.0/TCP");
        SendTcp(sipPort_, text, 200);
        ASSERT_TRUE(WaitUntil([&] { return log_.incoming.size() > before; }, 5000));
        const EventLog::Incoming& incoming = log_.incoming.back();
        EXPECT_EQ(incoming.displayName, caller.display);
        for (const std::string* field :
             {&incoming.displayName, &incoming.fromUri, &incoming.toUri, &incoming.userName})
            EXPECT_EQ(field->find_first_of("\r\n"), std::string::npos) << *field;
        agent_->RejectCall(incoming.callId);
        EXPECT_FALSE(agent_->IsLineBusy(0));
    }
    ExpectCallConnects();
}

}  // namespace
}  // namespace qel::test
