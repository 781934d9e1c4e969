// The hover rule of the main window's buttons: which picture each shows when the
// pointer enters and leaves it, over the line states and the switches that freeze it.
#include <gtest/gtest.h>

#include <functional>

#include "core/untVariables.h"
#include "tests/ui/principal_fixture.h"

namespace qel {
namespace {

// One table row: the button, a state applied on top of an online line, and the picture expected
// after entering and after leaving.
struct HoverCase {
    const char* name;
    const char* button;
    std::function<void()> setUp;  // on top of an idle registered line
    const char* enter;            // nullptr: the picture does not change
    const char* leave;
};

// Small state setters shared by several rows.
void InCall() { VaxSIPInfo.tSIPState = STATE_INCALL; }
void Blocked() { WindowComponentInfo.bDialPadBlocked = true; }
void Nothing() {}

// The rows show these rules. A blocked pad freezes the pad keys, clear, dial, voice mail and
// auto-answer, while reject, configuration, minimise and close still react. Dial shows hang-up
// pictures in a call or while dialing but dial pictures while ringing. A switch already on, or
// forced by a setting, does not react. History, microphone, speaker and step buttons never change.
const HoverCase kCases[] = {
    {"key", "imgD5", Nothing, "imgD5-Pressed", "imgD5-Normal"},
    {"keyBlocked", "imgDPoundKey", Blocked, nullptr, nullptr},
    {"clear", "imgClear", Nothing, "imgClear-Pressed", "imgClear-Normal"},
    {"clearBlocked", "imgClear", Blocked, nullptr, nullptr},
    {"dialIdle", "imgDial", Nothing, "imgDilal-Pressed", "imgDilal-Normal"},
    {"dialInCall", "imgDial", InCall, "imgHangup-Pressed", "imgHangup-Normal"},
    {"dialDialing", "imgDial", [] { VaxSIPInfo.tSIPState = STATE_DIALING; }, "imgHangup-Pressed",
     "imgHangup-Normal"},
    {"dialRinging", "imgDial", [] { VaxSIPInfo.tSIPState = STATE_RINGING; }, "imgDilal-Pressed",
     "imgDilal-Normal"},
    {"dialBlocked", "imgDial", Blocked, nullptr, nullptr},
    {"reject", "imgRejectCall", Blocked, "imgHangup-Pressed", "imgHangup-Normal"},
    {"config", "imgConfig", Blocked, "imgConfig-Pressed", "imgConfig-Normal"},
    {"minimize", "imgMinimize", Blocked, "imgMinimize-Pressed", "imgMinimize-Normal"},
    {"close", "imgClose", Blocked, "imgClose-Pressed", "imgClose-Normal"},
    {"autoAnswer", "imgAutoAnswer", Nothing, "imgMicMute-Pressed", "imgMicMute-Normal"},
    {"autoAnswerOn", "imgAutoAnswer", [] { VaxSIPInfo.bInAutoAnswer = true; }, nullptr, nullptr},
    {"autoAnswerSetting", "imgAutoAnswer",
     [] { ConfigFeaturesInfo.MyConfigCustomButtonsInfo.bAutoAnswerOn = true; }, nullptr, nullptr},
    {"autoAnswerBlocked", "imgAutoAnswer", Blocked, nullptr, nullptr},
    {"dnd", "imgDoNotDisturb", Nothing, "imgDoNotDisturb-Pressed", "imgDoNotDisturb-Normal"},
    {"dndOn", "imgDoNotDisturb", [] { VaxSIPInfo.bInDND = true; }, nullptr, nullptr},
    {"dndOffSetting", "imgDoNotDisturb",
     [] { ConfigFeaturesInfo.MyConfigCustomButtonsInfo.bDNDOff = true; }, nullptr, nullptr},
    {"holdIdle", "imgHold", Nothing, nullptr, nullptr},
    {"holdInCall", "imgHold", InCall, "imgHold-Pressed", "imgHold-Normal"},
    {"holdOnHold", "imgHold",
     [] {
         // Already on hold, the hold button does not react even in a call.
         InCall();
         VaxSIPInfo.bInHold = true;
     },
     nullptr, nullptr},
    {"holdTransfer", "imgHold",
     [] {
         // While a transfer waits for digits, hold does not react.
         InCall();
         VaxSIPInfo.tTransferState = TRANSFER_WAITINGDIGITS;
     },
     nullptr, nullptr},
    {"record", "imgRecording", Nothing, "imgRecording-Pressed", "imgRecording-Normal"},
    {"recordOn", "imgRecording", [] { VaxSIPInfo.bInRec = true; }, nullptr, nullptr},
    {"voiceMail", "imgVoiceMessage", Nothing, "imgVoiceMessage-Pressed", "imgVoiceMessage-Normal"},
    {"voiceMailInCall", "imgVoiceMessage", InCall, nullptr, "imgVoiceMessage-Normal"},
    {"voiceMailBlocked", "imgVoiceMessage", Blocked, nullptr, nullptr},
    {"transferIdle", "imgCallTransfer", Nothing, "imgCallTransfer-Normal", nullptr},
    {"transferInCall", "imgCallTransfer", InCall, "imgCallTransfer-Pressed",
     "imgCallTransfer-Normal"},
    {"transferWaiting", "imgCallTransfer",
     [] {
         // The transfer button itself does not react while waiting for digits; idle, it takes only
         // the normal picture on enter.
         InCall();
         VaxSIPInfo.tTransferState = TRANSFER_WAITINGDIGITS;
     },
     nullptr, nullptr},
    {"history", "imgCallHist", Nothing, nullptr, nullptr},
    {"microphone", "imgMicrophone", Nothing, nullptr, nullptr},
    {"speaker", "imgSpeaker", Nothing, nullptr, nullptr},
    {"step", "imgUpSpk", Nothing, nullptr, nullptr},
};

// Each table row runs as its own test case.
class PrincipalHover : public test::PrincipalTest,
                       public ::testing::WithParamInterface<HoverCase> {};

// The row's state is applied after Line, so SetState draws the online look and only the hover
// handlers see the row's state.
TEST_P(PrincipalHover, EnterAndLeave) {
    const HoverCase& c = GetParam();
    Line(STATE_ONLINE);
    // A picture other than either hover look, to see whether the rule touched it.
    TSkinButton* button = Button(c.button);
    button->SetPicture(QStringLiteral("imgLogo"));
    c.setUp();
    Enter(button);
    EXPECT_EQ(button->picture(), c.enter ? QString::fromLatin1(c.enter) : "imgLogo");
    // Reset again, so the leave result cannot be left over from the enter.
    button->SetPicture(QStringLiteral("imgLogo"));
    Leave(button);
    EXPECT_EQ(button->picture(), c.leave ? QString::fromLatin1(c.leave) : "imgLogo");
}

// Each case is named after its row's name field.
INSTANTIATE_TEST_SUITE_P(Buttons, PrincipalHover, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qel
