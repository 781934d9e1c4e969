// Start-up checks of the controller, with the real settings file, real message
// boxes and choice dialog (offscreen), the real skin file of this build. Only the
// sound-card list comes from the test, as the engine's seam.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <filesystem>
#include <functional>

#include "control/untValidate.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"
#include "platform/folders.h"
#include "tests/support/fake_vax_control.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/message_boxes_qt.h"

namespace qel {
namespace {

using test::AsShown;
using test::ModalDriver;

// Builds services whose sound-card query reports `capture` entries named "Mic" and `playback`
// entries named "Speaker". A zero gives an empty list, which start-up reports as an error.
TValidateServices Devices(int capture, int playback) {
    TValidateServices s;
    s.listSoundDevices = [capture, playback] {
        SoundDeviceLists l;
        l.capture.assign(capture, "Mic");
        l.playback.assign(playback, "Speaker");
        return l;
    };
    return s;
}

class ValidateStartup : public ::testing::Test {
  protected:
    // Start-up reads and fills globals, so each test clears every record and points the home
    // folder at a fresh temporary folder. The settings file is read from Lib/ inside that folder.
    void SetUp() override {
        ResetAllRecords();
        LanguageIndex = 0;
        AppInfo.bIsRunning = true;
        AppInfo.sUserHomePath = home.str();
        AppInfo.sAppFilePath = ExecutableFolder();
        SetMessageBoxes(&boxes);
    }
    // Ensures no pointer to this fixture's message boxes outlives it.
    void TearDown() override { SetMessageBoxes(nullptr); }

    // Writes one value into the settings file under the temporary home. The cipher is set up just
    // before the write and freed just after it, so each call stands alone.
    void Setting(const std::string& section, const std::string& key, const std::string& value) {
        ASSERT_TRUE(ForceDirectories(home.str() + "Lib/"));
        ASSERT_TRUE(InitConfigCipher());
        WriteConfigValue(section, key, value);
        FreeConfigCipher();
    }
    // Sets the four values the account check looks at.
    void CompleteAccount() {
        Setting("SIP", "SIPDomain", "pbx.local");
        Setting("SIP", "SIPProxy", "127.0.0.1");
        Setting("SIP", "SIPAuthLogin", "1001");
        Setting("SIP", "SIPAuthPassword", "pw1001");
    }

    test::TempDir home;
    QtMessageBoxes boxes;
    ModalDriver driver;
};

TEST_F(ValidateStartup, MissingSettingsFileShows0001ThenStartsWithDefaults) {
    // Set to a call in progress first, so the check below shows that the constructor resets the
    // line state.
    VaxSIPInfo.tSIPState = STATE_INCALL;
    // No settings file exists yet, so start-up shows M0001, creates Lib and carries on with
    // default values.
    TValidate validate(Devices(1, 1));

    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], AsShown(TrIn(TMsg::M0001, 0)));
    EXPECT_EQ(driver.Captions()[0], "Qel Phone");
    EXPECT_TRUE(DirectoryExists(home.str() + "Lib"));
    EXPECT_FALSE(AppInfo.bForceAppTerminate);
    EXPECT_EQ(ConfigInfo.sSkinName, "SkinQel");
    EXPECT_EQ(ConfigInfo.nSIPPort, 5060);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_NONE);
    EXPECT_EQ(LanguageIndex, 0);
}

TEST_F(ValidateStartup, LanguageSelection) {
    struct Case {
        const char* stored;
        int index;
        const char* language;
    };
    // Only the exact upper-case codes "US" and "ES" select indexes 1 and 2. Lower case, "PT" and
    // "BR" all fall back to index 0 and store "BR".
    for (const Case c : {Case{"US", 1, "US"}, Case{"ES", 2, "ES"}, Case{"BR", 0, "BR"},
                         Case{"us", 0, "BR"}, Case{"PT", 0, "BR"}}) {
        SCOPED_TRACE(c.stored);
        // Each pass clears what the previous constructor filled and sets the two paths again.
        ResetAllRecords();
        AppInfo.sUserHomePath = home.str();
        AppInfo.sAppFilePath = ExecutableFolder();
        // Overwrites the single language value, so each pass reads only its own case.
        Setting("PANEL", "LANGUAGE", c.stored);
        TValidate validate(Devices(1, 1));
        EXPECT_EQ(LanguageIndex, c.index);
        EXPECT_EQ(ConfigInfo.sLanguage, c.language);
        EXPECT_FALSE(AppInfo.bForceAppTerminate);
    }
    LanguageIndex = 0;
}

