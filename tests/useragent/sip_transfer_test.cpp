// Blind transfer against a far end played by SIPp: the outcome is reported only once the REFER has
// its final answer; a challenge is answered with our credentials, a refusal leaves the call up.
#include <gtest/gtest.h>

#include <string>

#include "tests/useragent/sipp_agent_fixture.h"

namespace qel::test {
namespace {

using TransferTest = SippAgentTest;

TEST_F(TransferTest, ChallengedReferIsAnsweredAndTheTakenTransferIsReported) {
    ASSERT_NO_FATAL_FAILURE(StartAgainst("refer_challenged.xml"));
    ASSERT_NO_FATAL_FAILURE(CallFarEnd());
    ASSERT_TRUE(agent_->TransferCallEx(0, "1003")) << agent_->GetVaxObjectError();
    ASSERT_TRUE(log_.WaitFor("SuccessToTransfer", 5000));
    EXPECT_FALSE(log_.Seen("FailToTransfer"));
    const auto refers = ReceivedStarting("REFER ");
    ASSERT_EQ(refers.size(), 2u);
    EXPECT_EQ(refers[0].find("Proxy-Authorization:"), std::string::npos);
    EXPECT_NE(refers[1].find("Proxy-Authorization: Digest username=\"1001\""), std::string::npos)
        << refers[1];
    EXPECT_NE(refers[1].find("Refer-To: <sip:1003@127.0.0.1:"), std::string::npos) << refers[1];
    // The far end's report is ours, not a command for the NOTIFY channel.
    EXPECT_FALSE(log_.Seen("NOTIFY"));

    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return !ReceivedStarting("BYE ").empty(); }, 3000));
}

TEST_F(TransferTest, RefusedReferIsReportedWithItsStatusAndTheCallGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartAgainst("refer_refused.xml"));
    ASSERT_NO_FATAL_FAILURE(CallFarEnd());
    ASSERT_TRUE(agent_->TransferCallEx(0, "1003")) << agent_->GetVaxObjectError();
    ASSERT_TRUE(log_.WaitFor("FailToTransfer|403", 5000));
    EXPECT_FALSE(log_.Seen("SuccessToTransfer"));
    EXPECT_TRUE(agent_->IsLineBusy(0));
    EXPECT_FALSE(log_.Seen("Disconnected"));

    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return !ReceivedStarting("BYE ").empty(); }, 3000));
}

}  // namespace
}  // namespace qel::test
