// The whole program on a real X server, registered to the test PBX: the pad and the
// dial button are clicked with real pointer events, the far party answers, the
// duration runs, the call is hung up with the button; the screen shows the window's
// rounded corners cut away, and a hostile caller's name is never rendered as markup.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "control/untValidate.h"
#include "core/untVariables.h"
#include "tests/e2e/whole_phone.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/support/modal_driver.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/user_settings.h"
#include "tests/support/wait_until.h"

namespace qel {
namespace {

using test::WaitUntil;

// Registering at static initialisation makes gtest set up the null sound cards before the first
// test and tear them down after the last; the pointer is kept only so the call has somewhere to
// go.
const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

class WindowX11 : public ::testing::Test {
  protected:
    // One PBX and one answering party serve every test. If either fails to start, the ASSERT
    // leaves peer_ null, and the check in SetUp then stops each test instead of letting it crash.
    static void SetUpTestSuite() {
        pbx_ = new test::Pbx;
        ASSERT_TRUE(pbx_->Start()) << pbx_->Log();
        peer_ = new test::RemoteParty(*pbx_, {});
        ASSERT_TRUE(peer_->Start()) << peer_->Log();
    }
    static void TearDownTestSuite() {
        // The party is deleted before the PBX it was built against.
        delete peer_;
        delete pbx_;
        peer_ = nullptr;
        pbx_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(peer_, nullptr);
        // The account settings are written before the phone runs, so the phone reads them at
        // startup with G711 u-law as its first codec.
        test::SettingValues values = test::PbxAccount(*pbx_);
        values.insert(values.end(), {{"CODECS.CODEC_1", "G711 U-LAW"}});
        test::WriteUserSettings(user_.SettingsFile(), values);
    }
    // Hanging up the party after each test means the next test starts with no call.
    void TearDown() override { peer_->Hangup(); }

    void RunPhone(const std::function<void()>& scenario) {
        // window_ is passed by address and is used only inside the scenario; a nonzero exit code
        // from the phone fails the test.
        EXPECT_EQ(test::RunPhoneWithScenario(&window_, scenario), 0);
    }

    QString Label(const char* name) const {
        auto* label = window_->findChild<QLabel*>(QLatin1String(name));
        // A missing label gives a text no real label holds, so a comparison fails with a readable
        // message rather than dereferencing null.
        return label ? label->text() : QStringLiteral("<no label>");
    }
    bool WaitForStatus(const QString& text) {
        return WaitUntil([&] { return Label("lblStatus") == text; }, 8000);
    }

    // A real pointer click through the X server at a point of the window.
    bool ClickAt(QPoint local) {
        // The rectangles are relative to the window, and the window may sit anywhere on the
        // screen, so each point is mapped to screen coordinates for xdotool.
        const QPoint at = window_->mapToGlobal(local);
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()),
                       QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
        // Polling with WaitUntil, rather than blocking on the process, keeps the application
        // running so it can take the click while xdotool is still going.
        return WaitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 5000) &&
               xdotool.exitCode() == 0;
    }
    static QPoint Centre(QRect r) { return r.center(); }

    // Window id 0 grabs the whole root window, corners included.
    QImage Screen() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    static inline test::Pbx* pbx_ = nullptr;
    static inline test::RemoteParty* peer_ = nullptr;
    test::FreshUser user_;
    test::ModalDriver driver_;
    QWidget* window_ = nullptr;
};

// These are window-local rectangles; clicking kD1, kD0, kD0, kD2 is expected to give the digits
// "1002".
const QRect kD1{8, 248, 98, 55}, kD0{106, 411, 96, 54}, kD2{106, 248, 96, 55};
const QRect kDial{106, 465, 96, 56}, kReject{180, 420, 96, 56};

TEST_F(WindowX11, DialsByPointerTalksAndHangsUpWithRoundedCorners) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus(QStringLiteral("1001 - Disponível")))
            << Label("lblStatus").toStdString();
        for (const QRect key : {kD1, kD0, kD0, kD2}) ASSERT_TRUE(ClickAt(Centre(key)));
        ASSERT_TRUE(WaitUntil([&] { return WindowComponentInfo.sDigits == "1002"; }, 3000))
            << WindowComponentInfo.sDigits;
        ASSERT_TRUE(ClickAt(Centre(kDial)));
        ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 8000));
        // The comparison is on text, and it works because the duration is zero-padded: "00:03" >=
        // "00:02" holds, while "00:01" does not.
        EXPECT_TRUE(
            WaitUntil([&] { return Label("lblDuration") >= QStringLiteral("00:02"); }, 5000))
            << Label("lblDuration").toStdString();

        // The corners outside the rounded region show the white root window.
        const QImage screen = Screen();
        const QPoint corner = window_->mapToGlobal(QPoint(0, 0));
        // These four points lie just inside the window's bounding box, at its corners, where the
        // rounded shape is cut away.
        for (const QPoint outside :
             {QPoint(1, 1), QPoint(308, 1), QPoint(1, 585), QPoint(308, 585)})
            EXPECT_EQ(screen.pixel(corner + outside), qRgb(255, 255, 255))
                << outside.x() << "," << outside.y();
        // Points well inside the shape must not be white, so an all-white grab cannot pass the
        // corner checks.
        EXPECT_NE(screen.pixel(corner + QPoint(155, 300)), qRgb(255, 255, 255));
        EXPECT_NE(screen.pixel(corner + QPoint(20, 20)), qRgb(255, 255, 255));

        ASSERT_TRUE(ClickAt(Centre(kDial)));  // the dial button hangs up during a call
        EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
        EXPECT_TRUE(WaitForStatus(QStringLiteral("1001 - Disponível")));
    });
}

TEST_F(WindowX11, AHostileCallerNameIsShownAsPlainText) {
    // A display name made of entity text, which a rich-text label would render differently from
    // the raw string.
    const std::string hostile = "&lt;b&gt;x&lt;/b&gt;";
    test::ScriptedCaller caller("hostile@127.0.0.1", hostile);
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus(QStringLiteral("1001 - Disponível")));
        ASSERT_TRUE(caller.Invite(ConfigInfo.nSIPPort, caller.PlainOffer()));
        // Poll runs inside the wait so the caller handles the phone's responses while the test
        // waits for the ringing state.
        ASSERT_TRUE(WaitUntil(
            [&] {
                caller.Poll();
                return VaxSIPInfo.tSIPState == STATE_RINGING;
            },
            5000));
        // Checking every label's format covers any label the name may reach, not just lblNumber.
        for (QLabel* label : window_->findChildren<QLabel*>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        // The label must show the raw name, shortened by the same rule the program uses, with no
        // escaping.
        EXPECT_EQ(Label("lblNumber").toStdString(), TValidate::AbbreviateText(hostile, 170));
        ASSERT_TRUE(ClickAt(Centre(kReject)));
        EXPECT_TRUE(WaitUntil(
            [&] {
                caller.Poll();
                // A final status of 400 or more means the call was refused after the reject click.
                return caller.FinalStatus() >= 400;
            },
            5000));
    });
}

}  // namespace
}  // namespace qel
