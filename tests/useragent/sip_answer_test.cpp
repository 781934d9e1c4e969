// Taking a call is all or nothing, and no caller holds the line for good: offers in every legal
// form are answered with audio, unusable ones refused at once, and calls whose caller vanishes
// (no ACK, no CANCEL, no more packets) end by themselves.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>
#include <vector>

#include "tests/support/scripted_caller.h"
#include "tests/useragent/agent_fixture.h"

namespace qel::test {
namespace {

// Helpers that wait on the agent while servicing a scripted caller, plus a check that the line
// takes a normal call again.
class AnswerTest : public AgentTest {
  protected:
    // The caller's INVITE rings here (its IncomingCall event arrived).
    bool Rings(ScriptedCaller& caller, const std::string& sdp, const std::string& headers = "") {
        // The count before the INVITE keeps an earlier call's event from satisfying this wait.
        const size_t before = log_.incoming.size();
        caller.Invite(sipPort_, sdp, headers);
        // The caller is polled on every check, so its socket keeps being serviced while waiting.
        return WaitUntil(
            [&] {
                caller.Poll();
                return log_.incoming.size() > before;
            },
            5000);
    }

    // A general wait that polls the caller on each check until done() holds or the timeout passes.
    bool Until(ScriptedCaller& caller, const std::function<bool()>& done, int timeoutMs) {
        return WaitUntil(
            [&] {
                caller.Poll();
                return done();
            },
            timeoutMs);
    }

