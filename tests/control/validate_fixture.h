#pragma once
// The real controller and the real engine wrapper, wired to the seams: a scripted
// control, a recording window and a silent cue player. Message boxes are the real
// ones on the offscreen platform, answered by the modal driver.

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

class ControllerTest : public ::testing::Test {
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
            lists.capture = {"Mic"};
            lists.playback = {"Speaker"};
            return lists;
        };
        validate = std::make_unique<TValidate>(services);
        ASSERT_FALSE(AppInfo.bForceAppTerminate);
        vax = std::make_unique<TVax>(control, *validate, validate->HangupLock);
        validate->AttachView(&view);
        validate->AttachCuePlayer(&cues);
        validate->AttachEngine(vax.get());

        ConfigInfo.sUserName = "1001";
        ConfigInfo.sAuthLogin = "1001";
        ConfigInfo.sSIPProxy1 = "10.0.0.1";
        ConfigInfo.sSIPProxyDefault = "10.0.0.1";
        ConfigInfo.sAudioDeviceIn = "Mic";
        ConfigInfo.sAudioDeviceOut = "Speaker";
        ConfigInfo.sAudioDeviceRing = "Speaker";
        control.SetInputDevices({"Mic"});
        control.SetOutputDevices({"Speaker"});
        boxesAtStart = driver.BoxTexts().size();
    }

    void TearDown() override {
        validate->AttachEngine(nullptr);
        vax.reset();
        validate.reset();
        SetMessageBoxes(nullptr);
        LanguageIndex = 0;
    }

    // Puts the line into `state` with a call that fits it, as the events would, and shows it.
    void Enter(TVaxSIPState_OPT state) {
        VaxSIPInfo.tSIPState = state;
        if (state == STATE_RINGING) {
            VaxSIPInfo.sNumber = "5551234";
            VaxSIPInfo.MyIncomingCallInfo.sCallId = "call-1";
            VaxSIPInfo.MyIncomingCallInfo.sDisplayName = "Ana";
        } else if (state != STATE_ONLINE && state != STATE_NONE && state != STATE_OFFLINE &&
                   state != STATE_REGISTERING) {
            VaxSIPInfo.sNumber = "2002";
        }
        validate->SetState(false, 0);
        control.ClearCalls();
    }

    // The message boxes shown since the set-up, line breaks as shown.
    std::vector<std::string> NewBoxes() const {
        const auto& all = driver.BoxTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(boxesAtStart), all.end()};
    }
    static std::string Box(TMsg id) { return AsShown(Tr(id)); }

    TempDir home;
    QtMessageBoxes boxes;
    ModalDriver driver;
    FakeVaxControl control;
    RecordingView view;
    FakeCuePlayer cues;
    std::unique_ptr<TValidate> validate;
    std::unique_ptr<TVax> vax;
    std::size_t boxesAtStart = 0;
};

}  // namespace qel::test
