// The whole phone in-process, with the real SIP control against Kamailio and baresip on
// loopback, its timers running for real, driven and read through its main window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "control/untValidate.h"
#include "core/timer_schedules.h"
#include "core/untVariables.h"
#include "tests/e2e/whole_phone.h"
#include "tests/fixtures/audio_analysis.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/support/modal_driver.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/wait_until.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

void Pause(int ms) {
    WaitUntil([] { return false; }, ms);
}

bool Pactl(const QStringList& arguments) {
    QProcess pactl;
    pactl.start("pactl", arguments);
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0;
}

const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

class PhoneE2e : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pbx_ = new test::Pbx;
        ASSERT_TRUE(pbx_->Start()) << pbx_->Log();
        StartPeer();
    }

    // The remote party (user 1002) registered with the PBX as it is now.
    static void StartPeer() {
        delete peer_;
        test::RemoteParty::Options party;
        party.displayName = "Ana Souza";
        peer_ = new test::RemoteParty(*pbx_, party);
        ASSERT_TRUE(peer_->Start()) << peer_->Log();
    }

    static void TearDownTestSuite() {
        delete peer_;
        delete pbx_;
        peer_ = nullptr;
        pbx_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(peer_, nullptr);
        WriteSettings();
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "boxes shown:\n";
            for (const auto& text : driver_.BoxTexts()) std::cerr << "  " << text << "\n";
            std::cerr << "peer events:\n";
            for (const auto& e : peer_->Events()) std::cerr << "  " << e.substr(0, 160) << "\n";
        }
        peer_->Hangup();
    }

    void WriteSettings(const test::SettingValues& extra = {}) {
        test::SettingValues values = test::PbxAccount(*pbx_);
        values.insert(values.end(), {{"SIP.SIPDisplayName", "Agent 1001"},
                                     {"CODECS.CODEC_1", "G711 U-LAW"},
                                     {"CODECS.CODEC_2", "G711 A-LAW"}});
        values.insert(values.end(), extra.begin(), extra.end());
        test::WriteUserSettings(user_.SettingsFile(), values);
    }

    // `scenario` runs once the main window is shown; then the window is closed as a user
    // confirms it, which stops the engine.
    void RunPhone(const std::function<void()>& scenario) {
        EXPECT_EQ(test::RunPhoneWithScenario(&window_, scenario), 0);
    }

    std::string Label(const char* objectName) const {
        auto* label = window_->findChild<QLabel*>(objectName);
        if (!label) {
            ADD_FAILURE() << "the main window has no label " << objectName;
            return "";
        }
        return label->text().toStdString();
    }
    std::string Status() const { return Label("lblStatus"); }
    std::string NumberBox() const {
        auto* box = window_->findChild<QComboBox*>("cboNumber");
        if (!box) {
            ADD_FAILURE() << "the main window has no number box";
            return "";
        }
        return box->currentText().toStdString();
    }

    // The call duration, "mm:ss", shows at least `minimum` (a late tick may skip a second).
    bool DurationAtLeast(const std::string& minimum) const {
        const std::string shown = Label("lblDuration");
        return shown.size() == minimum.size() && shown >= minimum;
    }

    bool WaitForStatus(const std::string& text, int timeoutMs = 8000) {
        const bool seen = WaitUntil([&] { return Status() == text; }, timeoutMs);
        if (!seen) ADD_FAILURE() << "status is \"" << Status() << "\", not \"" << text << "\"";
        return seen;
    }

    bool CuePlaying() const {
        std::lock_guard<std::mutex> lock(Validate->AudioControlLock);
        return AppInfo.bAudioControlRunning;
    }

    // A press of a window button, as the user makes it; a disabled button takes none.
    void Press(const char* objectName) {
        auto* button = window_->findChild<QAbstractButton*>(objectName);
        ASSERT_NE(button, nullptr) << "the main window has no button " << objectName;
        ASSERT_TRUE(button->isEnabled()) << objectName << " is disabled";
        button->click();
    }
    // Types the number on the dial pad and presses the dial button.
    void Dial(const std::string& number) {
        for (char digit : number) {
            const std::string key = std::string("imgD") + digit;
            Press(key.c_str());
        }
        EXPECT_EQ(NumberBox(), number);
        Press("imgDial");
    }

    std::string PhoneUri() const {
        return "sip:1001@" + pbx_->Host() + ":" + std::to_string(pbx_->Port());
    }

    static inline test::Pbx* pbx_ = nullptr;
    static inline test::RemoteParty* peer_ = nullptr;
    test::FreshUser user_;
    test::ModalDriver driver_;
    QWidget* window_ = nullptr;
};

