/*
 * Listens on a local socket and creates one THandOffConnection per client that connects. Each
 * connection gets a copy of the argument handler and is parented to the receiver.
 */
#include "ui/handoff_receiver.h"

#include <sys/stat.h>

#include <QLocalSocket>

#include "ui/handoff_connection.h"

namespace qel {

THandOffReceiver::THandOffReceiver(TArgumentHandler handleArgument, QObject* parent)
    : QObject(parent), handleArgument_(std::move(handleArgument)) {
    connect(&server_, &QLocalServer::newConnection, this, &THandOffReceiver::OnNewConnection);
}

bool THandOffReceiver::Listen(const std::string& path) {
    if (path.empty()) return false;
    const QString name = QString::fromStdString(path);
    // Removes a leftover socket file at the path so that listen does not fail on it.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) return false;
    // After listen has created the socket file, it is set to owner read and write; the chmod
    // result is not checked.
    chmod(path.c_str(), 0600);
    return true;
}

void THandOffReceiver::OnNewConnection() {
    // Loops because one newConnection signal can stand for several pending clients.
    while (QLocalSocket* socket = server_.nextPendingConnection())
        (new THandOffConnection(socket, handleArgument_))->setParent(this);
}

}  // namespace qel
