// The whole phone in-process against Kamailio on loopback, configured through its
// configuration window: the first run without a settings file, a new SIP port, and a
// settings file that cannot be written.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "control/untValidate.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "program/program_entry.h"
#include "tests/e2e/whole_phone.h"
#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/fixtures/pbx.h"
#include "tests/support/modal_driver.h"
#include "tests/support/wait_until.h"
#include "tests/useragent/raw_sip_socket.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

std::string Notify(int port) {
    return "NOTIFY sip:1001@127.0.0.1:" + std::to_string(port) +
           " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK-cfg;rport\r\n"
           "Max-Forwards: 70\r\nFrom: <sip:server@127.0.0.1>;tag=cfg\r\n"
           "To: <sip:1001@127.0.0.1>\r\nCall-ID: cfg@127.0.0.1\r\nCSeq: 1 NOTIFY\r\n"
           "Content-Length: 0\r\n\r\n";
}

class ConfigurationE2e : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pbx_ = new test::Pbx;
        ASSERT_TRUE(pbx_->Start()) << pbx_->Log();
    }
    static void TearDownTestSuite() {
        delete pbx_;
        pbx_ = nullptr;
    }

    void TearDown() override {
        if (!HasFailure()) return;
        for (const auto& text : driver_.BoxTexts()) std::cerr << "box: " << text << "\n";
    }

    std::string Lib() const { return user_.Home() + ".config/Tobrisa/QelPhone/Lib/"; }
    std::string File() const { return Lib() + "Config.ht"; }

    // Runs the program; `scenario` runs in its main loop once no start-up box or window is
    // open any more, then the main window is closed as a user confirms it.
    void RunPhone(const std::function<void()>& scenario) {
        char name[] = "qelphone";
        char* argv[] = {name, nullptr};
        QTimer starter;
        starter.setInterval(50);
        bool ran = false;
        int quietTicks = 0;
        QObject::connect(&starter, &QTimer::timeout, [&] {
            // A start-up box or window runs its own loop, and may be closing when it ticks:
            // the main loop is the only one, with nothing modal, twice in a row.
            const bool mainLoop =
                QThread::currentThread()->loopLevel() == 1 && !QApplication::activeModalWidget();
            quietTicks = mainLoop ? quietTicks + 1 : 0;
            if (quietTicks < 2) return;
            starter.stop();
            ran = true;
            scenario();
            WindowComponentInfo.bCanClose = true;
            window_->close();
        });
        const int rc = RunQelPhone(1, argv, {[&](QWidget* window) {
                                       window_ = window;
                                       starter.start();
                                   }});
        window_ = nullptr;
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(ran) << "the main loop never ran";
    }

    std::string Status() const {
        auto* label = window_->findChild<QLabel*>("lblStatus");
        return label ? label->text().toStdString() : "";
    }
    bool WaitForStatus(const std::string& text, int timeoutMs = 10000) {
        const bool seen = WaitUntil([&] { return Status() == text; }, timeoutMs);
        if (!seen) ADD_FAILURE() << "status is \"" << Status() << "\", not \"" << text << "\"";
        return seen;
    }

    // The configuration window as the user sees it.
    QWidget* Window() const { return QApplication::activeModalWidget(); }
    void Type(const char* name, const std::string& text) {
        auto* edit = Window()->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    void Click(const char* name) {
        auto* button = Window()->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // When the configuration window shows: `steps`, then Save pressed as its own event. Boxes
    // shown before it are answered with their default button.
    void WhenConfigurationShown(std::function<void()> steps) {
        // The window is shown again and again; the driver marks what it handled.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "frmConfiguration")
                window->setProperty("qelTestHandled", false);
        driver_.Queue([this, steps](QWidget* modal) { HandleUntilConfiguration(modal, steps); });
    }
    void HandleUntilConfiguration(QWidget* modal, std::function<void()> steps) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            driver_.Queue([this, steps](QWidget* next) { HandleUntilConfiguration(next, steps); });
            box->defaultButton()->click();
            return;
        }
        steps();
        QTimer::singleShot(0, modal, [modal] {
            for (auto* save : modal->findChildren<QPushButton*>())
                if (save->objectName().endsWith("Save") && save->isVisible()) save->click();
        });
    }
    // The configuration button's path, run from the main loop; true once it has returned.
    void OpenConfiguration(bool& done) {
        QTimer::singleShot(0, [&done] {
            Validate->VerifySIPConf(false);
            done = true;
        });
    }

    std::string ToolGet(const char* section, const char* key) {
        QProcess tool;
        tool.start("./qelphone-config",
                   {"--file", QString::fromStdString(File()), "get", section, key});
        EXPECT_TRUE(tool.waitForFinished(20000));
        return tool.readAllStandardOutput().toStdString();
    }

    static inline test::Pbx* pbx_ = nullptr;
    test::FreshUser user_;
    test::ModalDriver driver_;
    QWidget* window_ = nullptr;
};