TEST_F(ValidateStartup, ReportListsEveryErrorInOrderInTheChosenLanguage) {
    Setting("PANEL", "LANGUAGE", "ES");
    // Both device lists are empty. Both errors are collected and shown together in one box.
    TValidate validate(Devices(0, 0));

    // The report is the header followed by each error and a "\r\n", in Spanish as index 2. M0003
    // comes from the missing playback list, as the (1, 0) case below shows, and it is listed
    // before M0004.
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], AsShown(TrIn(TMsg::ErrorsHead, 2) + TrIn(TMsg::M0003, 2) +
                                            "\r\n" + TrIn(TMsg::M0004, 2) + "\r\n"));
    // Errors found during start-up ask the program to end.
    EXPECT_TRUE(AppInfo.bForceAppTerminate);
    EXPECT_EQ(ComposedMessage.nMsgPos, 2);
    LanguageIndex = 0;
}

TEST_F(ValidateStartup, AlteredOrMissingSkinIsReportedAfterTheDevices) {
    // A copy of this build's Lib/ with one byte of the skin changed.
    test::TempDir app;
    ASSERT_TRUE(ForceDirectories(app.str() + "Lib/"));
    // Reads the skin file shipped next to the test binary. The test needs that file to exist.
    std::string skin = test::ReadFile(ExecutableFolder() + "Lib/SkinQel.asz");
    ASSERT_FALSE(skin.empty());
    // Flips the low bit of the middle byte, so the file is still there but its content is altered.
    skin[skin.size() / 2] ^= 0x01;
    test::WriteFile(app.path() / "Lib/SkinQel.asz", skin);
    AppInfo.sAppFilePath = app.str();

    // Devices(1, 0) adds the playback error, which is listed ahead of the skin error.
    TValidate validate(Devices(1, 0));
    ASSERT_EQ(driver.BoxTexts().size(), 2u);  // 0001 (no settings file), then the report
    EXPECT_EQ(driver.BoxTexts()[1], AsShown(TrIn(TMsg::ErrorsHead, 0) + TrIn(TMsg::M0003, 0) +
                                            "\r\n" + TrIn(TMsg::M0008, 0) + "\r\n"));

    // With the skin file removed and both device lists filled, the second start reports the skin
    // error alone, in the same way as the altered file.
    std::filesystem::remove(app.path() / "Lib/SkinQel.asz");
    ResetAllRecords();
    AppInfo.sUserHomePath = home.str();
    AppInfo.sAppFilePath = app.str();
    TValidate again(Devices(1, 1));
    // The second start adds two more boxes, and the last one is its report.
    ASSERT_EQ(driver.BoxTexts().size(), 4u);
    EXPECT_EQ(driver.BoxTexts()[3],
              AsShown(TrIn(TMsg::ErrorsHead, 0) + TrIn(TMsg::M0008, 0) + "\r\n"));
}

TEST_F(ValidateStartup, MalformedNumberEndsStartUpWith0006NamingTheKeyAndText) {
    // "12x" is not a whole number. Start-up stops at it with 0006, quoting the section, key and
    // text, and sets exit code 1.
    Setting("SIP", "SIPExpire", "12x");
    TValidate validate(Devices(1, 1));
    // Apart from the quoted key and value, the message is in the default language, index 0.
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0],
              "0006 - Erro: [SIP] SIPExpire: '12x' is not a valid integer value durante a "
              "inicialização do processo de Validate.");
    EXPECT_TRUE(AppInfo.bForceAppTerminate);
    EXPECT_EQ(AppInfo.nExitCode, 1);
}

