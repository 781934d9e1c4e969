/*
 * Clicks into a VNC server as a minimal RFB client: `VncClick` connects, `Handshake` negotiates
 * the server's own protocol version with no authentication and reads past the server's init
 * message, then `Pointer` sends a move, a left press and a release at one point. `Read` blocks
 * until all bytes come or a wait times out.
 */
#include "tests/package/vnc_pointer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QtEndian>

namespace qel::test {

namespace {

constexpr int kWaitMs = 3000;
constexpr char kSecurityNone = 1;
constexpr char kPointerEvent = 5;

// Returns an empty array when a wait times out, dropping any partial bytes, so callers check only
// the size.
QByteArray Read(QTcpSocket& socket, qsizetype size) {
    QByteArray bytes;
    while (bytes.size() < size) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kWaitMs)) return {};
        bytes += socket.read(size - bytes.size());
    }
    return bytes;
}

quint32 ReadU32(QTcpSocket& socket) {
    const QByteArray bytes = Read(socket, 4);
    // On a short read the all-ones value fails both the security-type check (1) and the result
    // check (0).
    return bytes.size() == 4 ? qFromBigEndian<quint32>(bytes.constData()) : 0xFFFFFFFFu;
}

// Version and security: the server's own version is echoed; only "no authentication".
bool Handshake(QTcpSocket& socket) {
    const QByteArray version = Read(socket, 12);
    if (!version.startsWith("RFB 003.")) return false;
    socket.write(version);
    if (version == "RFB 003.003\n") {
        if (ReadU32(socket) != quint32(kSecurityNone)) return false;
    } else {
        const QByteArray count = Read(socket, 1);
        if (count.isEmpty() || count[0] == 0) return false;
        if (!Read(socket, static_cast<unsigned char>(count[0])).contains(kSecurityNone))
            return false;
        socket.write(QByteArray(1, kSecurityNone));
        // Versions are equal-length strings, so byte comparison orders them; from 3.8 the server
        // sends a result word where 0 means accepted.
        if (version >= "RFB 003.008\n" && ReadU32(socket) != 0) return false;
    }
    socket.write(QByteArray(1, 1));  // shared session
    const QByteArray init = Read(socket, 24);
    if (init.size() != 24) return false;
    // The fixed 24-byte part holds width, height and a 16-byte pixel format, so the name length
    // sits at offset 20.
    const quint32 nameLength = qFromBigEndian<quint32>(init.constData() + 20);
    return nameLength < 4096 && Read(socket, nameLength).size() == qsizetype(nameLength);
}

void Pointer(QTcpSocket& socket, quint8 buttons, int x, int y) {
    QByteArray event(6, 0);
    event[0] = kPointerEvent;
    event[1] = static_cast<char>(buttons);
    qToBigEndian<quint16>(static_cast<quint16>(x), event.data() + 2);
    qToBigEndian<quint16>(static_cast<quint16>(y), event.data() + 4);
    socket.write(event);
}

}  // namespace

bool VncClick(int port, int x, int y) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(port));
    if (!socket.waitForConnected(kWaitMs) || !Handshake(socket)) return false;
    // Buttons 0 then 1 then 0 at one point: move there, press the left button (bit 0), release.
    Pointer(socket, 0, x, y);
    Pointer(socket, 1, x, y);
    Pointer(socket, 0, x, y);
    socket.flush();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kWaitMs)) return false;
    // Give the server time to take the events before the connection goes.
    socket.waitForReadyRead(500);
    return true;
}

}  // namespace qel::test
