#include "media/sound_devices.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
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

// Each list begins with the sound server's default device under the settings' default name, so
// a fresh installation's settings match; the server's own devices follow by their descriptions.
TEST_F(SoundDevices, ListsBeginWithTheDefaultDeviceThenTheServersDevices) {
    const SoundDeviceLists lists = ListSoundDevices();
    for (const auto* list : {&lists.capture, &lists.playback}) {
        ASSERT_FALSE(list->empty());
        EXPECT_EQ(list->front(), "Dispositivo Padrão");
        EXPECT_EQ(std::count(list->begin(), list->end(), "Dispositivo Padrão"), 1);
    }
    EXPECT_NE(std::find(lists.playback.begin(), lists.playback.end(), "Null Output"),
              lists.playback.end());
}

// The periodic device check must see a headset plugged in after the first look, and one pulled
// out.
TEST_F(SoundDevices, ASinkAddedLaterIsListedAndARemovedOneIsNot) {
    const SoundDeviceLists before = ListSoundDevices();
    const QString server = QString::fromStdString(audio_->ServerAddress());
    QProcess load;
    load.start("pactl", {"-s", server, "load-module", "module-null-sink", "sink_name=qel_second",
                         "sink_properties=device.description=Headset"});
    ASSERT_TRUE(load.waitForFinished(5000));
    const QString module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(module.isEmpty());
    const SoundDeviceLists after = ListSoundDevices();
    EXPECT_EQ(after.playback.size(), before.playback.size() + 1);
    EXPECT_NE(std::find(after.playback.begin(), after.playback.end(), "Headset"),
              after.playback.end());

    ASSERT_EQ(QProcess::execute("pactl", {"-s", server, "unload-module", module}), 0);
    const SoundDeviceLists gone = ListSoundDevices();
    EXPECT_EQ(gone.playback, before.playback);
}

}  // namespace
}  // namespace qel
