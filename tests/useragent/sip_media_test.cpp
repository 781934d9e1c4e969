// Call audio of the control against baresip: DTMF in each direction and method, hold seen by the
// far end, and a recording that holds both parties' voices.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QProcess>
#include <filesystem>

#include "media/sound_devices.h"
#include "tests/fixtures/audio_analysis.h"
#include "tests/support/temp_dir.h"
#include "tests/useragent/agent_fixture.h"
#include "tests/useragent/wav_checks.h"

namespace qel::test {
namespace {

class MediaTest : public AgentTest {
  protected:
    void CallPeer() {
        StartRegistered();
        ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1)) << agent_->GetVaxObjectError();
        ASSERT_TRUE(log_.WaitFor("Connected|0"));
        ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
    }

    void EndCallWithPeer() {
        ASSERT_TRUE(agent_->Disconnect(0));
        ASSERT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
    }

    // Our microphone: a sine source in the private sound server (the default source otherwise
    // hears what we play).
    static bool Pactl(const QStringList& arguments) {
        return QProcess::execute("pactl", arguments) == 0;
    }

    static bool PeerHeard(double hz) {
        // baresip closes its recording when the call ends.
        return WaitUntil([&] { return HasTone(peer_->RecordingPath(), hz, 0.25); }, 3000);
    }
};

TEST_F(MediaTest, DigitsReachThePeerByEachMethod) {
    CallPeer();
    ASSERT_TRUE(agent_->EnableForceRfc2833DTMF(0));
    ASSERT_TRUE(agent_->DigitDTMF(0, "5"));
    EXPECT_TRUE(
        WaitUntil([] { return peer_->ReceivedDtmf().find('5') != std::string::npos; }, 3000))
        << peer_->ReceivedDtmf();

    ASSERT_TRUE(agent_->EnableForceInfoDTMF(0));
    ASSERT_TRUE(agent_->DigitDTMF(0, "#"));
    EXPECT_TRUE(
        WaitUntil([] { return peer_->ReceivedDtmf().find('#') != std::string::npos; }, 3000))
        << peer_->ReceivedDtmf();

    EXPECT_FALSE(agent_->DigitDTMF(0, "x"));
    EXPECT_EQ(agent_->GetVaxObjectError(), vax::kInvalidValue);
    EndCallWithPeer();
}

TEST_F(MediaTest, InbandDigitIsHeardAsItsTwoTones) {
    CallPeer();
    // Nothing but the digit goes out, so its tones dominate what the peer records.
    ASSERT_TRUE(agent_->MuteMic(true));
    ASSERT_TRUE(agent_->EnableForceInbandDTMF(0));
    ASSERT_TRUE(agent_->SetDTMFVolume(200));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(agent_->DigitDTMF(0, "1"));
        WaitUntil([] { return false; }, 200);
    }
    EndCallWithPeer();
    EXPECT_TRUE(PeerHeard(697));
    EXPECT_TRUE(PeerHeard(1209));
    EXPECT_EQ(peer_->ReceivedDtmf().find('1'), std::string::npos)
        << "an in-band digit went out as an event";
}

TEST_F(MediaTest, DigitsFromThePeerRaiseEvents) {
    CallPeer();
    ASSERT_TRUE(peer_->SendDtmf("9"));
    EXPECT_TRUE(log_.WaitFor("DTMF|9"));
    EndCallWithPeer();
}

