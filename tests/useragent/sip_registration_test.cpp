// Registration against registrars that behave as real PBXs do and Kamailio does not, played by
// SIPp: short grants refreshed in place, 423 Interval Too Brief, a new challenge after a restart,
// and the address a registrar behind NAT sees us from.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/sipp.h"
#include "tests/support/sip_header.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace qel::test {
namespace {

class RegistrarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        agent_ = std::make_unique<TVaxSIPUserAgent>();
        agent_->SetEventListener(&log_);
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << "events:\n" << log_.Dump() << "sipp:\n" << sipp_.Log();
        agent_.reset();
        sipp_.Stop();
    }

    void StartAgainst(const std::string& scenario, int calls = 1) {
        ASSERT_TRUE(sipp_.Start(scenario, {}, calls)) << sipp_.Log();
        ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001",
                                         "Agent 1001", "127.0.0.1", sipp_.HostPort(), "", false, 1))
            << agent_->GetVaxObjectError();
    }

    std::vector<std::string> Registers() const {
        std::vector<std::string> registers;
        for (const auto& message : sipp_.Received())
            if (message.rfind("REGISTER ", 0) == 0) registers.push_back(message);
        return registers;
    }

    int Count(const std::string& event) const {
        return static_cast<int>(std::count(log_.lines.begin(), log_.lines.end(), event));
    }

    static int CSeq(const std::string& message) { return std::stoi(SipHeader(message, "CSeq")); }

    Sipp sipp_;
    std::unique_ptr<TVaxSIPUserAgent> agent_;
    EventLog log_;
};

TEST_F(RegistrarTest, ALiveRegistrationIsRefreshedInPlaceWithoutEvents) {
    StartAgainst("short_grant.xml");
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    // The periodic refresh asks again while registered, as the keep-alive schedule does.
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    // Two-second grants: the engine's own refreshes follow every 1.7 s.
    ASSERT_TRUE(WaitUntil([&] { return Registers().size() >= 4; }, 8000)) << Registers().size();

    const auto registers = Registers();
    for (size_t i = 1; i < registers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SipHeader(registers[i], "Call-ID"), SipHeader(registers[0], "Call-ID"));
        EXPECT_EQ(CSeq(registers[i]), CSeq(registers[i - 1]) + 1);
        EXPECT_EQ(SipHeader(registers[i], "Contact").find(";expires=0"), std::string::npos);
    }
    EXPECT_EQ(Count("TryingToRegister"), 1);
    EXPECT_EQ(Count("SuccessToRegister"), 1);
    EXPECT_FALSE(log_.Seen("TryingToReRegister"));
    EXPECT_FALSE(log_.Seen("Fail"));
}

TEST_F(RegistrarTest, IntervalTooBriefIsAskedAgainWithTheRegistrarsMinimum) {
    StartAgainst("interval_too_brief.xml");
    ASSERT_TRUE(agent_->RegisterToProxy(60));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    const auto registers = Registers();
    ASSERT_EQ(registers.size(), 2u);
    EXPECT_NE(SipHeader(registers[0], "Contact").find(";expires=60"), std::string::npos);
    EXPECT_NE(SipHeader(registers[1], "Contact").find(";expires=120"), std::string::npos);
    EXPECT_FALSE(log_.Seen("Fail"));
}

TEST_F(RegistrarTest, ARestartedRegistrarsNewChallengeIsAnswered) {
    StartAgainst("fresh_challenge.xml");
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    // The refresh meets a nonce it has never seen and answers it.
    ASSERT_TRUE(WaitUntil([&] { return Registers().size() >= 4; }, 8000)) << Registers().size();
    const auto registers = Registers();
    EXPECT_NE(SipHeader(registers[3], "Authorization").find("nonce=\"second-nonce\""),
              std::string::npos)
        << registers[3];
    WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(log_.Seen("Fail"));
}

TEST_F(RegistrarTest, TheAddressTheRegistrarSeesIsUsedInContactAndSdp) {
    StartAgainst("nat_registrar.xml", 2);
    ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    // Registered again at once, quietly, with the Contact the registrar can reach.
    ASSERT_TRUE(WaitUntil([&] { return Registers().size() >= 2; }, 3000)) << Registers().size();
    const auto registers = Registers();
    EXPECT_EQ(SipHeader(registers[0], "Contact").find("127.0.0.5"), std::string::npos);
    EXPECT_NE(SipHeader(registers[1], "Contact").find("<sip:1001@127.0.0.5:5099>"),
              std::string::npos)
        << registers[1];
    EXPECT_EQ(SipHeader(registers[1], "Call-ID"), SipHeader(registers[0], "Call-ID"));

    ASSERT_TRUE(agent_->Connect(0, "sip:1002@" + sipp_.HostPort(), -1, -1))
        << agent_->GetVaxObjectError();
    std::string invite;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& message : sipp_.Received())
                if (message.rfind("INVITE ", 0) == 0) invite = message;
            return !invite.empty();
        },
        3000));
    EXPECT_NE(SipHeader(invite, "Contact").find("<sip:1001@127.0.0.5:5099>"), std::string::npos)
        << invite;
    EXPECT_NE(invite.find("c=IN IP4 127.0.0.5"), std::string::npos) << invite;
    EXPECT_EQ(Count("SuccessToRegister"), 1);
    EXPECT_FALSE(log_.Seen("TryingToReRegister"));
    EXPECT_FALSE(log_.Seen("FailTo"));
}

}  // namespace
}  // namespace qel::test
