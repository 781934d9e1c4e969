#pragma once
// The real controller and the real engine wrapper wired together, with the scripted control,
// the recording view and the silent cue player at the seams, and real (offscreen) message boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/notify_fifo.h"
#include "core/timer_schedules.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"
#include "platform/folders.h"
#include "tests/support/fake_cue_player.h"
#include "tests/support/fake_vax_control.h"
#include "tests/support/modal_driver.h"
#include "tests/support/recording_view.h"
#include "tests/support/temp_dir.h"
#include "ui/message_boxes_qt.h"

namespace qel::test {

class VaxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAllRecords();
        ResetSIPMsgNotifyFifo();
        TimerSchedules = TTimerSchedules{};
        LanguageIndex = 0;
        AppInfo.bIsRunning = true;
        AppInfo.sUserHomePath = home.str();
        AppInfo.sAppFilePath = ExecutableFolder();
        SetMessageBoxes(&boxes);

        TValidateServices services;
        services.listSoundDevices = [] {
            SoundDeviceLists lists;
            lists.capture = {"Mic A", "Mic B"};
            lists.playback = {"Spk A", "Spk B"};
            return lists;
        };
        validate = std::make_unique<TValidate>(services);
        validate->AttachView(&view);
        validate->AttachCuePlayer(&cues);
        vax = std::make_unique<TVax>(control, *validate, validate->HangupLock);
        validate->AttachEngine(vax.get());

        control.SetInputDevices({"Mic A", "Mic B"});
        control.SetOutputDevices({"Spk A", "Spk B"});
        ConfigInfo.sUserName = "1001";
        ConfigInfo.sAuthLogin = "1001";
        ConfigInfo.sSIPProxyDefault = "10.0.0.1";
        ConfigInfo.sAudioDeviceIn = "Mic B";
        ConfigInfo.sAudioDeviceOut = "Spk B";
        ConfigInfo.sAudioDeviceRing = "Spk A";
        ConfigInfo.bAvoidInvalidRequest = false;
        // Boxes shown by the start-up checks (the missing settings file) are not the test's.
        boxesBefore = driver.BoxTexts().size();
        control.ClearCalls();
    }

    void TearDown() override {
        validate->AttachEngine(nullptr);
        vax.reset();
        validate.reset();
        SetMessageBoxes(nullptr);
        LanguageIndex = 0;
    }

    // The texts of the boxes shown since the test began.
    std::vector<std::string> Boxes() const {
        const auto& all = driver.BoxTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end()};
    }

    // A line in `state` as the events would have left it.
    void Line(TVaxSIPState_OPT state) {
        VaxSIPInfo.tSIPState = state;
        validate->SetState(false, 0);
    }

    // An incoming call from 5551234 ringing, the control's log cleared.
    void Ringing(const std::string& callId = "call-1") {
        Line(STATE_ONLINE);
        vax->OnIncomingCall(callId, "Ana", "5551234", "sip:5551234@10.0.0.1", "sip:1001@10.0.0.1");
        control.ClearCalls();
    }

    std::string Status(TMsg word) const { return ConfigInfo.sUserName + " - " + Tr(word); }

    TempDir home;
    QtMessageBoxes boxes;
    ModalDriver driver;
    RecordingView view;
    FakeCuePlayer cues;
    FakeVaxControl control;
    std::unique_ptr<TValidate> validate;
    std::unique_ptr<TVax> vax;
    std::size_t boxesBefore = 0;
};

}  // namespace qel::test
