// The controller's cues: one at a time and dropped rather than queued, files from the
// program's Lib folder, ring volume and mute, and the ringing layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/control/validate_fixture.h"

namespace qel::test {
namespace {

// Fixture whose program folder holds Lib with the four cue files the settings name.
class ValidateCues : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        AppInfo.sAppFilePath = app.str();
        // The Lib folder sits under sAppFilePath; app.str() already ends in a separator, as Lib()
        // below relies on.
        ASSERT_TRUE(ForceDirectories(app.str() + "Lib/"));
        ConfigInfo.sRingFileNameIn = "RingIn.wav";
        ConfigInfo.sRingFileNameOut = "RingOut.wav";
        ConfigInfo.sDTMFFileName = "DTMF.wav";
        ConfigInfo.sBeepFileName = "Beep.wav";
        // Each file only needs to exist; its content is a short marker.
        for (const char* name : {"RingIn.wav", "RingOut.wav", "DTMF.wav", "Beep.wav"})
            WriteFile(app.path() / "Lib" / name, "RIFF");
    }
    std::string Lib(const char* name) const { return app.str() + "Lib/" + name; }

    TempDir app;
};

TEST_F(ValidateCues, EachCuePlaysItsFileOnTheGivenDevice) {
    struct Case {
        // A pointer to one play method; the device is passed through unchanged, including -1.
        bool (TValidate::*play)(int);
        const char* file;
        int device;
    };
    for (const Case c : {Case{&TValidate::PlayAudioRingIn, "RingIn.wav", 1},
                         Case{&TValidate::PlayAudioRingOut, "RingOut.wav", -1},
                         Case{&TValidate::PlayAudioDTMF, "DTMF.wav", 0},
                         Case{&TValidate::PlayAudioBeep, "Beep.wav", 2}}) {
        SCOPED_TRACE(c.file);
        cues.plays.clear();
        EXPECT_TRUE((validate.get()->*c.play)(c.device));
        ASSERT_EQ(cues.plays.size(), 1u);
        EXPECT_EQ(cues.plays[0].path, Lib(c.file));
        EXPECT_EQ(cues.plays[0].device, c.device);
        // bAudioControlRunning stays true while the cue plays, and Finish, which reports the end,
        // clears it.
        EXPECT_TRUE(AppInfo.bAudioControlRunning);
        cues.Finish();
        EXPECT_FALSE(AppInfo.bAudioControlRunning);
    }
}

TEST_F(ValidateCues, ACueAskedForWhileAnotherPlaysIsDroppedNotQueued) {
    // The ring takes the player; the three requests that follow return true but are not played.
    ASSERT_TRUE(validate->PlayAudioRingIn(0));
    // A digit reported while the ring plays, the ringback, the beep of a hang-up.
    EXPECT_TRUE(validate->PlayAudioDTMF(0));
    EXPECT_TRUE(validate->PlayAudioRingOut(0));
    EXPECT_TRUE(validate->PlayAudioBeep(0));
    EXPECT_EQ(cues.plays.size(), 1u);
    // Answering does not cut the ring short.
    EXPECT_TRUE(validate->StopAudioRing());
    EXPECT_TRUE(cues.IsActive());

    cues.Finish();
    // No deferred cue starts when the ring ends; only the next request plays.
    EXPECT_EQ(cues.plays.size(), 1u);  // nothing was kept for later
    EXPECT_TRUE(validate->PlayAudioBeep(0));
    ASSERT_EQ(cues.plays.size(), 2u);
    EXPECT_EQ(cues.plays[1].path, Lib("Beep.wav"));
}

TEST_F(ValidateCues, AMissingFileOrARefusedPlayLeavesTheNextCueFree) {
    // A missing file returns true without playing and leaves the player free.
    ConfigInfo.sBeepFileName = "NoSuchBeep.wav";
    EXPECT_TRUE(validate->PlayAudioBeep(0));
    EXPECT_TRUE(cues.plays.empty());
    EXPECT_FALSE(AppInfo.bAudioControlRunning);

    // A refused play also leaves bAudioControlRunning false, so the next ring is played.
    cues.failPlay = true;
    EXPECT_TRUE(validate->PlayAudioRingIn(0));
    EXPECT_FALSE(AppInfo.bAudioControlRunning);

    cues.failPlay = false;
    EXPECT_TRUE(validate->PlayAudioRingIn(0));
    EXPECT_TRUE(cues.IsActive());
    EXPECT_TRUE(AppInfo.bAudioControlRunning);
}

TEST_F(ValidateCues, NoCueWhileThePlayerStillPlaysOrWithoutAPlayer) {
    // The player still reports an active playback, so the ring is skipped even though the
    // controller's own flag is false.
    cues.active = true;  // a playback whose end was not reported yet
    EXPECT_TRUE(validate->PlayAudioRingIn(0));
    EXPECT_TRUE(cues.plays.empty());
    EXPECT_FALSE(AppInfo.bAudioControlRunning);

    validate->AttachCuePlayer(nullptr);
    cues.active = false;
    EXPECT_TRUE(validate->PlayAudioRingIn(0));
    EXPECT_TRUE(cues.plays.empty());
    EXPECT_FALSE(AppInfo.bAudioControlRunning);
}

TEST_F(ValidateCues, RingVolumeFollowsTheStepAndMuteRestoresIt) {
    struct Step {
        const char* what;
        void (*act)(TValidate&);
        int player;   // volume given to the player
        int ringVol;  // nRingVol afterwards
        bool muted;
    };
    // Traces: the player gets step × 10 (5 → 50, 10 → 100, 3 → 30). Mute sends 0 but keeps
    // nRingVol at 50, so unmute restores 50. ApplyRingVolume resends the stored 30.
    const Step steps[] = {
        {"step 5", [](TValidate& v) { v.SetRingVol(5); }, 50, 50, false},
        {"mute", [](TValidate& v) { v.SetRingMute(); }, 0, 50, true},
        {"unmute", [](TValidate& v) { v.SetRingMute(); }, 50, 50, false},
        {"step 10", [](TValidate& v) { v.SetRingVol(10); }, 100, 100, false},
        {"step 0", [](TValidate& v) { v.SetRingVol(0); }, 0, 0, false},
        {"step 3", [](TValidate& v) { v.SetRingVol(3); }, 30, 30, false},
        {"engine start", [](TValidate& v) { v.ApplyRingVolume(); }, 30, 30, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*validate);
        EXPECT_EQ(cues.volume, s.player);
        EXPECT_EQ(VaxSIPInfo.nRingVol, s.ringVol);
        EXPECT_EQ(VaxSIPInfo.bInRingMute, s.muted);
    }
}

TEST_F(ValidateCues, RingModeSwitchesTheLayout) {
    // SetRingMode returns true either way and only switches the view's ringing layout.
    EXPECT_TRUE(validate->SetRingMode(true));
    EXPECT_TRUE(view.ringingLayout);
    EXPECT_TRUE(validate->SetRingMode(false));
    EXPECT_FALSE(view.ringingLayout);
}

}  // namespace
}  // namespace qel::test