TEST_F(MediaTest, HoldAndResumeReachThePeer) {
    CallPeer();
    ASSERT_TRUE(agent_->HoldLine(0)) << agent_->GetVaxObjectError();
    EXPECT_TRUE(peer_->WaitForEvent("CALL_REMOTE_SDP", 3000));
    // The peer's own trace: our offer put it on hold and it answered receive-only.
    EXPECT_TRUE(WaitUntil(
        [] {
            const std::string trace = peer_->Log();
            return trace.find("a=sendonly") != std::string::npos &&
                   trace.find("a=recvonly") != std::string::npos;
        },
        3000));
    ASSERT_TRUE(agent_->UnHoldLine(0)) << agent_->GetVaxObjectError();
    EXPECT_TRUE(peer_->WaitForEvent("CALL_REMOTE_SDP", 3000));
    // The peer holds and resumes in turn; the call survives both.
    ASSERT_TRUE(peer_->Hold());
    ASSERT_TRUE(peer_->Resume());
    EXPECT_FALSE(log_.WaitFor("Disconnected", 500));
    // The call goes on: digits still pass.
    ASSERT_TRUE(agent_->DigitDTMF(0, "3"));
    EXPECT_TRUE(
        WaitUntil([] { return peer_->ReceivedDtmf().find('3') != std::string::npos; }, 3000));
    EndCallWithPeer();
}

TEST_F(MediaTest, RecordingHoldsBothPartiesTones) {
    ASSERT_TRUE(Pactl({"load-module", "module-sine-source", "source_name=qel_sine", "rate=8000",
                       "frequency=440"}));
    ASSERT_TRUE(Pactl({"set-default-source", "qel_sine"}));
    CallPeer();
    ASSERT_TRUE(agent_->ResetRecording(0));
    ASSERT_TRUE(agent_->StartRecording(0, 2, false)) << agent_->GetVaxObjectError();
    EXPECT_TRUE(agent_->IsRecording(0));
    WaitUntil([] { return false; }, 2500);
    ASSERT_TRUE(agent_->StopRecording(0));
    EXPECT_FALSE(agent_->IsRecording(0));
    TempDir dir;
    const std::string file = (dir.path() / "call.wav").string();
    ASSERT_TRUE(agent_->SaveRecordingToWaveFile(0, file)) << agent_->GetVaxObjectError();
    EndCallWithPeer();
    Pactl({"set-default-source", "qel_null.monitor"});
    Pactl({"unload-module", "module-sine-source"});

    ExpectWavSizesMatchTheFile(file);
    PcmAudio audio;
    ASSERT_TRUE(ReadPcmWav(file, &audio));
    EXPECT_GT(audio.samples.size(), static_cast<size_t>(audio.sampleRate));
    EXPECT_GT(ToneShare(audio, 1000), 0.25) << "the peer's voice is missing";
    EXPECT_GT(ToneShare(audio, 440), 0.25) << "our own voice is missing";
    // Saved once: nothing left to save.
    EXPECT_FALSE(agent_->SaveRecordingToWaveFile(0, file));
}

// A disk that fills during a recording: the recording is stopped with what it holds, its header
// says so, and the call goes on. The full disk is a file size limit on this process.
TEST_F(MediaTest, RecordingThatStopsGrowingIsEndedWithWhatItHolds) {
    CallPeer();
    ASSERT_TRUE(agent_->ResetRecording(0));
    ASSERT_TRUE(agent_->StartRecording(0, 2, false));
    // Growing, it is left alone, on hold too (nothing comes from the far end then).
    ASSERT_TRUE(agent_->HoldLine(0));
    WaitUntil([] { return false; }, 4000);
    ASSERT_TRUE(agent_->UnHoldLine(0));
    ASSERT_FALSE(log_.Seen("RecordingStopped"));

    constexpr rlim_t kFull = 96 * 1024;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit full = before;
    full.rlim_cur = kFull;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool stopped = log_.WaitFor("RecordingStopped|0", 12000);
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);
    ASSERT_TRUE(stopped);

    EXPECT_FALSE(agent_->IsRecording(0));
    EXPECT_TRUE(agent_->IsLineBusy(0));
    EXPECT_FALSE(log_.Seen("Disconnected"));
    TempDir dir;
    const std::string file = (dir.path() / "full.wav").string();
    ASSERT_TRUE(agent_->SaveRecordingToWaveFile(0, file)) << agent_->GetVaxObjectError();
    EndCallWithPeer();
    ExpectWavSizesMatchTheFile(file);
    const auto size = std::filesystem::file_size(file);
    EXPECT_LE(size, kFull);
    EXPECT_GT(size, 64u * 1024u);  // what was written before the disk filled is kept
}

