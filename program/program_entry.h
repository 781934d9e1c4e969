#pragma once
#include <functional>

class QWidget;

namespace qel {

struct ProgramHooks {
    // Called once the main window is on screen (benchmarks and end-to-end tests).
    std::function<void(QWidget* mainWindow)> mainWindowShown;
};

// The whole life of the program: single-copy test, start-up checks, windows,
// message loop, close. Returns the process exit code.
int RunQelPhone(int argc, char** argv, const ProgramHooks& hooks = {});

}  // namespace qel
