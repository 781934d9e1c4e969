// Re-INVITEs as PBXs and SBCs send them, played by SIPp as the far end: an offerless one gets our
// full offer, and one that moves the media has our RTP follow at once.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "tests/support/rtp_port.h"
#include "tests/useragent/sipp_agent_fixture.h"
#include "useragent/vax_errors.h"

namespace qel::test {
namespace {

class ReInviteTest : public SippAgentTest {
  protected:
    // Our answer to SIPp's re-INVITE with this CSeq, once SIPp has it.
    std::string AnswerTo(const std::string& cseq) {
        std::string answer;
        WaitUntil(
            [&] {
                for (const auto& message : sipp_.Received())
                    if (message.rfind("SIP/2.0 200", 0) == 0 &&
                        message.find("CSeq: " + cseq + " INVITE") != std::string::npos)
                        answer = message;
                return !answer.empty();
            },
            5000);
        return answer;
    }

    // A G.711 call to SIPp playing `scenario`, its field `key` set to `port`.
    void CallSipp(const std::string& scenario, const std::string& key, int port) {
        ASSERT_NO_FATAL_FAILURE(StartAgainst(scenario, {{key, std::to_string(port)}}));
        agent_->DeselectAllVoiceCodec();
        ASSERT_TRUE(agent_->SelectVoiceCodec(3));  // G.711 u-law
        ASSERT_TRUE(agent_->SelectVoiceCodec(2));  // G.711 A-law
        ASSERT_NO_FATAL_FAILURE(CallFarEnd());
    }

    // A call whose hold re-INVITE the far end answered 491, as one busy with a request of its own
    // (crossing ours) does.
    void HoldAnsweredRequestPending() {
        ASSERT_NO_FATAL_FAILURE(StartAgainst("request_pending.xml"));
        ASSERT_NO_FATAL_FAILURE(CallFarEnd());
        ASSERT_TRUE(agent_->HoldLine(0)) << agent_->GetVaxObjectError();
        // The second ACK is the one for the 491.
        ASSERT_TRUE(WaitUntil([&] { return ReceivedStarting("ACK ").size() == 2; }, 3000));
        EXPECT_TRUE(agent_->IsLineBusy(0));
    }
};

TEST_F(ReInviteTest, OfferlessGetsOurOfferAndMovedMediaIsFollowed) {
    RtpPort moved;
    ASSERT_NO_FATAL_FAILURE(CallSipp("moving_media.xml", "moved_port", moved.Port()));

    // Asked for an offer, we offer every codec we have, on a live port.
    std::string offer;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& message : sipp_.Received())
                if (message.rfind("SIP/2.0 200", 0) == 0 &&
                    message.find("CSeq: 1 INVITE") != std::string::npos)
                    offer = message;
            return !offer.empty();
        },
        3000));
    EXPECT_EQ(offer.find("m=audio 0 "), std::string::npos) << offer;
    EXPECT_NE(offer.find("PCMU/8000"), std::string::npos) << offer;
    EXPECT_NE(offer.find("PCMA/8000"), std::string::npos) << offer;

    // A re-INVITE of its own moves the media: our RTP follows at once.
    ASSERT_TRUE(moved.WaitForRtp(4000)) << "no RTP where the re-INVITE moved the media";
    const auto arrived = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const long long sent = sipp_.SentAt("CSeq: 2 INVITE");
    if (sent > 0)
        std::cout << "[ figure ] first RTP at the new address " << (arrived - sent) / 1000.0
                  << " ms after the re-INVITE moving it was sent\n";
    EXPECT_TRUE(agent_->IsLineBusy(0));
    EXPECT_FALSE(log_.Seen("Disconnected"));
    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return !ReceivedStarting("BYE ").empty(); }, 3000));
}

TEST_F(ReInviteTest, RequestPendingKeepsTheCallAndOurReInviteComesAgain) {
    ASSERT_NO_FATAL_FAILURE(HoldAnsweredRequestPending());
    ASSERT_TRUE(WaitUntil([&] { return ReceivedStarting("ACK ").size() == 3; }, 6000))
        << "our re-INVITE did not come again after the 491";
    EXPECT_TRUE(agent_->IsLineBusy(0));
    EXPECT_FALSE(log_.Seen("Disconnected"));
    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return !ReceivedStarting("BYE ").empty(); }, 3000));
    EXPECT_FALSE(agent_->IsLineBusy(0));
}

