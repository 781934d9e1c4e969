// A later start hands its arguments to the copy that runs: the running copy is this test
// process (the real program entry, its window on the offscreen platform), the later start
// is the real program, or the real program entry in a helper that prints its boxes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/handoff_record.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "platform/folders.h"
#include "platform/handoff_socket_path.h"
#include "program/program_entry.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace qel {
namespace {

using test::WaitUntil;

const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

struct LaterStart {
    int exitCode = -1;
    std::string output;
};

class HandOff : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", run_.path().c_str(), 1);
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        ResetAllRecords();
        const std::string lib = home_.str() + ".config/Tobrisa/QelPhone/Lib/";
        ASSERT_TRUE(ForceDirectories(lib));
        ASSERT_TRUE(InitConfigCipher());
        WriteConfigValueAt(lib + "Config.ht", "URLREQUEST", "Enabled", "-1");
        WriteConfigValueAt(lib + "Config.ht", "URLREQUEST", "DialPrefix", "0");
        FreeConfigCipher();
    }

    // Runs the phone in this process with `arguments`; `scenario` runs once its window is
    // shown, then the window is closed as a user confirms it.
    void RunPhone(const std::vector<std::string>& arguments,
                  const std::function<void(QWidget*)>& scenario) {
        std::vector<std::string> words = {"qelphone"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        bool ran = false;
        EXPECT_EQ(RunQelPhone(static_cast<int>(words.size()), argv.data(), {[&](QWidget* window) {
                                  ran = true;
                                  // The account is incomplete: its box comes first.
                                  WaitUntil([&] { return !Boxes().empty(); }, 5000);
                                  scenario(window);
                                  WindowComponentInfo.bCanClose = true;
                                  window->close();
                              }}),
                  0);
        EXPECT_TRUE(ran) << "the main window was never shown";
    }

    // Starts `program` from the build's folder and keeps this copy's event loop turning
    // until it ends.
    static LaterStart Start(const std::string& program, const QStringList& arguments) {
        QProcess process;
        process.setProgram(QString::fromStdString(ExecutableFolder() + program));
        process.setArguments(arguments);
        process.start();
        LaterStart result;
        if (!process.waitForStarted(5000)) return result;
        if (!WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
            process.kill();
            process.waitForFinished(2000);
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = process.readAllStandardOutput().toStdString();
        return result;
    }

    const std::vector<std::string>& Boxes() const { return driver_.BoxTexts(); }
    static std::string LastCall(int index) { return WindowComponentInfo.vLastCalls[index]; }

    test::TempDir home_, run_;
    test::ModalDriver driver_;
};

TEST_F(HandOff, RequestsReachTheRunningCopyInOrderWithThePrefix) {
    RunPhone({}, [&](QWidget*) {
        struct Case {
            QStringList arguments;
            std::vector<std::string> dialled;  // newest first
        };
        const Case cases[] = {
            {{"dial_string=tel:555"}, {"0555"}},
            {{"dial_string=callto:1234"}, {"01234"}},
            {{"dial_string=tel:1", "not-a-request", "dial_string=callto:2"}, {"02", "01"}},
            {{"tel:+55 (11) 1234-5678"}, {"0551112345678"}},
        };
        int dials = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString());
            const LaterStart later = Start("qelphone", c.arguments);
            EXPECT_EQ(later.exitCode, 0);
            for (std::size_t i = 0; i < c.dialled.size(); ++i)
                EXPECT_EQ(LastCall(static_cast<int>(i)), c.dialled[i]);
            dials += static_cast<int>(c.dialled.size());
        }
        // Not registered: each dial was refused by the controller's own check.
        EXPECT_EQ(std::count(Boxes().begin(), Boxes().end(), TrIn(TMsg::M1002, 0)), dials);
    });
}

TEST_F(HandOff, APlainLaterStartIsRefusedAndLeavesTheRunningCopyAlone) {
    RunPhone({}, [&](QWidget* window) {
        window->showMinimized();
        WaitUntil([&] { return window->isMinimized(); }, 2000);
        const std::size_t before = Boxes().size();
        const LaterStart later = Start("program_second_start", {});
        EXPECT_EQ(later.exitCode, 1);  // refused: scripts see the failure
        EXPECT_EQ(later.output, "box: " + TrIn(TMsg::M0002, 0) + "\n");
        WaitUntil([] { return false; }, 200);
        EXPECT_TRUE(window->isMinimized());
        EXPECT_EQ(Boxes().size(), before);
        EXPECT_EQ(LastCall(0), "");
    });
}

