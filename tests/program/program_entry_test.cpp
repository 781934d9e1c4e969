// The program entry in-process, under the program's own application class.
#include "program/program_entry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "platform/folders.h"
#include "platform/single_copy_lock.h"
#include "tests/fixtures/null_audio_environment.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/message_boxes_qt.h"
#include "ui/qel_application.h"
#include "useragent/IVaxSIPUserAgent.h"

namespace qel {
namespace {

// Starts the real program as the copy that already runs, holding the per-user lock.
class RunningCopy {
  public:
    explicit RunningCopy(const test::TempDir& home) {
        pid_ = fork();
        // Only the child, where fork returned 0, takes this branch: it points HOME at the test's
        // folder and drops XDG_CONFIG_HOME so the program reads the settings written there, then
        // becomes the built program.
        if (pid_ == 0) {
            setenv("HOME", home.path().c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            const std::string exe = ExecutableFolder() + "qelphone";
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit skips the static destructors and atexit handlers
            // copied from the test process.
            _exit(127);
        }
    }
    ~RunningCopy() {
        // A failed fork leaves pid_ at -1, so nothing is killed; waitpid waits for the killed copy
        // and reaps it.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // True once the running copy holds the lock.
    bool WaitUntilRunning() {
        // Polls up to 200 times, 50 ms apart, which is about 10 seconds; a probe that does acquire
        // lets go at once so the starting copy can still take the lock.
        for (int i = 0; i < 200; ++i) {
            SingleCopyLock probe;
            if (!probe.Acquire()) return true;
            probe.Release();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    pid_t pid_ = -1;
};

TEST(ProgramEntry, SecondStartIsRefused) {
    test::TempDir home, run;
    // Set before the fork so the running copy inherits the same runtime folder as the later start
    // made in this process.
    setenv("XDG_RUNTIME_DIR", run.path().c_str(), 1);
    // The running copy takes handed-over arguments without dialling them, so nothing waits
    // on a box of its own.
    const std::string lib = home.str() + ".config/Tobrisa/QelPhone/Lib/";
    ASSERT_TRUE(ForceDirectories(lib));
    ASSERT_TRUE(InitConfigCipher());
    WriteConfigValueAt(lib + "Config.ht", "URLREQUEST", "Enabled", "0");
    FreeConfigCipher();
    RunningCopy first(home);
    ASSERT_TRUE(first.WaitUntilRunning());

    // HOME for this process changes only after the fork; from here on both copies read the same
    // home folder.
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    LanguageIndex = 2;  // even a copy set to another language answers in pt-BR
    test::ModalDriver driver;
    char name[] = "qelphone";
    char* plain[] = {name, nullptr};
    EXPECT_EQ(RunQelPhone(1, plain), 1);  // refused: scripts and service managers see it
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], "0002 - A aplicação já está sendo executada.");
    EXPECT_EQ(driver.Captions()[0], "Qel Phone");

    // With arguments it ends quietly once the running copy has taken them.
    char dial[] = "dial_string=tel:5551234";
    char* withArgs[] = {name, dial, nullptr};
    EXPECT_EQ(RunQelPhone(2, withArgs), 0);
    // Still one: the start with arguments showed no box of its own.
    EXPECT_EQ(driver.ModalsSeen(), 1);
}

// A user's settings in a fresh home folder, written as the program writes them.
void Settings(const test::TempDir& home,
              const std::vector<std::pair<std::string, std::string>>& values) {
    // The key is split at the first dot: "APP.MIC_VOL" writes key MIC_VOL in section APP.
    const std::string path = home.str() + ".config/Tobrisa/QelPhone/Lib/Config.ht";
    ASSERT_TRUE(ForceDirectories(home.str() + ".config/Tobrisa/QelPhone/Lib/"));
    ASSERT_TRUE(InitConfigCipher());
    for (const auto& [sectionKey, value] : values) {
        const auto dot = sectionKey.find('.');
        WriteConfigValueAt(path, sectionKey.substr(0, dot), sectionKey.substr(dot + 1), value);
    }
    FreeConfigCipher();
}

// Registered during static initialisation, so gtest sets up the null sound environment before any
// test here runs; the pointer only forces the call.
const auto* const kSoundCards = ::testing::AddGlobalTestEnvironment(new test::NullAudioEnvironment);

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", run.path().c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        ResetAllRecords();
    }
    test::TempDir home, run;
    char name[16] = "qelphone";
    char* argv[2] = {name, nullptr};
};

TEST_F(ProgramRun, StartUpErrorsAreReportedAndTheProgramEnds) {
    // A skin that does not exist stops start-up before the window is shown; with LANGUAGE set to
    // US the message is expected in language index 1.
    Settings(home, {{"PANEL.SKIN", "NoSuchSkin"}, {"PANEL.LANGUAGE", "US"}});
    test::ModalDriver driver;
    bool shown = false;
    EXPECT_EQ(RunQelPhone(1, argv, {[&](QWidget*) { shown = true; }}), 1);
    EXPECT_FALSE(shown);
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_NE(driver.BoxTexts()[0].find(test::AsShown(TrIn(TMsg::M0008, 1))), std::string::npos);
    EXPECT_TRUE(AppInfo.bForceAppTerminate);
    // LanguageIndex is global; setting it back to 0 keeps later tests reading texts in language 0.
    LanguageIndex = 0;
}

TEST_F(ProgramRun, CleanStartShowsTheWindowAndAConfirmedCloseEndsAndSaves) {
    Settings(home, {{"APP.MIC_VOL", "4"}});
    test::ModalDriver driver;
    QWidget* mainWindow = nullptr;
    const int rc = RunQelPhone(1, argv, {[&](QWidget* w) {
                                   mainWindow = w;
                                   EXPECT_EQ(w->windowTitle().toStdString(), "Qel Phone");
                                   // The desktop groups the window with its launcher.
                                   EXPECT_EQ(QGuiApplication::desktopFileName(), "qelphone");
                                   EXPECT_FALSE(w->windowIcon().isNull());
                                   // 6 differs from the stored 4, so the value read back below
                                   // shows that the confirmed close saved the settings; bCanClose
                                   // lets close() end the run.
                                   VaxSIPInfo.nMicVol = 6;
                                   WindowComponentInfo.bCanClose = true;
                                   w->close();
                               }});
    EXPECT_EQ(rc, 0);
    EXPECT_NE(mainWindow, nullptr);
    // The incomplete account was pointed out once.
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], TrIn(TMsg::M0007, 0));

