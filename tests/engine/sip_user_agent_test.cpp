// The control against a real PBX (Kamailio) and a real remote party (baresip) on loopback, with
// sound cards from a private PulseAudio null sink.
#include <gtest/gtest.h>

#include <memory>

#include "engine/TVaxSIPUserAgent.h"
#include "engine/vax_errors.h"
#include "tests/engine/engine_test_support.h"
#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"

namespace qel {
namespace {

using test::EventLog;

// One null audio server, one PBX and one remote party are started once for the whole suite, in
// that order. Each test gets a fresh user agent whose events go to log_.
class SipUserAgentTest : public ::testing::Test {
protected:
    // A failed ASSERT here only returns from this function: if audio fails, pbx_ stays null and
    // SetUp's check fails every test instead of running against nothing.
    static void SetUpTestSuite() {
        audio_ = new test::NullAudio;
        ASSERT_TRUE(audio_->Start()) << audio_->Log();
        pbx_ = new test::Pbx;
        ASSERT_TRUE(pbx_->Start()) << pbx_->Log();
        peer_ = new test::RemoteParty(*pbx_, {});
        ASSERT_TRUE(peer_->Start()) << peer_->Log();
    }

    // Deletes in reverse start order, the peer before the PBX it was built on; deleting a null
    // pointer does nothing if a start was never reached.
    static void TearDownTestSuite() {
        delete peer_;
        delete pbx_;
        delete audio_;
        peer_ = nullptr;
        pbx_ = nullptr;
        audio_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(pbx_, nullptr);
        agent_ = std::make_unique<TVaxSIPUserAgent>();
        agent_->SetEventListener(&log_);
    }

    // On failure, both event logs are printed before cleanup; the agent is destroyed first, then
    // the peer is hung up so the next test starts with it idle.
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "events:\n" << log_.Dump();
            std::cerr << "peer events:\n";
            for (const auto& e : peer_->Events()) std::cerr << e << "\n";
        }
        agent_.reset();
        peer_->Hangup();
    }

    std::string Proxy() const { return pbx_->Host() + ":" + std::to_string(pbx_->Port()); }

    // Picks a new free loopback SIP port on every initialisation.
    bool Initialize(const std::string& user = "1001", const std::string& password = "pw1001") {
        sipPort_ = test::FreeLoopbackPort();
        return agent_->InitializeEx(false, "", sipPort_, user, user, password, "Agent " + user,
                                    pbx_->Domain(), Proxy(), "", true, 1);
    }

    // Initialised, line 0 open, G.711 selected and registered.
    void StartRegistered(const std::string& user = "1001",
                         const std::string& password = "pw1001") {
        ASSERT_TRUE(Initialize(user, password)) << agent_->GetVaxObjectError();
        ASSERT_TRUE(agent_->OpenLine(0, false, "", test::FreeLoopbackPortPair()))
            << agent_->GetVaxObjectError();
        ASSERT_TRUE(agent_->SetUserAgentSIP("QelPhone"));
        // All codecs are deselected first so that only the two selected afterwards are offered.
        agent_->DeselectAllVoiceCodec();
        ASSERT_TRUE(agent_->SelectVoiceCodec(3));
        ASSERT_TRUE(agent_->SelectVoiceCodec(2));
        // The registration call only starts the process; the helper waits for the
        // SuccessToRegister event before a test goes on.
        ASSERT_TRUE(agent_->RegisterToProxy(300));
        ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    }

    std::string Dial(const std::string& number) const { return "sip:" + number + "@" + Proxy(); }

    static test::NullAudio* audio_;
    static test::Pbx* pbx_;
    static test::RemoteParty* peer_;
    std::unique_ptr<TVaxSIPUserAgent> agent_;
    EventLog log_;
    int sipPort_ = 0;
};

// Static members start null and are filled only by SetUpTestSuite.
test::NullAudio* SipUserAgentTest::audio_ = nullptr;
test::Pbx* SipUserAgentTest::pbx_ = nullptr;
test::RemoteParty* SipUserAgentTest::peer_ = nullptr;

TEST_F(SipUserAgentTest, RegistersWithDigestAndReportsTheTry) {
    StartRegistered();
    EXPECT_TRUE(log_.Seen("TryingToRegister"));
    // A second request while registered refreshes.
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    EXPECT_TRUE(log_.WaitFor("TryingToReRegister"));
    EXPECT_TRUE(log_.WaitFor("SuccessToRegister"));
}

TEST_F(SipUserAgentTest, WrongPasswordFailsWithTheStatus) {
    // Registration with the wrong password must end in the failure event, and no success may
    // appear.
    ASSERT_TRUE(Initialize("1001", "wrong"));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("FailToRegisterEx|"));
    EXPECT_FALSE(log_.Seen("SuccessToRegister"));
}

TEST_F(SipUserAgentTest, OutgoingCallConnectsAndPeerHangsUp) {
    StartRegistered();
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1)) << agent_->GetVaxObjectError();
    ASSERT_TRUE(log_.WaitFor("Connected|0|127.0.0.1"));
    EXPECT_TRUE(agent_->IsLineBusy(0));
    ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    // The hang-up comes from the remote party, so the agent's Disconnected event and the freed
    // line are both driven from the far end.
    ASSERT_TRUE(peer_->Hangup());
    EXPECT_TRUE(log_.WaitFor("Disconnected|0"));
    EXPECT_FALSE(agent_->IsLineBusy(0));
}

}  // namespace
}  // namespace qel
