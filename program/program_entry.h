#pragma once
#include <functional>
#include <memory>

class QWidget;

namespace qel {

class IVaxSIPUserAgent;

struct ProgramHooks {
    // Called once the main window is on screen (benchmarks and end-to-end tests).
    std::function<void(QWidget* mainWindow)> mainWindowShown;
    // Creates the SIP user-agent control in place of the real one (tests); may throw, as
    // the real one does when its libraries cannot start.
    std::function<std::unique_ptr<IVaxSIPUserAgent>()> createSIPControl = nullptr;
};

// The whole life of the program: single-copy test, start-up checks, windows,
// message loop, close. Returns the process exit code.
int RunQelPhone(int argc, char** argv, const ProgramHooks& hooks = {});

}  // namespace qel
