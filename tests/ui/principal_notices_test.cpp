// Where the desktop has no tray, the window's messages go to the desktop's notification
// service over a real session bus (a private dbus-daemon); with no service they stay
// readable in the window.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QVariantMap>
#include <cstdlib>

#include "tests/fixtures/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/ui/principal_fixture.h"

namespace qel {
namespace {

// Stands for the desktop's notification service: records what it is asked to show.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    // Keep the arguments of the latest Notify call; calls counts every call.
    QString appIcon, summary, body;
    int timeout = 0;
    int calls = 0;

  public slots:
    // Matches the Notify method of the freedesktop notification interface, exported by
    // ExportAllSlots. The returned id is the call count, so the first is 1.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& title,
                const QString& text, const QStringList& actions, const QVariantMap& hints,
                int expireTimeout) {
        Q_UNUSED(appName);
        Q_UNUSED(replacesId);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        appIcon = icon;
        summary = title;
        body = text;
        timeout = expireTimeout;
        return static_cast<uint>(++calls);
    }
};

// One private dbus-daemon serves the whole suite. Its address goes into the environment before any
// test opens the session bus.
class PrincipalNotices : public test::PrincipalTest {
  protected:
    static void SetUpTestSuite() {
        const std::string config = dir_.str() + "bus.conf";
        // A session bus listening on a socket in the temporary folder, with EXTERNAL auth and a
        // policy that lets any client own any name.
        test::WriteFile(config,
                        "<busconfig><type>session</type><listen>unix:dir=" + dir_.str() +
                            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                            "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        // --print-address=1 writes the address to standard output, which is captured in bus.log.
        ASSERT_TRUE(bus_.Start("dbus-daemon",
                               {"--config-file=" + config, "--nofork", "--print-address=1"},
                               dir_.str() + "bus.log"));
        // Wait up to 5000 ms for the daemon to print its address.
        ASSERT_TRUE(test::WaitUntil(
            [] {
                return test::ReadTextFile(dir_.str() + "bus.log").find("unix:") !=
                       std::string::npos;
            },
            5000));
        std::string address = test::ReadTextFile(dir_.str() + "bus.log");
        // The address runs from "unix:" to the end of its line.
        address = address.substr(address.find("unix:"));
        address = address.substr(0, address.find('\n'));
        // The window's notices use the session bus, which is connected on first use.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    static void TearDownTestSuite() { bus_.Stop(); }

    // Inline statics are built once and shared by every test of the suite.
    static inline test::TempDir dir_;
    static inline test::ChildProcess bus_;
};

// Skipped where a tray exists. Without a service, the first message shows lblNotice. With one
// registered, an error notice reaches it with summary, icon "qelphone", timeout 4000 and a body
// with the leading CR LF dropped and markup escaped, and lblNotice stays hidden.
TEST_F(PrincipalNotices, WithoutATrayTheDesktopServiceShowsTheMessage) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    auto* notice = Child<QLabel>("lblNotice");

    // No service yet: the message stays in the window.
    Window().ShowTrayMessage(MSG_TRAYWARNING, "Qel Phone", "3003 - device", 2000);
    EXPECT_TRUE(notice->isVisible());
    // Hidden, so the later check shows the second message did not use it.
    notice->hide();

    NotificationService service;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &service,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));
    Window().ShowTrayMessage(MSG_TRAYERROR, "Qel Phone", "\r\n3003 - <b>device</b>", 4000);
    // Notify arrives over the bus, so the test waits for it instead of checking at once.
    ASSERT_TRUE(test::WaitUntil([&] { return service.calls == 1; }, 5000));
    EXPECT_EQ(service.summary, "Qel Phone");
    EXPECT_EQ(service.body, "3003 - &lt;b&gt;device&lt;/b&gt;");
    EXPECT_EQ(service.appIcon, "qelphone");
    EXPECT_EQ(service.timeout, 4000);
    EXPECT_FALSE(notice->isVisible());
    // Unregistered, so a later test starts again with no service on the bus.
    bus.unregisterService("org.freedesktop.Notifications");
    bus.unregisterObject("/org/freedesktop/Notifications");
}

}  // namespace
}  // namespace qel

#include "principal_notices_test.moc"
