// The controller acting on the configuration window's outcome: saving the settings file,
// restarting the engine, the first run and a file that cannot be written. The window is
// the real one, shown modally and driven as a user does.
#include <QMessageBox>
#include <QTimer>
#include <filesystem>

#include "core/config_cipher.h"
#include "core/config_file.h"
#include "tests/ui/configuration_fixture.h"

namespace qel::test {
namespace {

// Fixture that runs the controller against the real configuration window, so that each
// VerifySIPConf call blocks in the window's modal loop until a queued step closes it.
class ConfigurationOutcome : public ConfigurationTest {
  protected:
    void SetUp() override {
        ConfigurationTest::SetUp();
        // With this hook installed, every VerifySIPConf call that opens the configuration shows
        // this fixture's window, and the queued driver steps run inside that showing.
        validate->showConfiguration = [this] { return window.ShowModal(); };
    }
    // When the window shows: `steps`, then a press of Save (or Cancel) as its own event.
    void WhenShown(std::function<void()> steps, const char* close = "Save") {
        // The window is shown again and again; the driver marks what it handled.
        window.setProperty("qelTestHandled", false);
        // The steps run when the driver meets the window. The press is deferred by a zero-time
        // single shot, so Save or Cancel arrives as its own event after the steps' events, not
        // inside the driver's handler.
        driver.Queue([this, steps, close](QWidget*) {
            steps();
            QTimer::singleShot(0, &window, [this, close] { Press(close); });
        });
    }
    void FillAccount() {
        Type("txtUserName", "1001");
        Type("txtAuthLogin", "1001");
        Type("txtAuthPassword", "pw1001");
        Type("txtDomain", "pbx.local");
        Type("txtSIPProxy1", "127.0.0.1:5080");
        // The box is clicked only while it is unchecked, so a window that already shows the second
        // proxy enabled is not toggled off.
        if (!Child<QCheckBox>("chkSIPProxy2")->isChecked()) Click("chkSIPProxy2");
        Type("txtSIPProxy2", "127.0.0.2");
    }
    std::string Stored(const char* section, const char* key) {
        return ReadConfigValue(section, key, "<none>");
    }
};

// Two showings: an edit that is cancelled, then a Save with no edits. Neither touches the file or
// calls InitializeEx.
TEST_F(ConfigurationOutcome, NothingChangedWritesNothingAndKeepsTheEngine) {
    WhenShown([this] { Type("txtUserName", "1001"); }, "Cancel");
    EXPECT_TRUE(validate->VerifySIPConf(false));
    WhenShown([] {});
    EXPECT_TRUE(validate->VerifySIPConf(false));
    EXPECT_EQ(ReadFile(ConfigFile()), kFileText);
    EXPECT_EQ(control.Count("InitializeEx("), 0);
    // Two modals means that only the two windows appeared and neither showing raised a message
    // box.
    EXPECT_EQ(driver.ModalsSeen(), 2);
}

TEST_F(ConfigurationOutcome, DevicesOnlySavesWithoutRestartingTheEngine) {
    WhenShown([this] {
        Page("cmdDevices");
        ClickRow("lstAudioOut", 2);
    });
    EXPECT_TRUE(validate->VerifySIPConf(false));
    EXPECT_EQ(Stored("AUDIO", "DeviceOut"), "Spk C");
    // Clicking row 2 of the output list stores index 2 and its name, the third entry.
    EXPECT_EQ(VaxSIPInfo.nAudioDeviceOut, 2);
    EXPECT_EQ(control.Count("InitializeEx("), 0);
    EXPECT_EQ(driver.BoxTexts().size(), 0u);
}

TEST_F(ConfigurationOutcome, ChangedSavesAndRestartsOnTheProxyInUse) {
    // One pass for each proxy in use. ClearCalls empties the engine call log, so each pass counts
    // only its own InitializeEx.
    for (bool main : {true, false}) {
        SCOPED_TRACE(main);
        control.ClearCalls();
        AppInfo.bUsingMainProxy = main;
        WhenShown([this] { FillAccount(); });
        EXPECT_TRUE(validate->VerifySIPConf(false));
        // The engine uses the field of the proxy in use, while the file's SIPProxy always holds
        // the first field's text.
        const std::string proxy = main ? "127.0.0.1:5080" : "127.0.0.2";
        EXPECT_EQ(ConfigInfo.sSIPProxyDefault, proxy);
        EXPECT_EQ(Stored("SIP", "SIPAuthPassword"), "pw1001");
        EXPECT_EQ(Stored("SIP", "SIPProxy"), "127.0.0.1:5080");
        ASSERT_EQ(control.Count("InitializeEx("), 1);
        // The recorded call must carry the password, an empty field, the domain and the proxy in
        // use, in that order.
        EXPECT_NE(control.CallsOf({"InitializeEx"})[0].find("pw1001,,pbx.local," + proxy + ","),
                  std::string::npos)
            << control.CallsOf({"InitializeEx"})[0];
        EXPECT_EQ(control.Count("RegisterToProxy("), 1);
    }
}

TEST_F(ConfigurationOutcome, FirstRunAsksForTheAccountThenRegisters) {
    // With the file gone this is a first run, and the first modal is a message box that the queued
    // step answers with its default button.
    std::filesystem::remove(ConfigFile());
    driver.Queue([](QWidget* box) { qobject_cast<QMessageBox*>(box)->defaultButton()->click(); });
    WhenShown([this] {
        EXPECT_EQ(CurrentPage(), "tabAccount");
        FillAccount();
    });
    // The first-run box is M0007. The engine is then initialised and left registering, and the new
    // file holds the account and G711 U-LAW as its first codec.
    EXPECT_TRUE(validate->VerifySIPConf(true));
    ASSERT_GE(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], AsShown(TrIn(TMsg::M0007, 0)));
    EXPECT_EQ(control.Count("InitializeEx("), 1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_REGISTERING);
    EXPECT_EQ(Stored("SIP", "SIPName"), "1001");
    EXPECT_EQ(Stored("CODECS", "CODEC_1"), "G711 U-LAW");
}

// A folder takes the file's place while the window is open, so the save that follows Save cannot
// succeed.
TEST_F(ConfigurationOutcome, AFileThatCannotBeWrittenIsReportedAndTheEngineStillRestarts) {
    WhenShown([this] {
        FillAccount();
        // Nothing can be renamed over a folder.
        std::filesystem::remove(ConfigFile());
        std::filesystem::create_directory(ConfigFile());
    });
    EXPECT_TRUE(validate->VerifySIPConf(false));
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    const std::string shown = driver.BoxTexts()[0];
    const std::string head = AsShown(TrIn(TMsg::M2009, 0) + ConfigFilePath());
    // The box opens with M2009 and the file's path, and must go on with more text after them.
    EXPECT_EQ(shown.substr(0, head.size()), head);
    EXPECT_GT(shown.size(), head.size() + 1) << "no reason given";
    EXPECT_EQ(control.Count("InitializeEx("), 1);
    EXPECT_EQ(ConfigInfo.sAuthPassword, "pw1001");
    // The failed save left the folder in place, yet the records and the engine still took the new
    // password.
    EXPECT_TRUE(std::filesystem::is_directory(ConfigFile()));
}

}  // namespace
}  // namespace qel::test