TEST_F(HandOff, AFirstStartDoesNotDialItsOwnArguments) {
    RunPhone({"dial_string=tel:555"}, [&](QWidget*) {
        WaitUntil([] { return false; }, 300);
        EXPECT_EQ(LastCall(0), "");
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{TrIn(TMsg::M0007, 0)});
}

TEST_F(HandOff, TheDesktopEntryHandsAClickedLinkToTheRunningCopy) {
    std::ifstream entry(std::string(QEL_SOURCE_DIR) + "/packaging/qelphone.desktop");
    std::string line, exec;
    while (std::getline(entry, line))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    ASSERT_FALSE(exec.empty());
    // As a launcher does: split at blanks, %u becomes the link as one argument.
    std::istringstream words(exec);
    std::string program, word;
    words >> program;
    QStringList arguments;
    while (words >> word)
        arguments << (word == "%u" ? QString("tel:+55%20(11)%201234-5678")
                                   : QString::fromStdString(word));
    ASSERT_EQ(program, "qelphone");

    RunPhone({}, [&](QWidget*) {
        const LaterStart later = Start(program, arguments);
        EXPECT_EQ(later.exitCode, 0);
        EXPECT_EQ(LastCall(0), "0551112345678");
    });
}

// Sends raw bytes to the running copy's socket and returns its answer ("" when it closed
// without one), keeping the running copy's loop turning meanwhile.
std::string Exchange(const std::string& bytes, bool closeAfterSending = false) {
    QLocalSocket client;
    client.connectToServer(QString::fromStdString(HandOffSocketPath()));
    if (!client.waitForConnected(2000)) return "not connected";
    client.write(bytes.data(), static_cast<qint64>(bytes.size()));
    client.flush();
    if (closeAfterSending) {
        client.disconnectFromServer();
        return "";
    }
    WaitUntil(
        [&] {
            return client.bytesAvailable() >= 4 || client.state() != QLocalSocket::ConnectedState;
        },
        5000);
    return client.read(4).toStdString();
}

TEST_F(HandOff, TheSocketIsTheUsersOnlyAndHostileRecordsAreRefused) {
    RunPhone({}, [&](QWidget*) {
        struct stat st {};
        ASSERT_EQ(lstat(HandOffSocketPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_uid, getuid());

        const std::size_t before = Boxes().size();
        std::string wrongTag = BuildHandOffRecord({u"dial_string=tel:1"});
        wrongTag[0] = 'X';
        EXPECT_EQ(Exchange(wrongTag), BuildHandOffAnswer(0));
        ASSERT_TRUE(WaitUntil([&] { return Boxes().size() == before + 1; }, 3000));
        EXPECT_EQ(Boxes().back(),
                  test::AsShown(TrIn(TMsg::M1001, 0)) + TrIn(TMsg::HandOffInvalidData, 0));

        std::string huge = BuildHandOffRecord({});
        huge[4] = huge[5] = huge[6] = huge[7] = '\xff';
        EXPECT_EQ(Exchange(huge), BuildHandOffAnswer(0));
        // Cut short: the header promises more than comes before the sender leaves.
        std::string cut = BuildHandOffRecord({u"dial_string=tel:2"});
        EXPECT_EQ(Exchange(cut.substr(0, 20), true), "");
        // No terminator: the unfinished argument is not taken, the record is answered.
        std::string open = BuildHandOffRecord({u"dial_string=tel:3"});
        open.resize(open.size() - 4);
        open[4] = static_cast<char>(open.size() - 8);
        EXPECT_EQ(Exchange(open), BuildHandOffAnswer(1));

        WaitUntil([] { return false; }, 200);
        EXPECT_EQ(Boxes().size(), before + 1);
        EXPECT_EQ(LastCall(0), "");
        // The running copy still takes a proper hand-off.
        EXPECT_EQ(Start("qelphone", {"dial_string=tel:4"}).exitCode, 0);
        EXPECT_EQ(LastCall(0), "04");
    });
}

TEST_F(HandOff, ASocketLeftByADeadCopyIsReplaced) {
    const std::string path = HandOffSocketPath();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // the file stays, nobody listens

    RunPhone({}, [&](QWidget*) {
        EXPECT_EQ(Start("qelphone", {"dial_string=tel:9"}).exitCode, 0);
        EXPECT_EQ(LastCall(0), "09");
    });
}

TEST_F(HandOff, HelpAndVersionAnswerWithoutStartingOrDisturbing) {
    const LaterStart version = Start("qelphone", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("Qel Phone ", 0), 0u) << version.output;
    RunPhone({}, [&](QWidget*) {
        const std::size_t before = Boxes().size();
        const LaterStart help = Start("qelphone", {"--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.output, TrIn(TMsg::CommandLineUsage, 0));
        EXPECT_EQ(Boxes().size(), before);
    });
}

}  // namespace
}  // namespace qel
