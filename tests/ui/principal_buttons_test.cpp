// The call buttons and toggles of the main window: each handler's condition, what
// it asks of the controller and the picture it leaves, with the real controller on
// the scripted control.
#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "tests/ui/principal_fixture.h"

namespace qel {
namespace {

class PrincipalButtons : public test::PrincipalTest {
  protected:
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
};

// A failed start leaves recording off, keeps the normal picture and raises a message box. The
// second click then starts recording, so the failure did not latch. A failed stop keeps bInRec
// true and raises a different message.
TEST_F(PrincipalButtons, RecordingThatCannotStartOrStopSaysSo) {
    Line(STATE_INCALL);
    // The failure is armed before the click, so it hits the start request that the click handler
    // sends to the scripted control.
    control.FailNext("StartRecording", 10);
    Click("imgRecording");
    EXPECT_FALSE(VaxSIPInfo.bInRec);
    EXPECT_EQ(Picture("imgRecording"), "imgRecording-Normal");
    ASSERT_FALSE(driver.BoxTexts().empty());
    // back() is the box raised by this click, since the driver keeps every text it has seen.
    EXPECT_EQ(driver.BoxTexts().back(), test::AsShown(Tr(TMsg::M1004)));

    Click("imgRecording");
    EXPECT_TRUE(VaxSIPInfo.bInRec);
    EXPECT_EQ(Picture("imgRecording"), "imgRecording-Pressed");
    control.FailNext("StopRecording", 10);
    Click("imgRecording");
    EXPECT_TRUE(VaxSIPInfo.bInRec);
    EXPECT_EQ(driver.BoxTexts().back(), test::AsShown(Tr(TMsg::M1005)));
}

TEST_F(PrincipalButtons, VoiceMailDialsOnlyWhenOnline) {
    Line(STATE_INCALL);
    Click("imgVoiceMessage");
    EXPECT_EQ(control.Count("Connect("), 0);
    Line(STATE_ONLINE);
    Click("imgVoiceMessage");
    EXPECT_EQ(control.Count("Connect(0,sip:*240@"), 1);
}

// Online but not in a call, hold sends no HoldLine. In a call, the picture follows bInHold:
// pressed while held, normal again after the second click.
TEST_F(PrincipalButtons, HoldOnlyInACallAndItsPictureFollows) {
    Line(STATE_ONLINE);
    Click("imgHold");
    EXPECT_EQ(control.Count("HoldLine("), 0);
    Line(STATE_INCALL);
    Click("imgHold");
    EXPECT_TRUE(VaxSIPInfo.bInHold);
    EXPECT_EQ(Picture("imgHold"), "imgHold-Pressed");
    Click("imgHold");
    EXPECT_EQ(Picture("imgHold"), "imgHold-Normal");
}

// Setting the "tag" property to 1 makes the next click switch auto-answer off, whatever its state,
// and that click uses the mark up. Trace: off → on, mark → off, plain → on, mark → off, plain →
// on, so the last check expects on.
TEST_F(PrincipalButtons, AutoAnswerTogglesUnlessMarkedToForceItOff) {
    Line(STATE_ONLINE);
    Click("imgAutoAnswer");
    EXPECT_TRUE(VaxSIPInfo.bInAutoAnswer);
    // The auto-answer button shows the "imgMicMute" pictures, as the names stand.
    EXPECT_EQ(Picture("imgAutoAnswer"), "imgMicMute-Pressed");
    Button("imgAutoAnswer")->setProperty("tag", 1);
    Click("imgAutoAnswer");
    EXPECT_FALSE(VaxSIPInfo.bInAutoAnswer);
    Click("imgAutoAnswer");  // the mark was used up: a toggle again
    EXPECT_TRUE(VaxSIPInfo.bInAutoAnswer);
    Button("imgAutoAnswer")->setProperty("tag", 1);
    Click("imgAutoAnswer");
    Click("imgAutoAnswer");
    EXPECT_TRUE(VaxSIPInfo.bInAutoAnswer);
}

TEST_F(PrincipalButtons, TheTransferButtonStartsAndCancelsWithAnEmptyTarget) {
    Line(STATE_INCALL);
    Click("imgCallTransfer");
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_WAITINGDIGITS);
    EXPECT_EQ(Picture("imgCallTransfer"), "imgCallTransfer-Abort");
    EXPECT_EQ(Box()->currentText().toStdString(), Tr(TMsg::TransferPlaceholder));
    EXPECT_FALSE(Button("imgHold")->isEnabled());
    Click("imgCallTransfer");
    EXPECT_EQ(VaxSIPInfo.tTransferState, TRANSFER_NONE);
    EXPECT_EQ(Picture("imgCallTransfer"), "imgCallTransfer-Normal");
    EXPECT_EQ(control.Count("UnHoldLine(0"), 1);
}

// At 10 the up step leaves the value alone, so 10 is the top of the range. Muting disables the
// slider, yet the down step still moves it to 9 and the stored mic volume follows. At 0 the down
// step stays at 0.
TEST_F(PrincipalButtons, StepButtonsStayInRangeAndMoveAMutedSlider) {
    Line(STATE_ONLINE);
    auto* bar = Child<QSlider>("barMic");
    bar->setValue(10);
    Click("imgUpMic");
    EXPECT_EQ(bar->value(), 10);
    Click("imgMicrophone");
    // ASSERT, because the rest of the test is about stepping a disabled slider.
    ASSERT_FALSE(bar->isEnabled());
    EXPECT_EQ(Picture("imgMicrophone"), "imgMicrophone-Muted");
    Click("imgDownMic");
    EXPECT_EQ(bar->value(), 9);
    EXPECT_EQ(VaxSIPInfo.nMicVol, 9);
    bar->setValue(0);
    Click("imgDownMic");
    EXPECT_EQ(bar->value(), 0);
}

// The configuration hook is replaced by a counter that returns CONFIG_UNCHANGED, so the click is
// observed without a real dialog.
TEST_F(PrincipalButtons, TheConfigurationButtonOpensTheConfiguration) {
    int shown = 0;
    validate->showConfiguration = [&] {
        ++shown;
        return CONFIG_UNCHANGED;
    };
    Line(STATE_OFFLINE);  // the pad is blocked; this button is not
    Click("imgConfig");
    EXPECT_EQ(shown, 1);
}

// The history button is disabled; a click neither acts nor changes its disabled picture.
TEST_F(PrincipalButtons, TheCallHistoryButtonNeverReacts) {
    Line(STATE_ONLINE);
    EXPECT_FALSE(Button("imgCallHist")->isEnabled());
    Click("imgCallHist");
    EXPECT_EQ(Picture("imgCallHist"), "imgCallHist-Disabled");
}

}  // namespace
}  // namespace qel