// The hang-up button works while our re-INVITE waits to be sent again: the call ends at once and
// nothing more is sent in it.
TEST_F(ReInviteTest, HangUpWhileOurReInviteWaitsEndsTheCall) {
    ASSERT_NO_FATAL_FAILURE(HoldAnsweredRequestPending());
    ASSERT_TRUE(agent_->Disconnect(0)) << agent_->GetVaxObjectError();
    EXPECT_TRUE(WaitUntil([&] { return !ReceivedStarting("BYE ").empty(); }, 3000));
    EXPECT_FALSE(agent_->IsLineBusy(0));
    WaitUntil([] { return false; }, 3500);  // past libre's wait before sending it again
    EXPECT_EQ(ReceivedStarting("INVITE ").size(), 2u);
}

// A refused operation's error stays what GetVaxObjectError reports, even when a callback on the
// SIP loop fails meanwhile (here: the far end moves the call to a codec we cannot play).
TEST_F(ReInviteTest, ErrorOfARefusedOperationOutlivesALaterCallbackFailure) {
    ASSERT_NO_FATAL_FAILURE(StartAgainst("unplayable_reinvite.xml"));
    ASSERT_NO_FATAL_FAILURE(CallFarEnd());

    ASSERT_FALSE(agent_->SetMicVolume(100000));
    ASSERT_EQ(agent_->GetVaxObjectError(), vax::kInvalidValue);
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& message : sipp_.Received())
                if (message.rfind("SIP/2.0 ", 0) == 0 &&
                    message.find("CSeq: 1 INVITE") != std::string::npos)
                    return true;
            return false;
        },
        4000));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInvalidValue);
    // A later operation's own refusal is reported as its own.
    EXPECT_FALSE(agent_->DigitDTMF(1, "1"));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInvalidLine);
    ASSERT_TRUE(agent_->Disconnect(0));
}

// The far end holds us with a=inactive, then a=sendonly, then with the address 0.0.0.0, then
// resumes; then we hold it ourselves.
// On hold not one RTP packet of ours reaches its media port; resumed, our audio flows again.
TEST_F(ReInviteTest, HoldFromEitherSideSilencesOurRtpAndResumeRestoresIt) {
    RtpPort far;
    ASSERT_NO_FATAL_FAILURE(CallSipp("hold.xml", "rtp_port", far.Port()));
    ASSERT_TRUE(far.WaitForRtp(3500)) << "no audio before the hold";

    const std::string inactive = AnswerTo("1");
    EXPECT_NE(inactive.find("a=inactive"), std::string::npos) << inactive;
    far.Drain(100);
    EXPECT_TRUE(far.QuietFor(2000)) << "RTP sent while the far end held the call inactive";

    const std::string sendonly = AnswerTo("2");
    EXPECT_NE(sendonly.find("a=recvonly"), std::string::npos) << sendonly;
    far.Drain(100);
    EXPECT_TRUE(far.QuietFor(1000)) << "RTP sent while the far end sent only";

    ASSERT_FALSE(AnswerTo("3").empty());
    far.Drain(100);
    EXPECT_TRUE(far.QuietFor(1000)) << "RTP sent while the far end's address was 0.0.0.0";

    ASSERT_FALSE(AnswerTo("4").empty());
    EXPECT_TRUE(far.WaitForRtp(2000)) << "no audio after the far end resumed";

    ASSERT_TRUE(agent_->HoldLine(0)) << agent_->GetVaxObjectError();
    far.Drain(100);
    EXPECT_TRUE(far.QuietFor(1000)) << "RTP sent while we held the call";
    ASSERT_TRUE(agent_->UnHoldLine(0)) << agent_->GetVaxObjectError();
    EXPECT_TRUE(far.WaitForRtp(2000)) << "no audio after we resumed";

    EXPECT_FALSE(log_.Seen("Disconnected"));
    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return !ReceivedStarting("BYE ").empty(); }, 3000));
}

}  // namespace
}  // namespace qel::test
