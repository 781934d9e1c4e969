#pragma once
// The running copy's side of the hand-off: a local socket only this user can reach, where a
// later start sends its arguments. Each argument of an accepted record goes to the handler
// on the UI thread, in order, before the answer 1 goes back. A record with another tag is
// answered 0 and reported as message 1001; an oversized or cut-off one is answered 0.
// Lives on the UI thread.

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>

namespace qel {

class THandOffReceiver : public QObject {
    Q_OBJECT
  public:
    using TArgumentHandler = std::function<void(const std::string& argument)>;

    explicit THandOffReceiver(TArgumentHandler handleArgument, QObject* parent = nullptr);

    // Listens at `path` with mode 0600. A socket file already there is a dead copy's (the
    // caller holds the single-copy lock) and is replaced. False when it cannot listen.
    bool Listen(const std::string& path);

  private:
    void OnNewConnection();

    TArgumentHandler handleArgument_;
    QLocalServer server_;
};

}  // namespace qel
