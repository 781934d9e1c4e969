// The main window as the controller's view: its first look, the two layouts, the
// number box, tray messages without a tray, the dial button's three roles and the
// timers, with the real controller and engine wrapper on the scripted control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <memory>
#include <thread>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"
#include "platform/folders.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/principal_fixture.h"
#include "ui/message_boxes_qt.h"
#include "ui/untPrincipal.h"

namespace qel {
namespace {

// Adds one helper to test::PrincipalTest that puts the shown window on an online line before a
// test clicks the call buttons.
class PrincipalView : public test::PrincipalTest {
  protected:
    // Window() comes first so the view exists before the state changes. Then the SIP state is set
    // to online and Validate->SetState(false, 0) runs, which lets tests use buttons that FirstLook
    // shows disabled while the pad waits for the line.
    void Online() {
        Window();
        VaxSIPInfo.tSIPState = STATE_ONLINE;
        Validate->SetState(false, 0);
    }
};

// The saved volumes and one last-called number are set before Window() builds the view, so its
// first look can be checked against them.
TEST_F(PrincipalView, FirstLook) {
    VaxSIPInfo.nSpkVol = 7;
    VaxSIPInfo.nMicVol = 4;
    WindowComponentInfo.vLastCalls[0] = "3003";
    Window();
    EXPECT_EQ(Child<QLabel>("lblStatus")->text().toStdString(), Tr(TMsg::StatusOffline));
    // The placeholder of the first look goes as soon as the shown window focuses the box.
    auto* box = Child<QComboBox>("cboNumber");
    // Both outcomes are accepted. If the shown window has focused the box, the text is already
    // empty; if not, the translated placeholder is still there.
    if (WindowComponentInfo.bIsFocusedcboNumber)
        EXPECT_TRUE(box->currentText().isEmpty());
    else
        EXPECT_EQ(box->currentText().toStdString(), Tr(TMsg::NumberPlaceholder));
    // The list holds exactly one item, coming from the single vLastCalls entry seeded above.
    EXPECT_EQ(Child<QComboBox>("cboNumber")->count(), 1);
    EXPECT_TRUE(Child<QLabel>("lblDuration")->text().isEmpty());
    // The pad waits for the line.
    EXPECT_TRUE(WindowComponentInfo.bDialPadBlocked);
    // Each name is streamed into the failure message, so a failing check says which widget stayed
    // enabled.
    for (const char* name : {"imgD1", "imgDPoundKey", "imgDial", "imgClear", "imgHold"})
        EXPECT_FALSE(Child(name)->isEnabled()) << name;
    EXPECT_FALSE(Child("imgCallHist")->isEnabled());
    EXPECT_FALSE(Child("imgRejectCall")->isVisible());
    EXPECT_FALSE(Child("imgBgRinging")->isVisible());
    // The saved speaker volume is the ring volume from the start.
    EXPECT_EQ(Child<QSlider>("barSpk")->value(), 7);
    EXPECT_EQ(Child<QSlider>("barMic")->value(), 4);
    // The ring volume is the speaker step times ten: the saved 7 gives 70. The toggle test checks
    // the same scale after a step up.
    EXPECT_EQ(VaxSIPInfo.nRingVol, 70);
    // Both timers run.
    EXPECT_TRUE(Window().tmrMain()->isActive());
    // tmrMain fires every 5 s and tmrOneSec every second; both are already running on the first
    // look.
    EXPECT_EQ(Window().tmrMain()->interval(), 5000);
    EXPECT_TRUE(Window().tmrOneSec()->isActive());
    EXPECT_EQ(Window().tmrOneSec()->interval(), 1000);
}

TEST_F(PrincipalView, HintsAndPromptFollowTheLanguage) {
    // The guard puts LanguageIndex back when the test ends, even after a failed expectation, so
    // later tests see the language they started with.
    struct Restore {
        int saved = LanguageIndex;
        ~Restore() { LanguageIndex = saved; }
    } restore;
    LanguageIndex = 0;
    EXPECT_EQ(Child("imgHold")->toolTip().toStdString(), Tr(TMsg::HintHold));
    EXPECT_FALSE(Child("imgHold")->toolTip().isEmpty());
    // Dropping the window makes the following Child() calls see a window built under language 1.
    // Hints and the number prompt are checked as that fresh window shows them.
    principal.reset();
    LanguageIndex = 1;
    for (const char* name : {"imgMicrophone", "imgSpeaker", "imgAutoAnswer", "imgDoNotDisturb",
                             "imgHold", "imgRecording", "imgCallTransfer", "imgVoiceMessage"})
        EXPECT_TRUE(Child(name)->toolTip().isEmpty()) << name;
    EXPECT_TRUE(Child<QComboBox>("cboNumber")->currentText().isEmpty());
}

// The ringing layout hides the number box, pad and history, and shows the reject button and the
// ringing background. It moves the dial button to (30, 420); leaving the layout restores it to
// (106, 465).
TEST_F(PrincipalView, RingingLayoutAndBack) {
    Online();
    IMainView& view = Window();
    view.SetRingingLayout(true);
    for (const char* name :
         {"cboNumber", "imgD1", "imgD0", "imgDStar", "imgDPoundKey", "imgClear", "imgCallHist"})
        EXPECT_FALSE(Child(name)->isVisible()) << name;
    EXPECT_TRUE(Child("imgRejectCall")->isVisible());
    EXPECT_TRUE(Child("imgBgRinging")->isVisible());
    EXPECT_EQ(Child("imgDial")->pos(), QPoint(30, 420));
    EXPECT_TRUE(Child("imgDial")->isVisible());

    view.SetRingingLayout(false);
    for (const char* name : {"cboNumber", "imgD1", "imgClear", "imgCallHist"})
        EXPECT_TRUE(Child(name)->isVisible()) << name;
    EXPECT_FALSE(Child("imgRejectCall")->isVisible());
    EXPECT_FALSE(Child("imgBgRinging")->isVisible());
    EXPECT_EQ(Child("imgDial")->pos(), QPoint(106, 465));
}

// SetNumberBoxItems replaces the list entries but leaves the typed text alone; only
// SetNumberBoxText overwrites it.
TEST_F(PrincipalView, RefillingTheListKeepsWhatWasTyped) {
    IMainView& view = Window();
    auto* box = Child<QComboBox>("cboNumber");
    box->setEditText("55512");
    view.SetNumberBoxItems({"2002", "3003"});
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "55512");
    view.SetNumberBoxText("Ana");
    EXPECT_EQ(box->currentText(), "Ana");
}

TEST_F(PrincipalView, WithoutATrayTheMessageShowsInTheWindowForItsTime) {
    // With a tray the message would go there instead of the in-window label, so the test only runs
    // without one.
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
    // Nor a notification service: this process never reaches a session bus.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    IMainView& view = Window();
    // The body arrives with a leading "\r\n", and the label shows title and body separated by a
    // single newline.
    view.ShowTrayMessage(MSG_TRAYERROR, "Qel Phone", "\r\n3003 - device", 300);
    auto* notice = Child<QLabel>("lblNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "Qel Phone\n3003 - device");
    QElapsedTimer clock;
    clock.start();
    // The event loop is pumped in 10 ms steps for up to 3 s. The notice must hide by then, and not
    // before 250 ms, which is close to the 300 ms it was given.
    while (notice->isVisible() && clock.elapsed() < 3000) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(notice->isVisible());
    EXPECT_GE(clock.elapsed(), 250);
}

TEST_F(PrincipalView, DialButtonDialsAnswersAndHangsUp) {
    Online();
    Child<QComboBox>("cboNumber")->setEditText("2002");
    Child<QAbstractButton>("imgDial")->click();
    EXPECT_EQ(control.Count("Connect(0,"), 1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIALING);
    EXPECT_EQ(Child<QLabel>("lblName")->text(), "2002");

    Child<QAbstractButton>("imgDial")->click();  // while dialing: hang up
    EXPECT_EQ(control.Count("Disconnect(0)"), 1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);

    // The ringing state and call id are written straight into VaxSIPInfo, and the answer is
    // expected to use that id.
    VaxSIPInfo.tSIPState = STATE_RINGING;
    VaxSIPInfo.MyIncomingCallInfo.sCallId = "call-7";
    Child<QAbstractButton>("imgDial")->click();  // while ringing: answer
    EXPECT_EQ(control.Count("AcceptCall(0,call-7"), 1);
}

// A reject click while online reaches the control not at all; while ringing, it rejects by the
// incoming call id.
TEST_F(PrincipalView, RejectButtonOnlyWhileRinging) {
    Online();
    Child<QAbstractButton>("imgRejectCall")->click();
    EXPECT_EQ(control.Count("RejectCall("), 0);
    VaxSIPInfo.tSIPState = STATE_RINGING;
    VaxSIPInfo.MyIncomingCallInfo.sCallId = "call-8";
    Child<QAbstractButton>("imgRejectCall")->click();
    EXPECT_EQ(control.Count("RejectCall(call-8)"), 1);
}

TEST_F(PrincipalView, TogglesFlipTheirSwitchAndShowIt) {
    Online();
    Child<QAbstractButton>("imgDoNotDisturb")->click();
    EXPECT_TRUE(VaxSIPInfo.bInDND);
    EXPECT_EQ(control.Count("EnableDonotDisturb("), 1);

    // With no call, recording only arms or disarms the switch, so a second click turns it back
    // off.
    Child<QAbstractButton>("imgRecording")->click();  // idle: armed for the next call
    EXPECT_TRUE(VaxSIPInfo.bInRec);
    Child<QAbstractButton>("imgRecording")->click();
    EXPECT_FALSE(VaxSIPInfo.bInRec);

    // Hold needs a call, so on an idle line neither the switch nor the control changes.
    Child<QAbstractButton>("imgHold")->click();  // no call to hold
    EXPECT_FALSE(VaxSIPInfo.bInHold);
    EXPECT_EQ(control.Count("HoldLine("), 0);

    // Muting the microphone also disables its slider.
    Child<QAbstractButton>("imgMicrophone")->click();
    EXPECT_TRUE(VaxSIPInfo.bInMicMute);
    EXPECT_FALSE(Child("barMic")->isEnabled());
    // Muting the speaker silences the cues too; the step buttons still move the slider.
    Child<QAbstractButton>("imgSpeaker")->click();
    EXPECT_TRUE(VaxSIPInfo.bInSpkMute);
    EXPECT_TRUE(VaxSIPInfo.bInRingMute);
    EXPECT_FALSE(Child("barSpk")->isEnabled());
    // The step button still works on a disabled slider. The ring volume follows as step times ten,
    // e.g. a step from 7 to 8 gives 80.
    const int before = Child<QSlider>("barSpk")->value();
    Child<QAbstractButton>("imgUpSpk")->click();
    EXPECT_EQ(Child<QSlider>("barSpk")->value(), before + 1);
    EXPECT_EQ(VaxSIPInfo.nRingVol, (before + 1) * 10);
    // Unmuting the speaker lifts the ring mute too and enables the slider again.
    Child<QAbstractButton>("imgSpeaker")->click();
    EXPECT_FALSE(VaxSIPInfo.bInRingMute);
    EXPECT_TRUE(Child("barSpk")->isEnabled());
}

// The clock label starts empty and is filled by the one-second timer within 3 s. It holds five
// characters with 'h' third, e.g. "09h41".
TEST_F(PrincipalView, TheOneSecondTimerKeepsTheClock) {
    auto* clockLabel = Child<QLabel>("lblDateTime");
    EXPECT_TRUE(clockLabel->text().isEmpty());
    QElapsedTimer clock;
    clock.start();
    while (clockLabel->text().isEmpty() && clock.elapsed() < 3000) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(clockLabel->text().size(), 5);
    EXPECT_EQ(clockLabel->text()[2], 'h');
}

}  // namespace
}  // namespace qel
