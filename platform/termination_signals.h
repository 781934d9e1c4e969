#pragma once
// SIGTERM, SIGHUP and SIGINT (a session ending without session management, `kill`, Ctrl+C)
// turned into one call on the UI thread, so the program ends in its own order: save,
// unregister, end. Create and destroy on the UI thread; one instance at a time.

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace qel {

class TerminationSignals : public QObject {
  public:
    // `onSignal` runs once, for the first of these signals; later ones wait for it to finish.
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;  // the signals' default handling comes back
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  private:
    void Drain();

    std::function<void()> onSignal_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    bool handled_ = false;
};

}  // namespace qel