    // The line is free: a plain call rings, is answered and carries audio.
    void ExpectLineFree(const std::string& tag) {
        // The tag makes the call id unique per use, so it cannot be mistaken for an earlier call.
        ScriptedCaller next("next-" + tag + "@127.0.0.1");
        ASSERT_TRUE(Rings(next, next.Offer("0", "a=rtpmap:0 PCMU/8000\r\n")));
        ASSERT_TRUE(agent_->AcceptCall(0, next.CallId(), -1, -1)) << agent_->GetVaxObjectError();
        // More than five packets count as the call carrying audio.
        EXPECT_TRUE(Until(
            next, [&] { return next.RtpReceived() > 5; }, 5000));
        EXPECT_TRUE(agent_->Disconnect(0));
        EXPECT_TRUE(Until(
            next, [&] { return next.ByeReceived(); }, 5000));
    }
};

// Static payload types need no rtpmap. The answer must name the agreed formats, carry audio and
// end with a BYE.
TEST_F(AnswerTest, StaticPayloadTypesAreAnsweredWithAudioWithOrWithoutRtpmap) {
    StartRegistered();
    const struct {
        const char* formats;
        const char* attributes;
        const char* answered;  // the m= line our answer carries
    } offers[] = {
        {"0", "", "RTP/AVP 0"},
        {"8", "", "RTP/AVP 8"},
        {"18 0", "", "RTP/AVP 0"},                         // G.729 not selected: PCMU
        {"0 13", "a=rtpmap:13 CN/8000\r\n", "RTP/AVP 0"},  // comfort noise is no voice
        {"0 101", "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\n", "RTP/AVP 0 101"},
    };
    int round = 0;
    for (const auto& offer : offers) {
        SCOPED_TRACE(std::string("m=audio RTP/AVP ") + offer.formats + " " + offer.attributes);
        ScriptedCaller caller("static-" + std::to_string(++round) + "@127.0.0.1");
        ASSERT_TRUE(Rings(caller, caller.Offer(offer.formats, offer.attributes)));
        ASSERT_TRUE(agent_->AcceptCall(0, caller.CallId(), -1, -1)) << agent_->GetVaxObjectError();
        ASSERT_TRUE(Until(
            caller, [&] { return caller.FinalStatus() == 200; }, 5000));
        EXPECT_NE(caller.FinalResponse().find(offer.answered), std::string::npos)
            << caller.FinalResponse();
        EXPECT_TRUE(Until(
            caller, [&] { return caller.RtpReceived() > 5; }, 5000));
        EXPECT_TRUE(agent_->Disconnect(0));
        EXPECT_TRUE(Until(
            caller, [&] { return caller.ByeReceived(); }, 5000));
    }
}

// The answer lists the shared codecs in our order, not the caller's. Example: configured GSM,
// PCMA, PCMU against the offer "0 8 3 101" gives "3 8 0 101", and RTP goes out as 3. Configured
// PCMA, GSM against "0 3 8" gives "8 3", with PCMU dropped as not selected.
TEST_F(AnswerTest, AnswerAndAudioFollowOurCodecOrderAmongTheCallersCodecs) {
    StartRegistered();
    const char* kTe = "a=rtpmap:101 telephone-event/8000\r\n";
    const struct {
        std::vector<int> configured;  // codec numbers: 0 GSM, 2 PCMA, 3 PCMU
        const char* formats;          // the caller's m= formats, its preference first
        const char* answered;         // the m= line our answer carries
        int sent;                     // the payload type of our RTP
    } cases[] = {
        {{2, 3}, "0 8", "RTP/AVP 8 0", 8},
        {{3, 2}, "8 0", "RTP/AVP 0 8", 0},
        {{0, 2, 3}, "0 8 3 101", "RTP/AVP 3 8 0 101", 3},
        {{2, 0}, "0 3 8", "RTP/AVP 8 3", 8},
        {{2, 3}, "0 101", "RTP/AVP 0 101", 0},  // only one shared: the caller's
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("offer m=audio RTP/AVP ") + c.formats);
        // The selection is reset every round so one case's codecs do not carry into the next.
        agent_->DeselectAllVoiceCodec();
        for (int codec : c.configured) ASSERT_TRUE(agent_->SelectVoiceCodec(codec)) << codec;
        ScriptedCaller caller("order-" + std::to_string(++round) + "@127.0.0.1");
        ASSERT_TRUE(Rings(caller, caller.Offer(c.formats, kTe)));
        ASSERT_TRUE(agent_->AcceptCall(0, caller.CallId(), -1, -1)) << agent_->GetVaxObjectError();
        ASSERT_TRUE(Until(
            caller, [&] { return caller.FinalStatus() == 200; }, 5000));
        // Appending "\r\n" forces a whole-line match, so an answer with extra formats fails.
        EXPECT_NE(caller.FinalResponse().find(std::string(c.answered) + "\r\n"), std::string::npos)
            << caller.FinalResponse();
        EXPECT_TRUE(Until(
            caller, [&] { return caller.RtpReceived() > 5; }, 5000));
        EXPECT_EQ(caller.RtpPayloadType(), c.sent);
        EXPECT_TRUE(agent_->Disconnect(0));
        EXPECT_TRUE(Until(
            caller, [&] { return caller.ByeReceived(); }, 5000));
    }
}

// Every unusable offer must be refused at once: AcceptCall fails, the caller gets 488, ringing
// stops, the line is free and no RTP flows.
TEST_F(AnswerTest, UnusableOfferIsRefusedWith488AndTheLineIsFreeAtOnce) {
    StartRegistered();
    ScriptedCaller probe("probe@127.0.0.1");
    // An SDP without any media line, used as is and as the base of the broken media line case.
    const std::string head =
        "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n";
    const struct {
        const char* name;
        std::string sdp;
    } offers[] = {
        {"G.722 only", probe.Offer("9", "a=rtpmap:9 G722/8000\r\n")},
        {"telephone-event only", probe.Offer("101", "a=rtpmap:101 telephone-event/8000\r\n")},
        {"an unknown dynamic codec", probe.Offer("97", "a=rtpmap:97 opus/48000/2\r\n")},
        {"a dynamic type without rtpmap", probe.Offer("96", "")},
        {"no media line", head},
        {"an rtpmap without its clock rate", probe.Offer("0", "a=rtpmap:0 PCMU\r\n")},
        {"an empty rtpmap", probe.Offer("96 8", "a=rtpmap:96\r\n")},
        {"a broken media line", head + "m=audio none RTP/AVP\r\n"},
    };
    int round = 0;
    for (const auto& offer : offers) {
        SCOPED_TRACE(offer.name);
        ScriptedCaller caller("refused-" + std::to_string(++round) + "@127.0.0.1");
        ASSERT_TRUE(Rings(caller, offer.sdp));
        EXPECT_FALSE(agent_->AcceptCall(0, caller.CallId(), -1, -1));
        const int error = agent_->GetVaxObjectError();
        // Either error is accepted: an unsupported codec or an SDP that could not be handled.
        EXPECT_TRUE(error == vax::kCodecNotSupported || error == vax::kSdpFailed) << error;
        EXPECT_TRUE(Until(
            caller, [&] { return caller.FinalStatus() == 488; }, 5000))
            << caller.FinalStatus();
        EXPECT_TRUE(log_.WaitFor("RingingStop|" + caller.CallId()));
        EXPECT_FALSE(agent_->IsLineBusy(0));
        EXPECT_EQ(caller.RtpReceived(), 0);
    }
    // After all the refusals, a normal call must still ring, connect and carry audio.
    ExpectLineFree("after-488");
}

TEST_F(AnswerTest, AnswerNeverAcknowledgedIsEndedWithByeAndFreesTheLine) {
    StartRegistered();
    ScriptedCaller caller("no-ack@127.0.0.1");
    caller.acknowledge = false;
    ASSERT_TRUE(Rings(caller, caller.Offer("0", "a=rtpmap:0 PCMU/8000\r\n")));
    ASSERT_TRUE(agent_->AcceptCall(0, caller.CallId(), -1, -1));
    ASSERT_TRUE(Until(
        caller, [&] { return caller.FinalStatus() == 200; }, 5000));
    // 64 × T1 = 32 s without the ACK.
    EXPECT_TRUE(Until(
        caller, [&] { return log_.Seen("Disconnected|0"); }, 40000));
    EXPECT_TRUE(Until(
        caller, [&] { return caller.ByeReceived(); }, 5000));
    ExpectLineFree("after-no-ack");
}

// The INVITE carries "Expires: 2". Within 6 s the caller must get 487 and ringing must stop; a
// late AcceptCall then fails with kCallGone.
TEST_F(AnswerTest, RingingCallNeverCancelledEndsAsMissedWhenItExpires) {
    StartRegistered();
    ScriptedCaller caller("no-cancel@127.0.0.1");
    ASSERT_TRUE(Rings(caller, caller.Offer("0", ""), "Expires: 2\r\n"));
    EXPECT_TRUE(Until(
        caller, [&] { return caller.FinalStatus() == 487; }, 6000));
    EXPECT_TRUE(log_.WaitFor("RingingStop|" + caller.CallId()));
    EXPECT_FALSE(agent_->AcceptCall(0, caller.CallId(), -1, -1));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kCallGone);
    ExpectLineFree("after-expiry");
}

