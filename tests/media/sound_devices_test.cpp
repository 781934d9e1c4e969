#include "media/sound_devices.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <memory>

#include "tests/fixtures/null_audio.h"

namespace qel {
namespace {

// One sound server for the whole program: the audio engine connects to it once per process.
class SoundDevices : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        audio_ = std::make_unique<test::NullAudio>();
        started_ = audio_->Start();
    }
    static void TearDownTestSuite() { audio_.reset(); }
    void SetUp() override { ASSERT_TRUE(started_) << audio_->Log(); }

    static inline std::unique_ptr<test::NullAudio> audio_;
    static inline bool started_ = false;
};

TEST_F(SoundDevices, ListsAreStableAndNamed) {
    const SoundDeviceLists first = ListSoundDevices();
    const SoundDeviceLists second = ListSoundDevices();
    EXPECT_EQ(first.capture, second.capture);
    EXPECT_EQ(first.playback, second.playback);
    for (const auto* list : {&first.capture, &first.playback})
        for (const std::string& name : *list) EXPECT_FALSE(name.empty());
}

// The periodic device check must see a card that appears after the first look.
TEST_F(SoundDevices, ASinkAddedLaterIsListed) {
    const SoundDeviceLists before = ListSoundDevices();
    ASSERT_EQ(
        QProcess::execute("pactl", {"-s", QString::fromStdString(audio_->ServerAddress()),
                                    "load-module", "module-null-sink", "sink_name=qel_second"}),
        0);
    const SoundDeviceLists after = ListSoundDevices();
    EXPECT_EQ(after.playback.size(), before.playback.size() + 1);
}

}  // namespace
}  // namespace qel
