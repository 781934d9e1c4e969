// The cue player on mediastreamer2, playing real files to the cards of a private
// PulseAudio null sink.
#include "media/cue_player.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "media/sound_devices.h"
#include "tests/fixtures/audio_analysis.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/null_audio.h"
#include "tests/support/temp_dir.h"

namespace qel {
namespace {

// A 16-bit mono PCM WAV of a 440 Hz tone.
std::string ToneWav(int rate, int milliseconds) {
    const int n = rate * milliseconds / 1000;
    std::string pcm;
    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        pcm.push_back(static_cast<char>(s & 0xff));
        pcm.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    const auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const auto u16 = [](uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    return "RIFF" + u32(36 + pcm.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(pcm.size()) + pcm;
}

class CuePlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        audio_ = new test::NullAudio;
        ASSERT_TRUE(audio_->Start()) << audio_->Log();
        // The server may come up without its null sink; a card writer then waits for a
        // sink that never comes.
        QProcess list;
        list.start("pactl", {"list", "short", "sinks"});
        list.waitForFinished(5000);
        if (!list.readAllStandardOutput().contains("qel_null"))
            QProcess::execute("pactl", {"load-module", "module-null-sink", "sink_name=qel_null"});
        QProcess::execute("pactl", {"set-default-sink", "qel_null"});
    }
    static void TearDownTestSuite() {
        audio_->Stop();
        delete audio_;
    }
    void SetUp() override {
        player.SetFinishedHandler([this] { ++finished; });
    }

    std::string File(const char* name, int rate, int ms) {
        const std::string path = dir.str() + name;
        test::WriteFile(path, ToneWav(rate, ms));
        return path;
    }
    // Lets queued events run until the player reports an end or `limitMs` passes.
    void WaitForEnd(int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (finished == 0 && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // What the null sink played while `path` played at `percent` volume on the first card
    // (the sink's).
    test::PcmAudio Heard(const std::string& path, int percent) {
        const std::string recording = dir.str() + "heard.wav";
        test::ChildProcess recorder;
        EXPECT_TRUE(recorder.Start("parec",
                                   {"-d", "qel_null.monitor", "--rate=8000", "--channels=1",
                                    "--format=s16le", "--file-format=wav", recording},
                                   dir.str() + "parec.log"));
        // Recording has begun once the monitor's samples reach the file.
        QElapsedTimer clock;
        clock.start();
        std::error_code error;
        while (clock.elapsed() < 5000 && std::filesystem::file_size(recording, error) < 4000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        player.SetVolume(percent);
        finished = 0;
        EXPECT_TRUE(player.Play(path, 0));
        WaitForEnd(5000);
        // The sound server plays out what it holds after the end is reported.
        QElapsedTimer tail;
        tail.start();
        while (tail.elapsed() < 3000) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        recorder.Stop();
        test::PcmAudio audio;
        EXPECT_TRUE(test::ReadPcmWav(recording, &audio))
            << test::ReadTextFile(dir.str() + "parec.log");
        return audio;
    }

    static test::NullAudio* audio_;
    test::TempDir dir;
    CuePlayer player;
    int finished = 0;
};

test::NullAudio* CuePlayerTest::audio_ = nullptr;

TEST_F(CuePlayerTest, PlaysToTheEndAndReportsItOnce) {
    const std::string wav = File("tone.wav", 8000, 400);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(player.Play(wav, -1));
    EXPECT_TRUE(player.IsActive());
    // A second cue while one plays is refused; the first goes on.
    EXPECT_FALSE(player.Play(wav, -1));

    WaitForEnd(5000);
    EXPECT_EQ(finished, 1);
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_FALSE(player.IsActive());
    // Nothing more is reported later.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(finished, 1);

    // The player is free again: the next cue plays, at another rate, on a card by index,
    // and one outside the list falls back to the default card.
    finished = 0;
    ASSERT_TRUE(player.Play(File("wide.wav", 44100, 150), 0));
    WaitForEnd(5000);
    EXPECT_EQ(finished, 1);
    finished = 0;
    ASSERT_TRUE(player.Play(wav, 57));
    WaitForEnd(5000);
    EXPECT_EQ(finished, 1);
}

TEST_F(CuePlayerTest, MissingOrUnreadableFileIsRefused) {
    EXPECT_FALSE(player.Play(dir.str() + "none.wav", -1));
    const std::string junk = dir.str() + "junk.wav";
    test::WriteFile(junk, "this is not a sound");
    EXPECT_FALSE(player.Play(junk, -1));
    EXPECT_FALSE(player.IsActive());
    // A refused file leaves the player ready for the next one.
    ASSERT_TRUE(player.Play(File("ok.wav", 8000, 100), -1));
    WaitForEnd(5000);
    EXPECT_EQ(finished, 1);
}

TEST_F(CuePlayerTest, TheCardHearsTheCueAtItsVolume) {
    const std::string wav = File("tone.wav", 8000, 600);
    const test::PcmAudio silent = Heard(wav, 0);
    EXPECT_LT(test::ToneShare(silent, 440), 0.1);
    const test::PcmAudio loud = Heard(wav, 250);  // clamped to 100 %
    EXPECT_GT(test::ToneShare(loud, 440), 0.3);
    EXPECT_EQ(finished, 1);
}

// A desktop's sound server stops or restarts (suspend, a headset, `pulseaudio -k`): the cards
// listed before belong to a dead connection. A cue meanwhile is refused or played, never crashes,
// and once the old cue has let go of its card the list is read afresh and cues play again.
TEST_F(CuePlayerTest, ASoundServerRestartIsSurvived) {
    const std::string wav = File("tone.wav", 8000, 300);
    ASSERT_TRUE(player.Play(wav, 0));
    WaitForEnd(5000);
    ASSERT_EQ(finished, 1);

    ASSERT_TRUE(audio_->Restart()) << audio_->Log();
    for (int attempt = 0; attempt < 3; ++attempt) {
        finished = 0;
        if (player.Play(wav, 0)) WaitForEnd(5000);
        EXPECT_FALSE(player.IsActive() && finished == 0);
    }
    // The first cue's card is let go of once it has played out what it held.
    QElapsedTimer drained;
    drained.start();
    while (drained.elapsed() < 4500) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const SoundDeviceLists lists = ListSoundDevices();
    ASSERT_FALSE(lists.playback.empty());
    EXPECT_EQ(lists.playback.front(), "Dispositivo Padrão");
    for (int device = 0; device < static_cast<int>(lists.playback.size()); ++device) {
        SCOPED_TRACE(lists.playback[device]);
        finished = 0;
        ASSERT_TRUE(player.Play(wav, device));
        WaitForEnd(5000);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(CuePlayerTest, DestroyedWhilePlayingReportsNothing) {
    int ends = 0;
    {
        CuePlayer shortLived;
        shortLived.SetFinishedHandler([&] { ++ends; });
        ASSERT_TRUE(shortLived.Play(File("long.wav", 8000, 2000), -1));
    }
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace qel