TEST_F(MediaTest, RecordingArmedBeforeTheCallStartsWithTheAudio) {
    StartRegistered();
    ASSERT_TRUE(agent_->StartRecording(0, 2, false));
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1));
    ASSERT_TRUE(log_.WaitFor("Connected|0"));
    WaitUntil([] { return false; }, 1500);
    EndCallWithPeer();
    // Hung up first, then stopped and saved, as the phone does.
    ASSERT_TRUE(agent_->IsRecording(0));
    ASSERT_TRUE(agent_->StopRecording(0));
    TempDir dir;
    const std::string file = (dir.path() / "armed.wav").string();
    ASSERT_TRUE(agent_->SaveRecordingToWaveFile(0, file));
    ExpectWavSizesMatchTheFile(file);
    EXPECT_TRUE(HasTone(file, 1000, 0.25));
}

TEST_F(MediaTest, OnlySelectedCodecsAreOfferedAndG729CarriesACall) {
    StartRegistered();
    ASSERT_TRUE(agent_->DeselectAllVoiceCodec());
    ASSERT_TRUE(agent_->SelectVoiceCodec(4));
    // The remote party has no G.729: nothing in common.
    ASSERT_TRUE(agent_->Connect(0, Dial("1002"), -1, -1));
    ASSERT_TRUE(log_.WaitFor("RequestFailure|488"));

    // A second control speaks it.
    TVaxSIPUserAgent callee;
    EventLog calleeLog;
    callee.SetEventListener(&calleeLog);
    ASSERT_TRUE(callee.InitializeEx(false, "", FreeLoopbackPort(), "1003", "1003", "pw1003", "",
                                    pbx_->Domain(), Proxy(), "", true, 1));
    ASSERT_TRUE(callee.OpenLine(0, false, "", FreeLoopbackPortPair()));
    callee.DeselectAllVoiceCodec();
    ASSERT_TRUE(callee.SelectVoiceCodec(4));
    ASSERT_TRUE(callee.RegisterToProxy(300));
    ASSERT_TRUE(calleeLog.WaitFor("SuccessToRegister"));
    ASSERT_TRUE(agent_->Connect(0, Dial("1003"), -1, -1));
    ASSERT_TRUE(calleeLog.WaitFor("IncomingCall|1001"));
    ASSERT_TRUE(callee.AcceptCall(0, calleeLog.incoming.back().callId, -1, -1))
        << callee.GetVaxObjectError();
    EXPECT_TRUE(log_.WaitFor("Connected|0"));
    ASSERT_TRUE(callee.Disconnect(0));
    EXPECT_TRUE(log_.WaitFor("Disconnected|0"));
}

TEST_F(MediaTest, DevicesAreTheSoundServersCardsInTheListOrder) {
    const SoundDeviceLists lists = ListSoundDevices();
    ASSERT_EQ(agent_->GetAudioOutDevTotal(), static_cast<int>(lists.playback.size()));
    ASSERT_EQ(agent_->GetAudioInDevTotal(), static_cast<int>(lists.capture.size()));
    ASSERT_GE(lists.playback.size(), 1u);
    ASSERT_GE(lists.capture.size(), 1u);
    for (size_t i = 0; i < lists.playback.size(); ++i)
        EXPECT_EQ(agent_->GetAudioOutDevName(static_cast<int>(i)), lists.playback[i]);
    for (size_t i = 0; i < lists.capture.size(); ++i)
        EXPECT_EQ(agent_->GetAudioInDevName(static_cast<int>(i)), lists.capture[i]);
    EXPECT_NE(std::find(lists.playback.begin(), lists.playback.end(), "Null Output"),
              lists.playback.end());
    EXPECT_EQ(agent_->GetAudioOutDevName(agent_->GetAudioOutDevTotal()), "");
    EXPECT_EQ(agent_->GetAudioInDevName(-1), "");
}

}  // namespace
}  // namespace qel::test