TEST_F(ConfigurationE2e, FirstRunFillsTheAccountAndRegistersThenMovesToANewSipPort) {
    const int firstPort = test::FreeLoopbackPort();
    WhenConfigurationShown([&] {
        Type("txtUserName", "1001");
        Type("txtAuthLogin", "1001");
        Type("txtAuthPassword", "pw1001");
        Type("txtDomain", pbx_->Domain());
        Type("txtSIPProxy1", pbx_->Host() + ":" + std::to_string(pbx_->Port()));
        Click("cmdCodecs");
        auto* available = Window()->findChild<QListWidget*>("lstCodecAvailable");
        available->setCurrentItem(available->findItems("G711 U-LAW", Qt::MatchExactly).front());
        Click("cmdCodecAdd");
        // Nothing is chosen yet on a first run.
        Click("cmdDevices");
        for (const char* list : {"lstAudioIn", "lstAudioOut", "lstAudioRing"})
            Window()->findChild<QListWidget*>(list)->setCurrentRow(0);
        Click("cmdNetwork");
        Type("txtSIPPort", std::to_string(firstPort));
        Type("txtRTPPort", std::to_string(test::FreeLoopbackPortPair()));
    });
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        EXPECT_EQ(driver_.BoxTexts().back(), test::AsShown(TrIn(TMsg::M0007, 0)));
        // Enciphered in the file, readable with the administrator's tool.
        EXPECT_EQ(test::ReadFile(File()).find("pw1001"), std::string::npos);
        EXPECT_EQ(ToolGet("SIP", "SIPAuthPassword"), "pw1001\n");
        EXPECT_EQ(ToolGet("CODECS", "CODEC_1"), "G711 U-LAW\n");
        EXPECT_EQ(test::SendUdp(firstPort, Notify(firstPort)).rfind("SIP/2.0 200", 0), 0u);

        const int newPort = test::FreeLoopbackPort();
        WhenConfigurationShown([&] {
            Click("cmdNetwork");
            Type("txtSIPPort", std::to_string(newPort));
        });
        bool done = false;
        OpenConfiguration(done);
        ASSERT_TRUE(WaitUntil([&] { return done; }, 15000));
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        EXPECT_EQ(ToolGet("NETWORK", "SIPPort"), std::to_string(newPort) + "\n");
        // The engine listens on the new port only.
        EXPECT_EQ(test::SendUdp(newPort, Notify(newPort)).rfind("SIP/2.0 200", 0), 0u);
        EXPECT_EQ(test::SendUdp(firstPort, Notify(firstPort), 500), "");
    });
}

TEST_F(ConfigurationE2e, ASettingsFileThatCannotBeWrittenIsReportedAndTheAccountStaysRegistered) {
    test::SettingValues account = test::PbxAccount(*pbx_);
    account.emplace_back("CODECS.CODEC_1", "G711 U-LAW");
    test::WriteUserSettings(File(), account);
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        WhenConfigurationShown([&] {
            Type("txtDisplayName", "Agente 1001");
            // The default device name is none of the sound server's.
            for (const char* list : {"lstAudioIn", "lstAudioOut", "lstAudioRing"})
                Window()->findChild<QListWidget*>(list)->setCurrentRow(0);
            // Nothing can be renamed over a folder, whoever runs the test.
            fs::remove(File());
            fs::create_directory(File());
        });
        bool done = false;
        OpenConfiguration(done);
        ASSERT_TRUE(WaitUntil([&] { return done; }, 15000));
        ASSERT_EQ(driver_.BoxTexts().size(), 1u);
        EXPECT_EQ(driver_.BoxTexts()[0].rfind("2009 - ", 0), 0u);
        EXPECT_NE(driver_.BoxTexts()[0].find(File()), std::string::npos);
        EXPECT_EQ(ConfigInfo.sDisplayName, "Agente 1001");
        EXPECT_TRUE(WaitForStatus("1001 - Disponível"));
    });
}

}  // namespace
}  // namespace qel
