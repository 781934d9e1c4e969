#pragma once
// Our control against a registrar or far end played by SIPp (tests/fixtures/sipp/), for what
// real PBXs and phones do and Kamailio and baresip do not: null sound cards per test suite, a
// fresh control (user 1001, SIPp as its proxy) per test. A failing test prints the control's
// events and every message SIPp received.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/sipp.h"
#include "tests/useragent/useragent_test_support.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace qel::test {

class SippAgentTest : public ::testing::Test {
  protected:
    using Keys = std::vector<std::pair<std::string, std::string>>;

    static void SetUpTestSuite() {
        audio_ = new NullAudio;
        ASSERT_TRUE(audio_->Start()) << audio_->Log();
    }
    static void TearDownTestSuite() {
        delete audio_;
        audio_ = nullptr;
    }
    void SetUp() override {
        agent_ = std::make_unique<TVaxSIPUserAgent>();
        agent_->SetEventListener(&log_);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "events:\n" << log_.Dump() << "sipp:\n" << sipp_.Log();
            for (const auto& message : sipp_.Received()) std::cerr << "received:\n" << message;
        }
        agent_.reset();
        sipp_.Stop();
    }

    // SIPp playing `scenario` (`calls` Call-IDs, its [name] fields filled from `keys`), and the
    // control set up with it as the proxy and line 0 open.
    void StartAgainst(const std::string& scenario, const Keys& keys = {}, int calls = 1) {
        ASSERT_TRUE(sipp_.Start(scenario, keys, calls)) << sipp_.Log();
        ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001",
                                         "Agent 1001", "127.0.0.1", sipp_.HostPort(), "", true, 1))
            << agent_->GetVaxObjectError();
        ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    }

    // A connected call from the control to SIPp.
    void CallFarEnd() {
        ASSERT_TRUE(agent_->Connect(0, "sip:far@" + sipp_.HostPort(), -1, -1))
            << agent_->GetVaxObjectError();
        ASSERT_TRUE(log_.WaitFor("Connected|0"));
    }

    // What SIPp received that starts with `start` ("REGISTER ", "SIP/2.0 200"), in order.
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

}  // namespace qel::test
