// A recorded call against a PBX whose registration grants are short, played by SIPp: the
// refreshes during the call leave the call, its hang-up and its recording alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/sipp.h"
#include "tests/support/temp_dir.h"
#include "tests/useragent/useragent_test_support.h"
#include "tests/useragent/wav_checks.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace qel::test {
namespace {

class RecordedCallTest : public ::testing::Test {
  protected:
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

    int Count(const std::string& start) const {
        int n = 0;
        for (const auto& message : sipp_.Received()) n += message.rfind(start, 0) == 0;
        return n;
    }

    static inline NullAudio* audio_ = nullptr;
    Sipp sipp_;
    std::unique_ptr<TVaxSIPUserAgent> agent_;
    EventLog log_;
};

TEST_F(RecordedCallTest, ShortGrantRefreshedDuringTheCallKeepsCallHangUpAndRecording) {
    // Two Call-IDs: the registration's and the call's.
    ASSERT_TRUE(sipp_.Start("short_grant_call.xml", {}, 2)) << sipp_.Log();
    ASSERT_TRUE(agent_->InitializeEx(false, "", FreeLoopbackPort(), "1001", "1001", "pw1001",
                                     "Agent 1001", "127.0.0.1", sipp_.HostPort(), "", true, 1));
    ASSERT_TRUE(agent_->OpenLine(0, false, "", FreeLoopbackPortPair()));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));

    ASSERT_TRUE(agent_->StartRecording(0, 2, false));
    ASSERT_TRUE(agent_->Connect(0, "sip:far@" + sipp_.HostPort(), -1, -1))
        << agent_->GetVaxObjectError();
    ASSERT_TRUE(log_.WaitFor("Connected|0"));
    const int registersBefore = Count("REGISTER ");
    // Two-second grants: at least two refreshes while the call runs.
    ASSERT_TRUE(WaitUntil([&] { return Count("REGISTER ") >= registersBefore + 2; }, 8000));

    EXPECT_TRUE(agent_->IsLineBusy(0));
    EXPECT_TRUE(agent_->IsRecording(0));
    EXPECT_FALSE(log_.Seen("Disconnected"));
    EXPECT_FALSE(log_.Seen("Fail"));
    EXPECT_FALSE(log_.Seen("RecordingStopped"));

    ASSERT_TRUE(agent_->Disconnect(0));
    EXPECT_TRUE(WaitUntil([&] { return Count("BYE ") == 1; }, 3000));
    EXPECT_FALSE(agent_->IsLineBusy(0));
    ASSERT_TRUE(agent_->StopRecording(0));
    TempDir dir;
    const std::string file = (dir.path() / "refreshed.wav").string();
    ASSERT_TRUE(agent_->SaveRecordingToWaveFile(0, file)) << agent_->GetVaxObjectError();
    ASSERT_TRUE(std::filesystem::exists(file));
    ExpectWavSizesMatchTheFile(file);
    // More than a second of 8 kHz 16-bit audio: the refreshes cut nothing short.
    EXPECT_GT(std::filesystem::file_size(file), 16000u);
}

}  // namespace
}  // namespace qel::test
