// Remote commands end to end: the whole phone in-process, registered with Kamailio, takes
// NOTIFY commands that a server sends through the PBX, dials baresip and hangs up again;
// the same command sent straight from another local address is ignored.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/untVariables.h"
#include "tests/e2e/whole_phone.h"
#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/fixtures/pbx.h"
#include "tests/fixtures/remote_party.h"
#include "tests/support/modal_driver.h"
#include "tests/support/wait_until.h"

namespace qel {
namespace {

using test::WaitUntil;

// Registered at static initialisation, so gtest sets up the null sound devices before any test.
// The returned pointer is kept only so the call can run at namespace scope.
const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

// A command server: NOTIFY requests over UDP from a loopback address of its choice.
class CommandServer {
  public:
    // sin_port stays 0 from the value-initialisation, so bind lets the kernel choose a free port
    // on the given address, and getsockname reads that port back. If either call fails, the socket
    // is closed and Ok() reports false.
    explicit CommandServer(const char* address) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, address, &local.sin_addr);
        // getsockname needs len set to the size of the buffer it may fill.
        socklen_t len = sizeof local;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
            close(fd_);
            fd_ = -1;
        }
        port_ = ntohs(local.sin_port);
        address_ = address;
    }
    ~CommandServer() {
        if (fd_ >= 0) close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }

    // One command NOTIFY for user 1001, sent to `port` on 127.0.0.1.
    void Send(int port, const std::string& command, const std::string& dest) {
        // The sequence number makes the branch, tag, Call-ID and CSeq differ on each send, so a
        // second command is not taken as a retransmission of the first.
        ++seq_;
        const std::string n = std::to_string(seq_);
        const std::string text =
            "NOTIFY sip:1001@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP " + address_ + ":" +
            std::to_string(port_) + ";branch=z9hG4bKcmd" + std::to_string(port_) + "x" + n +
            ";rport\r\nMax-Forwards: 70\r\n"
            "From: \"Qel\" <sip:qel@" +
            address_ + ">;tag=cmd" + n + "\r\nTo: <sip:1001@127.0.0.1>\r\nCall-ID: cmd-" + n + "-" +
            std::to_string(port_) + "@" + address_ + "\r\nCSeq: " + n +
            " NOTIFY\r\nEvent: qel\r\nQelCmnd: " + command + "\r\nQelDest: " + dest +
            "\r\nContent-Length: 0\r\n\r\n";
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    // Counts sends, starting at 1 on the first.
    int seq_ = 0;
    std::string address_;
};

// The PBX and the remote party are started once and shared by the suite. Each test gets its own
// settings file and its own SIP port.
class NotifyE2e : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pbx_ = new test::Pbx;
        ASSERT_TRUE(pbx_->Start()) << pbx_->Log();
        peer_ = new test::RemoteParty(*pbx_, {});
        ASSERT_TRUE(peer_->Start()) << peer_->Log();
    }
    static void TearDownTestSuite() {
        delete peer_;
        delete pbx_;
    }

    void SetUp() override {
        // An ASSERT in SetUpTestSuite only returns from that function, so a failed start leaves
        // peer_ null. This check then stops each test early.
        ASSERT_NE(peer_, nullptr);
        sipPort_ = test::FreeLoopbackPort();
        // The port is kept in sipPort_ so the stranger can address the phone directly.
        test::SettingValues values = test::PbxAccount(*pbx_, sipPort_);
        values.insert(values.end(),
                      {{"CODECS.CODEC_1", "G711 U-LAW"}, {"ADVANCED.EnableKeepAlive", "0"}});
        test::WriteUserSettings(user_.SettingsFile(), values);
    }

    void RunPhone(const std::function<void()>& scenario) {
        EXPECT_EQ(test::RunPhoneWithScenario(&window_, scenario), 0);
    }

    std::string Status() const {
        return window_->findChild<QLabel*>("lblStatus")->text().toStdString();
    }
    bool WaitForStatus(const std::string& text) {
        const bool seen = WaitUntil([&] { return Status() == text; }, 8000);
        if (!seen) ADD_FAILURE() << "status is \"" << Status() << "\", not \"" << text << "\"";
        return seen;
    }

    static inline test::Pbx* pbx_ = nullptr;
    static inline test::RemoteParty* peer_ = nullptr;
    test::FreshUser user_;
    test::ModalDriver driver_;
    QWidget* window_ = nullptr;
    int sipPort_ = 0;
};

TEST_F(NotifyE2e, CommandsThroughThePbxDialAndHangUpWhileStrangersAreIgnored) {
    RunPhone([&] {
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        CommandServer server("127.0.0.1");
        ASSERT_TRUE(server.Ok());

        // Sent to the PBX's port, which forwards it to the registered 1001, so the command comes
        // from a proxy.
        server.Send(pbx_->Port(), "QelPhoneDial", "1002");
        ASSERT_TRUE(WaitForStatus("1001 - Em uso"));
        EXPECT_EQ(window_->findChild<QComboBox*>("cboNumber")->currentText().toStdString(), "1002");
        ASSERT_TRUE(peer_->WaitForEvent("CALL_ESTABLISHED", 5000));

        server.Send(pbx_->Port(), "QelPhoneHangup", "");
        ASSERT_TRUE(WaitForStatus("1001 - Disponível"));
        EXPECT_TRUE(peer_->WaitForEvent("CALL_CLOSED", 5000));

        // Straight to the phone from an address that is no proxy: counted, not obeyed.
        CommandServer stranger("127.0.0.2");
        ASSERT_TRUE(stranger.Ok());
        // Takes a snapshot of the counter, so the wait below expects exactly this one more NOTIFY.
        const int received = AppInfo.nCountSIPMsgNotify;
        stranger.Send(sipPort_, "QelPhoneDial", "1003");
        ASSERT_TRUE(WaitUntil([&] { return AppInfo.nCountSIPMsgNotify == received + 1; }, 5000));
        // The predicate is never true, so this is a one-second pause that gives a wrongly obeyed
        // dial time to change the status.
        WaitUntil([] { return false; }, 1000);
        EXPECT_EQ(Status(), "1001 - Disponível");
        EXPECT_EQ(VaxSIPInfo.tSIPState, STATE_ONLINE);
    });
    // The stranger's 1003 must not appear here in place of 1002.
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "1002");
    EXPECT_TRUE(driver_.BoxTexts().empty());
}

}  // namespace
}  // namespace qel
