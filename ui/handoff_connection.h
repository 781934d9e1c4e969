#pragma once
// One later start talking to the running copy: reads its records, hands the arguments on,
// answers. Owned by its socket's life; UI thread.

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

namespace qel {

class THandOffConnection : public QObject {
    Q_OBJECT
  public:
    // Takes `socket` over; deletes itself when the socket closes or goes quiet.
    THandOffConnection(QLocalSocket* socket,
                       std::function<void(const std::string&)> handleArgument);

  private:
    void OnReadyRead();
    // One step on what has arrived; false when more is needed or the connection ended.
    bool HandleNext();
    void Refuse();
    void Close();

    QLocalSocket* socket_;
    std::function<void(const std::string&)> handleArgument_;
    QByteArray buffer_;
    QTimer idle_;
    bool busy_ = false;  // arguments are being handled (a box may run its own loop)
};

}  // namespace qel