// A settings file that is there but cannot be read ends the start with 0005 naming the path and
// the reason, and stays as it was: starting on defaults would let the next save replace it.
TEST_F(ValidateStartup, UnreadableSettingsFileIsReportedAndKept) {
    // The settings file path that start-up reads, under the temporary home.
    const std::string path = home.str() + "Lib/Config.ht";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a folder in its place", [&] { ASSERT_TRUE(ForceDirectories(path)); }, "Is a directory"},
        {"no permission",
         [&] {
             // Writes a real value first so that the file exists, then removes every permission
             // from it.
             Setting("APP", "MIC_VOL", "7");
             ASSERT_EQ(chmod(path.c_str(), 0), 0);
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (getuid() == 0 && std::string(c.reason) == "Permission denied")
            continue;  // root reads all
        // Removes whatever the previous case left at the path, file or folder, before this case
        // builds its own.
        std::filesystem::remove_all(path);
        ResetAllRecords();
        AppInfo.sUserHomePath = home.str();
        AppInfo.sAppFilePath = ExecutableFolder();
        // The driver keeps every box from earlier cases, so only the count added from here on is
        // checked.
        const size_t seen = driver.BoxTexts().size();
        c.make();
        {
            // The controller lives in its own scope, so the file's presence is checked only after
            // it is destroyed.
            TValidate validate(Devices(1, 1));
            ASSERT_EQ(driver.BoxTexts().size(), seen + 1);
            const std::string report = driver.BoxTexts().back();
            EXPECT_NE(report.find(AsShown(TrIn(TMsg::M0005, 0))), std::string::npos) << report;
            EXPECT_NE(report.find(path), std::string::npos) << report;
            EXPECT_NE(report.find(c.reason), std::string::npos) << report;
            // The missing-file notice must not appear: the file exists, it just cannot be read.
            EXPECT_EQ(report.find(AsShown(TrIn(TMsg::M0001, 0))), std::string::npos) << report;
            EXPECT_TRUE(AppInfo.bForceAppTerminate);
            EXPECT_EQ(AppInfo.nExitCode, 1);
        }
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    // Gives the owner read and write permission back on the file left by the last case.
    chmod(path.c_str(), 0600);
}

class ProxyChoice : public ValidateStartup {
  protected:
    void Proxies(const std::string& alias1, const std::string& proxy2, const std::string& alias2) {
        Setting("SIP", "SIPProxy", "10.0.0.1");
        Setting("SIP", "SIPProxyAlias", alias1);
        Setting("SIP", "SIPProxy2", proxy2);
        Setting("SIP", "SIPProxyAlias2", alias2);
        Setting("SIP", "AlternativeProxy", "-1");
    }
    std::vector<std::string> offered;
    // Wraps a modal action so that, before it runs, every item of the dialog's drop-down list is
    // appended to `offered`.
    ModalDriver::Action Record(ModalDriver::Action then) {
        return [this, then](QWidget* modal) {
            if (auto* list = modal->findChild<QComboBox*>())
                for (int i = 0; i < list->count(); ++i)
                    offered.push_back(list->itemText(i).toStdString());
            then(modal);
        };
    }
};

TEST_F(ProxyChoice, AlternativeOffOrSecondProxyBlankUsesTheMainProxyWithoutAsking) {
    // The second proxy is only blanks, so it counts as unset and no choice is offered.
    Proxies("Main", " \t", "Alt");
    TValidate validate(Devices(1, 1));
    EXPECT_EQ(driver.ModalsSeen(), 0);
    EXPECT_EQ(ConfigInfo.sSIPProxyDefault, "10.0.0.1");

    Setting("SIP", "SIPProxy2", "10.0.0.2");
    // A real second proxy, but AlternativeProxy is 0: still no dialog, and the main proxy is used
    // and flagged as such.
    Setting("SIP", "AlternativeProxy", "0");
    ResetAllRecords();
    AppInfo.sUserHomePath = home.str();
    AppInfo.sAppFilePath = ExecutableFolder();
    TValidate again(Devices(1, 1));
    EXPECT_EQ(driver.ModalsSeen(), 0);
    EXPECT_EQ(ConfigInfo.sSIPProxyDefault, "10.0.0.1");
    EXPECT_TRUE(AppInfo.bUsingMainProxy);
}

TEST_F(ProxyChoice, ChoosingTheAlternativeUsesItAndBlankAliasesShowAddresses) {
    // Both aliases are blank or only blanks, so the list shows each proxy's address instead.
    Proxies("  ", "10.0.0.2", "");
    // Picks the second entry, the alternative proxy.
    driver.Queue(Record(ModalDriver::ChooseItem(1)));
    TValidate validate(Devices(1, 1));
    EXPECT_EQ(offered, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(driver.Captions().at(0), "Qel Phone");
    EXPECT_EQ(ConfigInfo.sSIPProxyDefault, "10.0.0.2");
    EXPECT_FALSE(AppInfo.bUsingMainProxy);
}

TEST_F(ProxyChoice, AliasesAreOfferedAndClosingTheDialogKeepsTheMainProxy) {
    Proxies("Matriz", "10.0.0.2", "Filial");
    // Closing the dialog without choosing counts as keeping the main proxy.
    driver.Queue(Record(ModalDriver::CloseWindow()));
    TValidate validate(Devices(1, 1));
    EXPECT_EQ(offered, (std::vector<std::string>{"Matriz", "Filial"}));
    EXPECT_EQ(ConfigInfo.sSIPProxyDefault, "10.0.0.1");
    EXPECT_TRUE(AppInfo.bUsingMainProxy);
}

TEST_F(ValidateStartup, AccountCheckStartsTheEngineOnlyWithACompleteAccount) {
    int windowShown = 0;
    {
        // A domain of only blanks leaves the account incomplete.
        Setting("SIP", "SIPDomain", "   ");
        Setting("SIP", "SIPProxy", "127.0.0.1");
        Setting("SIP", "SIPAuthLogin", "1001");
        Setting("SIP", "SIPAuthPassword", "pw1001");
        TValidate validate(Devices(1, 1));
        test::FakeVaxControl control;
        TVax vax(control, validate, validate.HangupLock);
        validate.AttachEngine(&vax);
        // Counts how often the configuration window would open, reporting no change each time.
        validate.showConfiguration = [&] {
            ++windowShown;
            return CONFIG_UNCHANGED;
        };
        // The incomplete account shows M0007 and opens the configuration window once. The engine
        // is never initialised, yet the call still returns true.
        EXPECT_TRUE(validate.VerifySIPConf(true));
        EXPECT_EQ(driver.BoxTexts().back(), TrIn(TMsg::M0007, 0));
        EXPECT_EQ(control.Count("InitializeEx("), 0);
        EXPECT_EQ(windowShown, 1);
        // Detached before the scope ends, as in the fixture's tear-down. `vax` is destroyed before
        // `validate` because it was declared later.
        validate.AttachEngine(nullptr);
    }
    CompleteAccount();  // the user name stays empty: it is not part of the check
    ResetAllRecords();
    AppInfo.bIsRunning = true;
    AppInfo.sUserHomePath = home.str();
    AppInfo.sAppFilePath = ExecutableFolder();
    // The count of boxes so far. The complete account must add none.
    const size_t boxes = driver.BoxTexts().size();
    TValidate validate(Devices(1, 1));
    test::FakeVaxControl control;
    TVax vax(control, validate, validate.HangupLock);
    validate.AttachEngine(&vax);
    validate.showConfiguration = [&] {
        ++windowShown;
        return CONFIG_UNCHANGED;
    };
    // With a complete account, the engine is initialised once and the line goes to registering
    // without opening the window. The count stays at the one from the first block.
    EXPECT_TRUE(validate.VerifySIPConf(true));
    EXPECT_EQ(control.Count("InitializeEx("), 1);
    EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_REGISTERING);
    EXPECT_EQ(windowShown, 1);
    EXPECT_EQ(driver.BoxTexts().size(), boxes);
    validate.AttachEngine(nullptr);
}

TEST_F(ValidateStartup, AClosingProgramShowsNoConfigurationWindow) {
    TValidate validate(Devices(1, 1));
    int windowShown = 0;
    validate.showConfiguration = [&] {
        ++windowShown;
        return CONFIG_CHANGED;
    };
    // A program that is closing skips the window even though the callback would report a change,
    // and the check still succeeds.
    AppInfo.bIsRunning = false;
    EXPECT_TRUE(validate.VerifySIPConf(false));
    EXPECT_EQ(windowShown, 0);
}

TEST_F(ValidateStartup, CloseSavesVolumesAndLastCallsOnly) {
    CompleteAccount();
    TValidate validate(Devices(1, 1));
    VaxSIPInfo.nMicVol = 7;
    VaxSIPInfo.nSpkVol = 3;
    WindowComponentInfo.vLastCalls[0] = "2001";
    // The blanks around this entry are gone after the reload.
    WindowComponentInfo.vLastCalls[9] = " 9 ";
    ConfigInfo.nSIPPort = 5999;  // saved only by the configuration window
    // Only the microphone and speaker volumes and the last calls are written. The reload below
    // finds the port back at its default of 5060.
    EXPECT_TRUE(validate.SaveGeneralIniCloseApp());

    ResetAllRecords();
    AppInfo.sUserHomePath = home.str();
    AppInfo.sAppFilePath = ExecutableFolder();
    TValidate reloaded(Devices(1, 1));
    EXPECT_EQ(VaxSIPInfo.nMicVol, 7);
    EXPECT_EQ(VaxSIPInfo.nSpkVol, 3);
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "2001");
    EXPECT_EQ(WindowComponentInfo.vLastCalls[9], "9");
    EXPECT_EQ(ConfigInfo.nSIPPort, 5060);
}

TEST_F(ValidateStartup, CloseSaveReportsFailureWhenTheFileCannotBeWritten) {
    TValidate validate(Devices(1, 1));
    std::filesystem::remove_all(home.path() / "Lib");
    // A regular file in place of the Lib folder makes the write fail, so the save returns false.
    test::WriteFile(home.path() / "Lib", "not a folder");
    EXPECT_FALSE(validate.SaveGeneralIniCloseApp());
}

}  // namespace
}  // namespace qel