TEST_F(PhoneE2e, RegistersDialsTalksAndHangsUpWithTheBeep) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        Dial("1002");
        EXPECT_EQ(Status(), "1001 - Discando...");
        EXPECT_EQ(Label("lblName"), "1002");
        EXPECT_EQ(Label("lblNumber"), "1002");
        ASSERT_TRUE(WaitForStatus("1001 - Em uso"));
        ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
        // The one-second timer shows the call's duration.
        EXPECT_TRUE(WaitUntil([&] { return DurationAtLeast("00:02"); }, 4000))
            << Label("lblDuration");
        // A ringback still playing would take the beep's place.
        ASSERT_TRUE(WaitUntil([&] { return !CuePlaying(); }, 8000));

        Press("imgDial");  // hangs up during a call
        EXPECT_EQ(Status(), "1001 - Disponível");
        EXPECT_TRUE(CuePlaying()) << "no beep after the hang-up";
        EXPECT_EQ(Label("lblDuration"), "");
        EXPECT_EQ(Label("lblName"), "");
        EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
        // The beep ends by itself and frees the player.
        EXPECT_TRUE(WaitUntil([&] { return !CuePlaying(); }, 5000));
    });
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "1002");
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

// Keep-alive on (the default) and a registration granted for 20 s: the engine refreshes it
// several times during a minute's call, which goes on undisturbed and hangs up as usual.
TEST_F(PhoneE2e, MinuteLongCallOutlivesTheRefreshesAndHangsUp) {
    WriteSettings({{"ADVANCED.RegisterToProxyTime", "20"}});
    const auto registrations = [] {
        const std::string log = pbx_->Log();
        int count = 0;
        for (size_t at = log.find("registered 1001"); at != std::string::npos;
             at = log.find("registered 1001", at + 1))
            ++count;
        return count;
    };
    const auto peerClosed = [] {
        int count = 0;
        for (const auto& e : peer_->Events()) count += e.find("CALL_CLOSED") != std::string::npos;
        return count;
    };
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        Dial("1002");
        ASSERT_TRUE(WaitForStatus("1001 - Em uso"));
        ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
        const int registeredBefore = registrations();
        const int closedBefore = peerClosed();
        const bool disturbed = WaitUntil(
            [&] { return Status() != "1001 - Em uso" || peerClosed() != closedBefore; }, 60000);
        EXPECT_FALSE(disturbed) << "status \"" << Status() << "\" after " << Label("lblDuration");
        EXPECT_GE(registrations() - registeredBefore, 2) << "refreshes during the call";
        EXPECT_TRUE(DurationAtLeast("00:59")) << Label("lblDuration");

        Press("imgDial");
        EXPECT_EQ(Status(), "1001 - Disponível");
        EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
    });
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

TEST_F(PhoneE2e, IncomingCallRingsIsAnsweredAndEndedByTheFarEnd) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        ASSERT_TRUE(peer_->Dial(PhoneUri()));
        ASSERT_TRUE(WaitForStatus("1001 - Chamando"));
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_RINGING);
        EXPECT_EQ(Label("lblName"), "1002");
        EXPECT_EQ(Label("lblNumber"), "1002");
        EXPECT_EQ(VaxSIPInfo.MyIncomingCallInfo.sDisplayName, "Ana Souza");
        EXPECT_TRUE(CuePlaying()) << "the ring cue is not playing";

        Press("imgDial");  // answers while ringing
        EXPECT_EQ(Status(), "1001 - Em uso");
        ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
        EXPECT_TRUE(WaitUntil([&] { return DurationAtLeast("00:01"); }, 3000))
            << Label("lblDuration");

        ASSERT_TRUE(peer_->Hangup());
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        EXPECT_EQ(Label("lblName"), "");
        EXPECT_EQ(Label("lblDuration"), "");
        EXPECT_EQ(VaxSIPInfo.tCallDirection, CALL_NONE);
    });
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

