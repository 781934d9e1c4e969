/*
 * Sends a notice to the freedesktop notification service on the session bus as a Notify method
 * call. It first checks that the bus is connected and that the service is registered. It then
 * builds the message with urgency and desktop-entry hints and a body escaped for markup. The
 * result only says whether the call could be sent, not whether the notice was shown.
 */
#include "ui/desktop_notices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace qel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

// Desktop notification urgency: 0 low, 1 normal, 2 critical.
uchar Urgency(TTrayMessages_OPT kind) { return kind == MSG_TRAYINFO ? 0 : 1; }

}  // namespace

bool SendDesktopNotice(TTrayMessages_OPT kind, const QString& title, const QString& text,
                       int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The registration check is a blocking call to the bus, and Notify goes out only when it
    // reports the service.
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(kService).value())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                       kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(Urgency(kind)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("qelphone"));
    // The body is markup for some services; the texts here are plain.
    QString body = text;
    // '&' must be replaced first: done after '<', the "&lt;" it produced would turn into
    // "&amp;lt;".
    body.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // Notify's arguments in order: application name, replaces-id 0 (a new notice), icon, summary,
    // body, no actions, hints, and the timeout in milliseconds.
    call << QStringLiteral("qelphone") << 0u << QStringLiteral("qelphone") << title << body
         << QStringList() << hints << timeoutMs;
    // send queues the call and does not wait for the reply.
    return bus.send(call);
}

}  // namespace qel
