/*
 * Builds the shared SIP test setting once per suite and a fresh user agent for each test.
 * SetUpTestSuite starts the null sound server, makes sure a null playback sink exists, then starts
 * the PBX and a remote party registered with it. TearDownTestSuite deletes those three and clears
 * the pointers. SetUp creates a new TVaxSIPUserAgent reporting to the test's EventLog. Initialize
 * and StartRegistered bring it onto the PBX from free loopback ports, and Dial builds a URI routed
 * through the PBX. On failure, TearDown prints the agent's and the peer's events before dropping
 * the agent and hanging up the peer.
 */
#pragma once
// One PBX, one remote party (user 1002, auto-answer, 1000 Hz tone) and null sound cards per test
// suite; a fresh control (user 1001 unless a test picks another) per test.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <iostream>
#include <memory>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"
#include "useragent/vax_errors.h"

namespace qel::test {

class AgentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        audio_ = new NullAudio;
        // The sound server comes up first because EnsureNullSink queries it with pactl. A failed
        // ASSERT here leaves the later pointers null.
        ASSERT_TRUE(audio_->Start()) << audio_->Log();
        EnsureNullSink();
        pbx_ = new Pbx;
        ASSERT_TRUE(pbx_->Start()) << pbx_->Log();
        peer_ = new RemoteParty(*pbx_, {});
        ASSERT_TRUE(peer_->Start()) << peer_->Log();
    }

    // The sound server must offer a playback card; load the null sink when the server came up
    // without one.
    static void EnsureNullSink() {
        QProcess list;
        list.start("pactl", {"list", "short", "sinks"});
        list.waitForFinished(5000);
        // The sink is loaded only when the listing lacks qel_null, so one server gets it at most
        // once.
        if (list.readAllStandardOutput().contains("qel_null")) return;
        QProcess::execute("pactl", {"load-module", "module-null-sink", "sink_name=qel_null"});
    }

    static void TearDownTestSuite() {
        delete peer_;
        delete pbx_;
        delete audio_;
        // Clearing the pointers makes SetUp's null check fail for any test that runs after
        // teardown.
        peer_ = nullptr;
        pbx_ = nullptr;
        audio_ = nullptr;
    }

    void SetUp() override {
        // If the suite setup stopped early, each test fails here instead of dereferencing a null
        // PBX.
        ASSERT_NE(pbx_, nullptr);
        agent_ = std::make_unique<TVaxSIPUserAgent>();
        agent_->SetEventListener(&log_);
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "events:\n" << log_.Dump();
            std::cerr << "peer events:\n";
            for (const auto& e : peer_->Events()) std::cerr << e.substr(0, 160) << "\n";
        }
        // The agent is dropped before the peer hangs up.
        agent_.reset();
        peer_->Hangup();
    }

    std::string Proxy() const { return pbx_->Host() + ":" + std::to_string(pbx_->Port()); }

    bool Initialize(const std::string& user = "1001", const std::string& password = "pw1001") {
        // Each call takes a new free port and keeps it in sipPort_, which tests use to send SIP
        // straight to the agent.
        sipPort_ = FreeLoopbackPort();
        return agent_->InitializeEx(false, "", sipPort_, user, user, password, "Agent " + user,
                                    pbx_->Domain(), Proxy(), "", true, 1);
    }

    // Initialised, line 0 open, G.711 selected and registered.
    void StartRegistered(const std::string& user = "1001", const std::string& password = "pw1001") {
        ASSERT_TRUE(Initialize(user, password)) << agent_->GetVaxObjectError();
        ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()))
            << agent_->GetVaxObjectError();
        ASSERT_TRUE(agent_->SetUserAgentSIP("QelPhone"));
        // All codecs are cleared, then 3 (PCMU) and 2 (PCMA) are selected in that order, following
        // the numbering in the answer tests.
        agent_->DeselectAllVoiceCodec();
        ASSERT_TRUE(agent_->SelectVoiceCodec(3));
        ASSERT_TRUE(agent_->SelectVoiceCodec(2));
        ASSERT_TRUE(agent_->RegisterToProxy(300));
        // Registration counts only once the SuccessToRegister event has arrived.
        ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));
    }

    // For example, Dial("1002") gives "sip:1002@<host>:<port>" of the test PBX.
    std::string Dial(const std::string& number) const { return "sip:" + number + "@" + Proxy(); }

    // Static inline members: one instance of each serves the whole suite.
    static inline NullAudio* audio_ = nullptr;
    static inline Pbx* pbx_ = nullptr;
    static inline RemoteParty* peer_ = nullptr;
    std::unique_ptr<TVaxSIPUserAgent> agent_;
    EventLog log_;
    int sipPort_ = 0;
};

}  // namespace qel::test
