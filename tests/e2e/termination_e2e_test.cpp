// Ended from outside (SIGTERM, as a session manager or `kill` ends it): the phone closes as a
// confirmed close does, saving the volumes and last calls and unregistering at the PBX.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/untVariables.h"
#include "program/program_entry.h"
#include "tests/e2e/whole_phone.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/support/modal_driver.h"
#include "tests/support/user_settings.h"
#include "tests/support/wait_until.h"

namespace qel {
namespace {

using test::WaitUntil;

// Registering during static initialisation makes gtest set this environment up before any test and
// tear it down after all of them; the pointer itself is never used.
const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

// EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion can only be used in a function
// returning void; the cipher is freed again after each read.
std::string Stored(const std::string& file, const char* section, const char* key) {
    EXPECT_TRUE(InitConfigCipher());
    const std::string text = ReadConfigValueAt(file, section, key, "<none>").sText;
    FreeConfigCipher();
    return text;
}

TEST(TerminationE2e, SigtermSavesUnregistersAndEndsAsAConfirmedClose) {
    test::Pbx pbx;
    ASSERT_TRUE(pbx.Start()) << pbx.Log();
    test::RemoteParty::Options party;
    // Without auto-answer, the dialled phone stays ringing until the peer hangs up.
    party.autoAnswer = false;
    test::RemoteParty peer(pbx, party);
    ASSERT_TRUE(peer.Start()) << peer.Log();

    test::FreshUser user;
    const std::string file = user.SettingsFile();
    test::SettingValues account = test::PbxAccount(pbx);
    account.emplace_back("ADVANCED.EnableKeepAlive", "0");
    test::WriteUserSettings(file, account);
    // The URI names the PBX's port, not the phone's, so the call reaches the phone only through
    // its registration.
    const std::string phoneUri = "sip:1001@127.0.0.1:" + std::to_string(pbx.Port());

    test::ModalDriver driver;
    char name[] = "qelphone";
    char* argv[] = {name, nullptr};
    bool signalled = false;
    const int rc = RunQelPhone(
        1, argv, {[&](QWidget*) {
            ASSERT_TRUE(WaitUntil([] { return VaxSIPInfo.tSIPState == STATE_ONLINE; }, 8000));
            // Reachable through the PBX while it runs.
            ASSERT_TRUE(peer.Dial(phoneUri));
            ASSERT_TRUE(WaitUntil([] { return VaxSIPInfo.tSIPState == STATE_RINGING; }, 8000));
            peer.Hangup();
            ASSERT_TRUE(peer.WaitForEvent("CALL_CLOSED", 8000));
            ASSERT_TRUE(WaitUntil([] { return VaxSIPInfo.tSIPState == STATE_ONLINE; }, 8000));
            // Values changed just before the signal are the ones checked in the settings file
            // afterwards, which shows the SIGTERM shutdown wrote them.
            VaxSIPInfo.nMicVol = 7;
            WindowComponentInfo.vLastCalls[0] = "5551234";
            signalled = raise(SIGTERM) == 0;
        }});
    // Checked outside the scenario: a failed ASSERT inside it only returns from the lambda,
    // leaving signalled false.
    ASSERT_TRUE(signalled);
    EXPECT_EQ(rc, 0);
    // Shutdown must not have shown any message box.
    EXPECT_TRUE(driver.BoxTexts().empty());

    EXPECT_EQ(Stored(file, "APP", "MIC_VOL"), "7");
    EXPECT_EQ(Stored(file, "LASTCALLS", "CALL_0"), "5551234");
    // No longer registered: the PBX has nowhere to send the call.
    ASSERT_TRUE(peer.Dial(phoneUri));
    ASSERT_TRUE(peer.WaitForEvent("CALL_CLOSED", 8000)) << pbx.Log();
    std::string closed;
    // The last CALL_CLOSED wins, and that is the second call's, since the first call closed before
    // the signal.
    for (const std::string& event : peer.Events())
        if (event.find("CALL_CLOSED") != std::string::npos) closed = event;
    EXPECT_NE(closed.find("480"), std::string::npos) << closed;
}

}  // namespace
}  // namespace qel
