// Blind transfer against a far end played by SIPp: the outcome is reported only once the REFER has
// its final answer; a challenge is answered with our credentials, a refusal leaves the call up.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/sipp.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace qel::test {
namespace {

class TransferTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        audio_ = new NullAudio;
        ASSERT_TRUE(audio_->Start()) << audio_->Log();
    }
    static void TearDownTestSuite() {
        delete audio_;
        audio_ = nullptr;
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "events:\n" << log_.Dump() << "sipp:\n" << sipp_.Log();
            for (const auto& message : sipp_.Received()) std::cerr << "received:\n" << message;
        }
        agent_.reset();
        sipp_.Stop();
    }

    // A connected call to SIPp playing `scenario`.
    void CallFarEnd(const std::string& scenario) {
        log_.Clear();
        ASSERT_TRUE(sipp_.Start(scenario)) << sipp_.Log();
        agent_ = std::make_unique<TVaxSIPUserAgent>();
        agent_->SetEventListener(&log_);
        ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001",
                                         "Agent 1001", "127.0.0.1", sipp_.HostPort(), "", true, 1));
        ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
        ASSERT_TRUE(agent_->Connect(0, "sip:far@" + sipp_.HostPort(), -1, -1))
            << agent_->GetVaxObjectError();
        ASSERT_TRUE(log_.WaitFor("Connected|0"));
    }

    std::vector<std::string> ReceivedStarting(const std::string& start) const {
        std::vector<std::string> found;
        for (const auto& message : sipp_.Received())
            if (message.rfind(start, 0) == 0) found.push_back(message);
        return found;
    }

    static inline NullAudio* audio_ = nullptr;
    Sipp sipp_;
    std::unique_ptr<TVaxSIPUserAgent> agent_;
    EventLog log_;
};

TEST_F(TransferTest, ChallengedReferIsAnsweredAndTheTakenTransferIsReported) {
    CallFarEnd("refer_challenged.xml");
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
    CallFarEnd("refer_refused.xml");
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
