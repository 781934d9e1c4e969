#include "ui/handoff_connection.h"

#include <QPointer>
#include <string_view>

#include "core/handoff_record.h"
#include "core/untTranslate.h"
#include "ui/qel_application.h"

namespace qel {
namespace {

// A later start that stops talking half-way is let go after this long.
constexpr int kIdleMs = 10000;

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

THandOffConnection::THandOffConnection(QLocalSocket* socket,
                                       std::function<void(const std::string&)> handleArgument)
    : socket_(socket), handleArgument_(std::move(handleArgument)) {
    socket_->setParent(this);
    // Memory stays bounded by the largest record taken, whatever is sent.
    socket_->setReadBufferSize(64 * 1024);
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleMs);
    connect(&idle_, &QTimer::timeout, this, &THandOffConnection::Close);
    connect(socket_, &QLocalSocket::readyRead, this, &THandOffConnection::OnReadyRead);
    connect(socket_, &QLocalSocket::disconnected, this, &THandOffConnection::Close);
    idle_.start();
    OnReadyRead();
}

void THandOffConnection::OnReadyRead() {
    if (busy_) return;  // picked up when the arguments in hand are done
    QPointer<THandOffConnection> alive(this);
    while (alive && HandleNext()) {
    }
}

bool THandOffConnection::HandleNext() {
    if (socket_->state() != QLocalSocket::ConnectedState && socket_->bytesAvailable() == 0)
        return false;
    idle_.start();
    if (buffer_.size() < static_cast<qsizetype>(kHandOffHeaderBytes)) {
        buffer_ += socket_->read(static_cast<qint64>(kHandOffHeaderBytes) - buffer_.size());
        if (buffer_.size() < static_cast<qsizetype>(kHandOffHeaderBytes)) return false;
    }
    const THandOffHeader header = ReadHandOffHeader(View(buffer_));
    if (header.nTag == kHandOffNotificationTag) {
        // The notification that ends a hand-off: nothing to do.
        buffer_.clear();
        return true;
    }
    if (header.nTag != kHandOffTag) {
        Refuse();
        // Shown once the later start has its answer, outside the socket's signal.
        QTimer::singleShot(0, [] { TrataExceptionGeral(Tr(TMsg::HandOffInvalidData)); });
        return false;
    }
    if (header.nSize > kMaxHandOffDataBytes) {
        Refuse();
        return false;
    }
    const qint64 wanted = static_cast<qint64>(kHandOffHeaderBytes + header.nSize) - buffer_.size();
    if (wanted > 0) buffer_ += socket_->read(wanted);
    if (buffer_.size() < static_cast<qsizetype>(kHandOffHeaderBytes + header.nSize)) return false;

    const auto arguments = ParseHandOffList(View(buffer_).substr(kHandOffHeaderBytes));
    buffer_.clear();
    // A dial may show a box with a loop of its own, in which this connection can end.
    QPointer<THandOffConnection> alive(this);
    const auto handle = handleArgument_;
    busy_ = true;
    idle_.stop();
    for (const std::u16string& argument : arguments) {
        handle(QString::fromStdU16String(argument).toStdString());
        if (!alive) return false;
    }
    busy_ = false;
    idle_.start();
    socket_->write(QByteArray::fromStdString(BuildHandOffAnswer(kHandOffAccepted)));
    socket_->flush();
    return true;
}

void THandOffConnection::Refuse() {
    socket_->write(QByteArray::fromStdString(BuildHandOffAnswer(0)));
    socket_->flush();
    Close();
}

void THandOffConnection::Close() {
    idle_.stop();
    disconnect(socket_, nullptr, this, nullptr);
    socket_->disconnectFromServer();
    deleteLater();
}

}  // namespace qel
