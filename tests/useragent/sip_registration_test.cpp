// Registration against registrars that behave as real PBXs do and Kamailio does not, played by
// SIPp: short grants refreshed in place, 423 Interval Too Brief, a new challenge after a restart,
// and the address a registrar behind NAT sees us from.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/sip_header.h"
#include "tests/useragent/sipp_agent_fixture.h"

namespace qel::test {
namespace {

class RegistrarTest : public SippAgentTest {
  protected:
    std::vector<std::string> Registers() const { return ReceivedStarting("REGISTER "); }

    int Count(const std::string& event) const {
        return static_cast<int>(std::count(log_.lines.begin(), log_.lines.end(), event));
    }

    static int CSeq(const std::string& message) { return std::stoi(SipHeader(message, "CSeq")); }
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
    StartAgainst("nat_registrar.xml", {}, 2);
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
    ASSERT_TRUE(WaitUntil([&] { return !ReceivedStarting("INVITE ").empty(); }, 3000));
    const std::string invite = ReceivedStarting("INVITE ").front();
    EXPECT_NE(SipHeader(invite, "Contact").find("<sip:1001@127.0.0.5:5099>"), std::string::npos)
        << invite;
    EXPECT_NE(invite.find("c=IN IP4 127.0.0.5"), std::string::npos) << invite;
    EXPECT_EQ(Count("SuccessToRegister"), 1);
    EXPECT_FALSE(log_.Seen("TryingToReRegister"));
    EXPECT_FALSE(log_.Seen("FailTo"));
}

}  // namespace
}  // namespace qel::test
