// The phone as the package installs it (QEL_INSTALLED_PREFIX, default /usr), started from
// its installed paths with settings prepared by the installed qelphone-config: it registers
// with the test PBX, answers a call and records it in the user's folder, because the
// installed program folder is not writable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/package/vnc_pointer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

// The main window's size and the centre of its record button.
constexpr int kWindowWidth = 310, kWindowHeight = 587;
constexpr int kRecordX = 173, kRecordY = 183;

const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

fs::path Prefix() {
    const char* prefix = std::getenv("QEL_INSTALLED_PREFIX");
    return prefix && *prefix ? fs::path(prefix) : fs::path("/usr");
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
    return files;
}

class InstalledPhone : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(Prefix() / "bin/qelphone")) << "install the package first";
        ASSERT_NE(::access((Prefix() / "lib/qelphone").c_str(), W_OK), 0)
            << "run as a user who cannot write the program folder";
        ASSERT_TRUE(pbx_.Start()) << pbx_.Log();
        party_ = std::make_unique<test::RemoteParty>(pbx_, test::RemoteParty::Options{});
        ASSERT_TRUE(party_->Start()) << party_->Log();
        ::chmod(home_.path().c_str(), 0700);
        setenv("HOME", home_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home_.path().c_str(), 1);
        unsetenv("QELPHONE_CONFIG_PASSWORD");
    }

    // Through the installed tool, as an administrator prepares a user.
    void Set(const QString& section, const QString& key, const QString& value) {
        QProcess tool;
        tool.start(QString::fromStdString((Prefix() / "bin/qelphone-config").string()),
                   {"set", section, key, value});
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    void PrepareAccount(int sipPort, int rtpPort) {
        Set("SIP", "SIPName", "1001");
        Set("SIP", "SIPAuthLogin", "1001");
        Set("SIP", "SIPAuthPassword", "pw1001");
        Set("SIP", "SIPDomain", "127.0.0.1");
        Set("SIP", "SIPProxy", QString("127.0.0.1:%1").arg(pbx_.Port()));
        // Calls from the PBX carry its bare address: the second proxy entry lets them in.
        Set("SIP", "SIPProxy2", "127.0.0.1");
        Set("CODECS", "CODEC_1", "G711 U-LAW");
        Set("NETWORK", "SIPPort", QString::number(sipPort));
        Set("NETWORK", "RTPPort", QString::number(rtpPort));
        Set("CUSTOMBUTTONS", "AutoAnswerOn", "-1");
    }

    // The PBX refuses calls to 1001 until the phone has registered: dial until one is taken.
    bool CallThePhone() {
        const std::string uri = "sip:1001@127.0.0.1:" + std::to_string(pbx_.Port());
        for (int attempt = 0; attempt < 15; ++attempt) {
            if (!party_->Dial(uri)) return false;
            if (party_->WaitForEvent("CALL_ESTABLISHED", 4000)) return true;
            party_->Hangup();
            WaitUntil([] { return false; }, 1000);
        }
        return false;
    }

    test::Pbx pbx_;
    std::unique_ptr<test::RemoteParty> party_;
    test::TempDir home_;
    test::ChildProcess phone_;
};

TEST_F(InstalledPhone, RegistersAnswersAndRecordsInTheUsersFolder) {
    const int sipPort = test::FreeLoopbackPort();
    const int rtpPort = test::FreeLoopbackPortPair();
    const int vncPort = test::FreeLoopbackPort();
    ASSERT_TRUE(sipPort && rtpPort && vncPort);
    PrepareAccount(sipPort, rtpPort);

    // A screen the window's size: the window opens at its origin.
    setenv("QT_QPA_PLATFORM",
           QString("vnc:size=%1x%2:port=%3")
               .arg(kWindowWidth)
               .arg(kWindowHeight)
               .arg(vncPort)
               .toUtf8()
               .constData(),
           1);
    ASSERT_TRUE(phone_.Start((Prefix() / "bin/qelphone").string(), {},
                             (home_.path() / "phone.log").string()));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    ASSERT_TRUE(CallThePhone()) << party_->Log() << pbx_.Log();
    // The call is answered, so the window is up: the record button starts recording at once.
    // A failed handshake clicks nothing, so it may be tried again.
    ASSERT_TRUE(WaitUntil([&] { return test::VncClick(vncPort, kRecordX, kRecordY); }, 10000))
        << test::ReadTextFile((home_.path() / "phone.log").string());
    WaitUntil([] { return false; }, 2000);
    ASSERT_TRUE(party_->Hangup());
    ASSERT_TRUE(party_->WaitForEvent("CALL_CLOSED", 5000));

    const fs::path recordings = home_.path() / "config/Tobrisa/QelPhone/Recordings";
    std::vector<fs::path> files;
    EXPECT_TRUE(WaitUntil(
        [&] {
            files = FilesIn(recordings);
            return files.size() == 1 && fs::file_size(files[0]) > 44;
        },
        5000))
        << "files in " << recordings << ": " << files.size();
    if (!files.empty()) {
        EXPECT_EQ(files[0].filename().string().rfind("IN-1002to1001-", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(Prefix() / "lib/qelphone/Recordings"));
    phone_.Stop();
}

}  // namespace
}  // namespace qel
