// A recorded call against a PBX whose registration grants are short, played by SIPp: the
// refreshes during the call leave the call, its hang-up and its recording alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/useragent/sipp_agent_fixture.h"
#include "tests/useragent/wav_checks.h"

namespace qel::test {
namespace {

class RecordedCallTest : public SippAgentTest {
  protected:
    int Count(const std::string& start) const {
        return static_cast<int>(ReceivedStarting(start).size());
    }
};

TEST_F(RecordedCallTest, ShortGrantRefreshedDuringTheCallKeepsCallHangUpAndRecording) {
    // Two Call-IDs: the registration's and the call's.
    ASSERT_NO_FATAL_FAILURE(StartAgainst("short_grant_call.xml", {}, 2));
    ASSERT_TRUE(agent_->RegisterToProxy(300));
    ASSERT_TRUE(log_.WaitFor("SuccessToRegister"));

    ASSERT_TRUE(agent_->StartRecording(0, 2, false));
    ASSERT_NO_FATAL_FAILURE(CallFarEnd());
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
