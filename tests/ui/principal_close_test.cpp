// The close of the main window: refused unless confirmed (or forced), and when it
// goes ahead it saves the volumes and last calls and waits four one-second ticks
// while events keep flowing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "control/untValidate.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/message_boxes.h"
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

// Reads one key from the fixture's own settings file, initialising the cipher first. "<missing>"
// marks an absent key.
class PrincipalClose : public test::PrincipalTest {
  protected:
    std::string Saved(const std::string& section, const std::string& key) {
        EXPECT_TRUE(InitConfigCipher());
        return ReadConfigValue(section, key, "<missing>");
    }
};

// Without bCanClose, close() is refused: the window stays, the app keeps running, and nothing is
// saved, so MIC_VOL is still absent.
TEST_F(PrincipalClose, UnconfirmedCloseLeavesTheWindowOpen) {
    TfrmPrincipal& principal = Window();
    EXPECT_FALSE(principal.close());
    EXPECT_TRUE(principal.isVisible());
    EXPECT_TRUE(AppInfo.bIsRunning);
    EXPECT_EQ(Saved("APP", "MIC_VOL"), "<missing>");
}

// With bCanClose set, close() counts at least 4 ticks in nTimesToClose and takes at least 3000 ms.
// It then saves both volumes and the last call in slot 1 before hiding the window and clearing
// bIsRunning.
TEST_F(PrincipalClose, ConfirmedCloseSavesAndWaitsFourTicks) {
    TfrmPrincipal& principal = Window();
    VaxSIPInfo.nMicVol = 8;
    VaxSIPInfo.nSpkVol = 2;
    WindowComponentInfo.vLastCalls[1] = "3003";
    int ticksDuringWait = 0;
    QTimer probe;  // stands for events that must still be delivered during the wait
    QObject::connect(&probe, &QTimer::timeout, [&] { ++ticksDuringWait; });
    probe.start(250);

    WindowComponentInfo.bCanClose = true;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(principal.close());
    EXPECT_GE(AppInfo.nTimesToClose, 4);
    EXPECT_GE(clock.elapsed(), 3000);
    // At 250 ms a tick, 8 probe ticks need 2 seconds of delivered events, so a wait that blocked
    // the event loop would fail here.
    EXPECT_GE(ticksDuringWait, 8);
    EXPECT_FALSE(AppInfo.bIsRunning);
    EXPECT_FALSE(principal.isVisible());
    EXPECT_EQ(Saved("APP", "MIC_VOL"), "8");
    EXPECT_EQ(Saved("APP", "SPK_VOL"), "2");
    EXPECT_EQ(Saved("LASTCALLS", "CALL_1"), "3003");
}

TEST_F(PrincipalClose, ConfirmedCloseStopsTheEngineAfterSaving) {
    VaxSIPInfo.nTotalLine = 1;
    TfrmPrincipal& principal = Window();
    VaxSIPInfo.nSpkVol = 3;
    WindowComponentInfo.bCanClose = true;
    EXPECT_TRUE(principal.close());
    EXPECT_EQ(Saved("APP", "SPK_VOL"), "3");
    EXPECT_EQ(control.Count("UnInitialize("), 1);
    EXPECT_EQ(control.Count("CloseLine(0"), 1);
}

// The end-of-session query returns 1, sets the force flag, hides the window without any modal box
// and still saves the speaker volume.
TEST_F(PrincipalClose, EndOfSessionClosesWithoutAskingAndSaves) {
    TfrmPrincipal& principal = Window();
    VaxSIPInfo.nSpkVol = 9;
    EXPECT_EQ(principal.ExecQueryEndSession(), 1);
    EXPECT_TRUE(AppInfo.bForceAppTerminate);
    EXPECT_FALSE(principal.isVisible());
    EXPECT_EQ(Saved("APP", "SPK_VOL"), "9");
    EXPECT_EQ(driver.ModalsSeen(), 0);
}

}  // namespace
}  // namespace qel