// The PBX goes away for 30 s and comes back knowing nothing (no registrations, new nonces): the
// phone notices at its next refresh and registers again by itself within one retry period.
TEST_F(PhoneE2e, APbxThatComesBackIsRegisteredWithAgain) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        QElapsedTimer outage;
        outage.start();
        pbx_->Stop();
        // The refresh every 15 s meets no PBX; its transaction ends within 32 s.
        ASSERT_TRUE(WaitForStatus("1001 - Não Registrado", 50000));
        if (outage.elapsed() < 30000) Pause(30000 - static_cast<int>(outage.elapsed()));
        ASSERT_TRUE(pbx_->Restart()) << pbx_->Log();
        StartPeer();
        QElapsedTimer back;
        back.start();
        // A retry under way reaches the PBX by its retransmissions; otherwise the next retry
        // (15 s with the default keep-alive) does.
        ASSERT_TRUE(WaitForStatus("1001 - Disponível", 40000));
        std::cout << "[ figure ] registered again " << back.elapsed()
                  << " ms after the PBX came back\n";
        ASSERT_TRUE(peer_->Dial(PhoneUri()));
        ASSERT_TRUE(WaitForStatus("1001 - Chamando"));
        ASSERT_TRUE(peer_->Hangup());
        ASSERT_TRUE(WaitForStatus("1001 - Disponível - Chamada Perdida..."));
    });
}

// The device check reads the sound server's devices afresh each time: settings left at the default
// device match on a fresh installation, a headset plugged in after the start is found, and one
// pulled out is missed (balloon 3003).
TEST_F(PhoneE2e, TheDeviceCheckSeesHeadsetsComeAndGo) {
    const auto checkDue = [] { TimerSchedules.nCheckAudioDevicesCount = 12; };
    const auto checked = [] { return TimerSchedules.nCheckAudioDevicesCount == 0; };
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        EXPECT_EQ(ConfigInfo.sAudioDeviceOut, "Dispositivo Padrão");
        checkDue();
        ASSERT_TRUE(WaitUntil(checked, 7000));
        EXPECT_NE(VaxSIPInfo.nAudioDeviceIn, -1);
        EXPECT_NE(VaxSIPInfo.nAudioDeviceOut, -1);
        EXPECT_NE(VaxSIPInfo.nAudioDeviceRing, -1);

        QProcess load;
        load.start("pactl", {"load-module", "module-null-sink", "sink_name=qel_headset",
                             "sink_properties=device.description=Headset"});
        ASSERT_TRUE(load.waitForFinished(5000));
        const QString module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
        ConfigInfo.sAudioDeviceOut = "Headset";
        checkDue();
        ASSERT_TRUE(WaitUntil(checked, 7000));
        EXPECT_NE(VaxSIPInfo.nAudioDeviceOut, -1) << "the headset plugged in was not found";

        ASSERT_TRUE(Pactl({"unload-module", module}));
        checkDue();
        ASSERT_TRUE(WaitUntil(checked, 7000));
        EXPECT_EQ(VaxSIPInfo.nAudioDeviceOut, -1) << "the headset pulled out is still listed";
        ConfigInfo.sAudioDeviceOut = "Dispositivo Padrão";
    });
}

TEST_F(PhoneE2e, BusyDestinationShowsForSixTicksThenTheLineIsFree) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        Dial("9486");
        ASSERT_TRUE(WaitForStatus("1001 - Destino Ocupado"));
        QElapsedTimer shown;
        shown.start();
        ASSERT_TRUE(WaitForStatus("1001 - Disponível", 10000));
        // Six one-second ticks, the first of them less than a second away.
        EXPECT_GE(shown.elapsed(), 4800);
        EXPECT_LE(shown.elapsed(), 8000);
        EXPECT_EQ(Label("lblName"), "");
        EXPECT_EQ(VaxSIPInfo.nErrorCount, 0);
    });
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

// 180 from the far end: the ringback sounds at the next tick while the call is still set up.
TEST_F(PhoneE2e, RingingDestinationSoundsTheRingback) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        Dial("9186");  // rings for two and a half seconds, then answers busy
        EXPECT_TRUE(
            WaitUntil([&] { return VaxSIPInfo.tSIPState == STATE_DIALING && CuePlaying(); }, 2500))
            << "no ringback while the destination rang";
        EXPECT_TRUE(WaitForStatus("1001 - Destino Ocupado"));
    });
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

TEST_F(PhoneE2e, ServerFailureShowsItsCode) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        Dial("9503");
        ASSERT_TRUE(WaitForStatus("1001 - Falha na Discagem (503)"));
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_DIAL_ERROR);
    });
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

TEST_F(PhoneE2e, CallerWhoGivesUpLeavesAMissedCallToCallBack) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        ASSERT_TRUE(peer_->Dial(PhoneUri()));
        ASSERT_TRUE(WaitForStatus("1001 - Chamando"));
        ASSERT_TRUE(peer_->Hangup());
        ASSERT_TRUE(WaitForStatus("1001 - Disponível - Chamada Perdida..."));
        EXPECT_EQ(NumberBox(), "1002");
        EXPECT_EQ(Label("lblName"), "1002");
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    });
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