    ASSERT_TRUE(InitConfigCipher());
    // Passes "5" as the default, different from both 4 and 6, so the check cannot pass on a
    // fallback value.
    EXPECT_EQ(ReadConfigValueAt(home.str() + ".config/Tobrisa/QelPhone/Lib/Config.ht", "APP",
                                "MIC_VOL", "5")
                  .sText,
              "6");
    FreeConfigCipher();
}

TEST_F(ProgramRun, ASIPControlThatCannotStartEndsTheProgramWithoutAMessageLoop) {
    Settings(home, {{"APP.MIC_VOL", "4"}});
    test::ModalDriver driver;
    bool shown = false;
    ProgramHooks hooks;
    hooks.mainWindowShown = [&](QWidget*) { shown = true; };
    hooks.createSIPControl = []() -> std::unique_ptr<IVaxSIPUserAgent> {
        // A factory that throws makes the SIP control fail to start; the run must end with 1
        // before any window shows.
        throw std::runtime_error("no SIP library");
    };
    EXPECT_EQ(RunQelPhone(1, argv, hooks), 1);
    EXPECT_FALSE(shown);
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], test::AsShown(TrIn(TMsg::M0010, 0)));
    EXPECT_TRUE(AppInfo.bForceAppTerminate);
}

// An exception that reaches the event loop is shown as 1001 and the program goes on.
TEST(ProgramEntry, ExceptionReachingTheEventLoopShows1001) {
    QtMessageBoxes boxes;
    // The boxes are removed again before the stack object goes out of scope, so no later test
    // reaches a destroyed object.
    SetMessageBoxes(&boxes);
    test::ModalDriver driver;
    struct Thrower : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) throw std::runtime_error("disk on fire");
            return QObject::event(e);
        }
    } thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // processEvents delivers the posted event now, so the throw and its box both happen within
    // this call.
    QCoreApplication::processEvents();
    SetMessageBoxes(nullptr);
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], test::AsShown(TrIn(TMsg::M1001, 0)) + "disk on fire");
}

}  // namespace
}  // namespace qel