// After 3 s of audio the caller goes silent. The agent must report MediaTimeout no sooner than 29
// s later, send a BYE without a Disconnected event, and free the line.
TEST_F(AnswerTest, FarEndSilentForThirtySecondsIsHungUpWithBye) {
    StartRegistered();
    ScriptedCaller caller("silent@127.0.0.1");
    ASSERT_TRUE(Rings(caller, caller.Offer("0", "a=rtpmap:0 PCMU/8000\r\n")));
    ASSERT_TRUE(agent_->AcceptCall(0, caller.CallId(), -1, -1));
    ASSERT_TRUE(Until(
        caller, [&] { return caller.RtpReceived() > 0; }, 5000));
    // Audio both ways for 3 s, then the far end dies without a word.
    QElapsedTimer clock;
    clock.start();
    // The check always returns false, so Until runs the full 3 s and sends RTP on every poll.
    Until(
        caller,
        [&] {
            caller.SendRtp();
            return false;
        },
        3000);
    // The clock restarts at the moment the caller goes silent, so the later elapsed time measures
    // only the silence.
    clock.restart();
    ASSERT_TRUE(Until(
        caller, [&] { return log_.Seen("MediaTimeout|0"); }, 45000));
    EXPECT_GE(clock.elapsed(), 29000);
    EXPECT_TRUE(Until(
        caller, [&] { return caller.ByeReceived(); }, 5000));
    EXPECT_FALSE(log_.Seen("Disconnected|0"));
    ExpectLineFree("after-silence");
}

}  // namespace
}  // namespace qel::test
