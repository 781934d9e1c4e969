#pragma once
// The whole phone run in-process by end-to-end tests: a user of its own, user 1001's account at
// the test PBX, and one run of the program with the test's scenario inside its main loop.
// UI thread.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QWidget>
#include <functional>
#include <string>

#include "core/untVariables.h"
#include "program/program_entry.h"
#include "tests/fixtures/free_port.h"
#include "tests/fixtures/pbx.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_settings.h"

namespace qel::test {

// User 1001's account at `pbx` on free loopback ports. Calls from the PBX carry its bare
// address, which the second proxy entry lets through the caller check. Tests add their own keys.
inline SettingValues PbxAccount(const Pbx& pbx, int sipPort = FreeLoopbackPort()) {
    return {
        {"SIP.SIPName", "1001"},
        {"SIP.SIPAuthLogin", "1001"},
        {"SIP.SIPAuthPassword", "pw1001"},
        {"SIP.SIPDomain", pbx.Domain()},
        {"SIP.SIPProxy", pbx.Host() + ":" + std::to_string(pbx.Port())},
        {"SIP.SIPProxy2", pbx.Host()},
        {"NETWORK.SIPPort", std::to_string(sipPort)},
        {"NETWORK.RTPPort", std::to_string(FreeLoopbackPortPair())},
    };
}

// A user with nothing behind them: home and runtime folders of their own while the object
// lives, and every record of the program reset.
class FreshUser {
  public:
    FreshUser() {
        setenv("XDG_RUNTIME_DIR", run_.path().c_str(), 1);
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        ResetAllRecords();
    }
    std::string Home() const { return home_.str(); }
    std::string SettingsFile() const { return UserSettingsFile(home_.str()); }

  private:
    TempDir home_, run_;
};

// Runs the program; `scenario` runs once the main window is shown (`*window` points at it
// meanwhile), then the window is closed as a user confirms it, which stops the engine.
// Returns the program's exit status.
inline int RunPhoneWithScenario(QWidget** window, const std::function<void()>& scenario) {
    char name[] = "qelphone";
    char* argv[] = {name, nullptr};
    bool ran = false;
    const int rc = RunQelPhone(1, argv, {[&](QWidget* shown) {
                                   *window = shown;
                                   ran = true;
                                   scenario();
                                   WindowComponentInfo.bCanClose = true;
                                   shown->close();
                               }});
    *window = nullptr;
    EXPECT_TRUE(ran) << "the main window was never shown";
    return rc;
}

}  // namespace qel::test