// "OUT-1001to1002-ddmmyy-hhnnss.wav": the moment it names, or -1.
std::time_t StampOf(const std::string& name) {
    static const std::regex pattern(R"(OUT-1001to1002-(\d\d)(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)\.wav)");
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) return -1;
    std::tm t{};
    t.tm_mday = std::stoi(m[1]);
    t.tm_mon = std::stoi(m[2]) - 1;
    t.tm_year = 100 + std::stoi(m[3]);
    t.tm_hour = std::stoi(m[4]);
    t.tm_min = std::stoi(m[5]);
    t.tm_sec = std::stoi(m[6]);
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST_F(PhoneE2e, RecordedCallHoldsBothPartiesInANamedWave) {
    // Our microphone: a 440 Hz source; the peer sends 1000 Hz.
    ASSERT_TRUE(Pactl({"load-module", "module-sine-source", "source_name=qel_sine", "rate=8000",
                       "frequency=440"}));
    ASSERT_TRUE(Pactl({"set-default-source", "qel_sine"}));
    std::string file;
    const std::time_t before = std::time(nullptr);
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        // Armed while idle: the next call is recorded.
        Press("imgRecording");
        EXPECT_TRUE(VaxSIPInfo.bInRec);
        Dial("1002");
        ASSERT_TRUE(WaitForStatus("1001 - Em uso"));
        ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));
        Pause(2500);
        Press("imgDial");  // hangs up during a call
        ASSERT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));
        file = VaxSIPInfo.sRecFileName;
    });
    const std::time_t after = std::time(nullptr);
    Pactl({"set-default-source", "qel_null.monitor"});
    Pactl({"unload-module", "module-sine-source"});

    ASSERT_FALSE(file.empty());
    const fs::path path(file);
    // Beside the program when its folder is writable, else in the user's folder.
    const std::string folder = path.parent_path().string() + "/";
    EXPECT_TRUE(folder == AppInfo.sAppFilePath + "Recordings/" ||
                folder == AppInfo.sUserHomePath + "Recordings/")
        << folder;
    const std::time_t stamp = StampOf(path.filename().string());
    EXPECT_GE(stamp, before - 1) << path.filename();
    EXPECT_LE(stamp, after + 1) << path.filename();
    test::PcmAudio audio;
    ASSERT_TRUE(test::ReadPcmWav(file, &audio)) << file;
    EXPECT_GT(audio.samples.size(), static_cast<size_t>(audio.sampleRate));
    EXPECT_GT(test::ToneShare(audio, 1000), 0.25) << "the far end's voice is missing";
    EXPECT_GT(test::ToneShare(audio, 440), 0.25) << "our own voice is missing";
    std::error_code ec;
    fs::remove(path, ec);
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

// The caller chooses its number, and the number names the recording: a number made of path
// steps still leaves the file in the Recordings folder, under the IN- pattern.
TEST_F(PhoneE2e, CallerNumberCannotMoveTheRecordingOutOfItsFolder) {
    test::ScriptedCaller caller("path-steps@127.0.0.1", "../../../tmp/qel");
    std::string file;
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        Press("imgRecording");
        ASSERT_TRUE(caller.Invite(ConfigInfo.nSIPPort, caller.PlainOffer()));
        ASSERT_TRUE(WaitUntil(
            [&] {
                caller.Poll();
                return Status() == "1001 - Chamando";
            },
            5000))
            << Status();
        Press("imgDial");  // answers while ringing
        ASSERT_TRUE(WaitUntil(
            [&] {
                caller.Poll();
                return caller.FinalStatus() == 200;
            },
            5000));
        EXPECT_EQ(Status(), "1001 - Em uso");
        Pause(500);
        Press("imgDial");  // hangs up during a call
        EXPECT_TRUE(WaitUntil(
            [&] {
                caller.Poll();
                return caller.ByeReceived();
            },
            5000));
        file = VaxSIPInfo.sRecFileName;
    });
    ASSERT_FALSE(file.empty());
    const fs::path path(file);
    const std::string folder = path.parent_path().string() + "/";
    EXPECT_TRUE(folder == AppInfo.sAppFilePath + "Recordings/" ||
                folder == AppInfo.sUserHomePath + "Recordings/")
        << file;
    EXPECT_TRUE(std::regex_match(path.filename().string(),
                                 std::regex(R"(IN-.*tmp.qelto1001-\d{6}-\d{6}\.wav)")))
        << path.filename();
    EXPECT_TRUE(fs::is_regular_file(path)) << file;
    std::error_code ec;
    fs::remove(path, ec);
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

}  // namespace
}  // namespace qel
