/*
 * Connects to a running copy's local socket, retrying for up to kFindMs. It then writes the
 * argument record, blocks for the four-byte answer and writes the closing notification.
 * MayStartNewCopy ties the steps together and is true only when a running copy was reached but the
 * hand-off did not succeed.
 */
#include "ui/handoff_sender.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include "core/handoff_record.h"

namespace qel {
namespace {

// A copy that is still starting has the lock before it listens: it is given this long.
constexpr int kFindMs = 2000;
// Pause between attempts when a connect fails at once, such as when no socket file exists yet.
constexpr int kRetryMs = 50;

}  // namespace

THandOffSender::THandOffSender(std::string socketPath, std::vector<std::string> arguments)
    : socketPath_(std::move(socketPath)), arguments_(std::move(arguments)) {}

bool THandOffSender::FindRunningCopyWindow() {
    if (socketPath_.empty()) return false;
    QElapsedTimer clock;
    clock.start();
    // A connect that fails at once is retried about every 50 ms until 2000 ms have passed. An
    // attempt that waits out its own kFindMs ends the loop after that single try.
    for (;;) {
        socket_.connectToServer(QString::fromStdString(socketPath_));
        if (socket_.waitForConnected(kFindMs)) return true;
        socket_.abort();
        if (clock.elapsed() >= kFindMs) return false;
        QThread::msleep(kRetryMs);
    }
}

bool THandOffSender::Write(const std::string& bytes) {
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Waiting with -1 has no time limit; the loop ends only when all bytes are written or the
    // socket fails.
    while (socket_.bytesToWrite() > 0)
        if (!socket_.waitForBytesWritten(-1)) return false;
    return true;
}

bool THandOffSender::SendCommandLineToRunningCopy() {
    std::vector<std::u16string> list;
    for (const std::string& argument : arguments_)
        list.push_back(QString::fromLocal8Bit(argument.c_str()).toStdU16String());
    if (!Write(BuildHandOffRecord(list))) return false;
    QByteArray answer;
    // Reads until exactly four answer bytes are in hand; false if the socket fails or closes
    // first.
    while (answer.size() < 4) {
        if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(-1)) return false;
        answer += socket_.read(4 - answer.size());
    }
    return ReadHandOffAnswer({answer.constData(), 4}) == kHandOffAccepted;
}

bool THandOffSender::HandOffToRunningCopy() {
    // With no arguments nothing is sent, and the hand-off counts as done.
    const bool handed = arguments_.empty() || SendCommandLineToRunningCopy();
    if (handed) Write(BuildHandOffNotification());
    socket_.disconnectFromServer();
    return handed;
}

bool THandOffSender::MayStartNewCopy() {
    if (!FindRunningCopyWindow()) return false;
    return !HandOffToRunningCopy();
}

}  // namespace qel
