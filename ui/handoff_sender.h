#pragma once
// A later start's side of the hand-off: finds the running copy's socket, sends it the
// program's arguments and waits for its answer, as long as the running copy takes (its
// dial may show a box first). Blocking; called by the program entry on its thread before
// anything else is created.

#include <QLocalSocket>
#include <string>
#include <vector>

namespace qel {

class THandOffSender {
  public:
    // `arguments`: the program's arguments, not its path, as given on the command line.
    THandOffSender(std::string socketPath, std::vector<std::string> arguments);

    // Connects to the running copy; false when none listens.
    bool FindRunningCopyWindow();
    // Sends the record and waits; true exactly when the answer is 1.
    bool SendCommandLineToRunningCopy();
    // True without sending when there are no arguments; then, or after an accepted
    // record, sends the notification.
    bool HandOffToRunningCopy();
    // False when no running copy listens; otherwise whether the hand-off failed.
    bool MayStartNewCopy();

  private:
    bool Write(const std::string& bytes);

    std::string socketPath_;
    std::vector<std::string> arguments_;
    QLocalSocket socket_;
};

}  // namespace qel
