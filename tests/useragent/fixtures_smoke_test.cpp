// The test peers themselves: the PBX comes up and goes, baresip parties register,
// call each other with audio, and see the PBX's own answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "tests/fixtures/audio_analysis.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"

namespace qel::test {
namespace {

// Signal 0 only probes for the process. The pid > 0 guard matters because kill with 0 or a
// negative pid addresses a process group instead.
bool ProcessGone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0; }

// The password follows the PBX accounts' pattern, e.g. user "1002" gets "pw1002".
RemoteParty::Options Party(const std::string& user, int toneHz, bool autoAnswer = true) {
    RemoteParty::Options o;
    o.user = user;
    o.password = "pw" + user;
    o.toneHz = toneHz;
    o.autoAnswer = autoAnswer;
    return o;
}

TEST(FixturesSmoke, PbxStartsAnswersAndStopsByPid) {
    Pbx pbx;
    ASSERT_TRUE(pbx.Start()) << pbx.Log();
    EXPECT_GT(pbx.Port(), 0);
    EXPECT_EQ(pbx.Domain(), "127.0.0.1");
    pid_t pid = pbx.Pid();
    pbx.Stop();
    EXPECT_TRUE(ProcessGone(pid));
    // A negative pid probes the whole process group led by the PBX, so any leftover child process
    // fails the check.
    EXPECT_TRUE(kill(-pid, 0) != 0) << "Kamailio workers left behind";
}

TEST(FixturesSmoke, NullAudioServesThisProcessUntilStopped) {
    // Unsetting first means an inherited PULSE_SERVER cannot satisfy the check that Start sets it;
    // Stop must then remove it again.
    unsetenv("PULSE_SERVER");
    NullAudio audio;
    ASSERT_TRUE(audio.Start()) << audio.Log();
    ASSERT_NE(getenv("PULSE_SERVER"), nullptr);
    EXPECT_EQ(getenv("PULSE_SERVER"), audio.ServerAddress());
    pid_t pid = audio.Pid();
    audio.Stop();
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_EQ(getenv("PULSE_SERVER"), nullptr);
}

// Each test gets its own PBX, and its log is printed only when the test failed.
class FixturesCall : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pbx.Start()) << pbx.Log(); }
    void TearDown() override {
        if (HasFailure()) std::cerr << "--- Kamailio log ---\n" << pbx.Log();
    }
    Pbx pbx;
};

// The caller uses the default transport and the callee TCP. Each party sends its own tone and
// records what it hears, so each recording must hold only the other side's tone.
TEST_F(FixturesCall, TwoPartiesCallEachOtherAndHearTheOthersTone) {
    RemoteParty caller(pbx, Party("1002", 1000));
    RemoteParty::Options overTcp = Party("1003", 1500);
    overTcp.transport = "tcp";  // the PBX bridges UDP and TCP
    RemoteParty callee(pbx, overTcp);
    ASSERT_TRUE(caller.Start()) << caller.Log();
    ASSERT_TRUE(callee.Start()) << callee.Log();

    ASSERT_TRUE(caller.Dial("sip:1003@127.0.0.1:" + std::to_string(pbx.Port())));
    ASSERT_TRUE(caller.WaitForEvent("CALL_ESTABLISHED", 5000)) << caller.Log();
    ASSERT_TRUE(callee.WaitForEvent("CALL_ESTABLISHED", 5000)) << callee.Log();
    ASSERT_TRUE(caller.SendDtmf("1#"));
    // Two seconds of established call give both recordings enough audio and let the DTMF arrive
    // before the hangup.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(caller.Hangup());
    ASSERT_TRUE(callee.WaitForEvent("CALL_CLOSED", 5000));

    EXPECT_EQ(callee.ReceivedDtmf(), "1#");
    ASSERT_FALSE(caller.RecordingPath().empty());
    EXPECT_TRUE(HasTone(caller.RecordingPath(), 1500)) << caller.RecordingPath();
    EXPECT_FALSE(HasTone(caller.RecordingPath(), 1000));
    EXPECT_TRUE(HasTone(callee.RecordingPath(), 1000)) << callee.RecordingPath();
    EXPECT_FALSE(HasTone(callee.RecordingPath(), 1500));
}

TEST_F(FixturesCall, PbxAnswersSpecialNumbersItself) {
    RemoteParty caller(pbx, Party("1004", 1000));
    ASSERT_TRUE(caller.Start()) << caller.Log();
    struct Case {
        std::string number, provisional, final;
    };
    // Each number makes the PBX end the call itself with the final status shown. Two of them first
    // send the listed provisional response.
    for (const Case& c : {Case{"9486", "", "486 Busy Here"}, Case{"9603", "", "603 Decline"},
                          Case{"9186", "180 Ringing", "486 Busy Here"},
                          Case{"9183", "183 Session Progress", "486 Busy Here"}}) {
        SCOPED_TRACE(c.number);
        auto dialled = std::chrono::steady_clock::now();
        ASSERT_TRUE(caller.Dial("sip:" + c.number + "@127.0.0.1:" + std::to_string(pbx.Port())));
        ASSERT_TRUE(caller.WaitForEvent("CALL_CLOSED", 5000)) << caller.Log();
        // The last event, the call closing, must carry the expected final status text.
        EXPECT_NE(caller.Events().back().find(c.final), std::string::npos)
            << caller.Events().back();
        if (!c.provisional.empty()) {
            EXPECT_NE(caller.Log().find("SIP/2.0 " + c.provisional), std::string::npos);
            // With a provisional response, the call must last at least 900 ms, so the provisional
            // comes well before the final.
            EXPECT_GE(std::chrono::steady_clock::now() - dialled, std::chrono::milliseconds(900));
        }
    }
}

TEST_F(FixturesCall, WrongPasswordFailsToRegister) {
    RemoteParty::Options o = Party("1005", 1000);
    o.password = "wrong";
    RemoteParty party(pbx, o);
    // With the wrong password, Start fails and the log shows the PBX's 401 challenge.
    EXPECT_FALSE(party.Start());
    EXPECT_NE(party.Log().find("401 Unauthorized"), std::string::npos) << party.Log();
}

}  // namespace
}  // namespace qel::test
