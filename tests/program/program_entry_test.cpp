// The program entry in-process, under the program's own application class.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "platform/folders.h"
#include "platform/single_copy_lock.h"
#include "program/program_entry.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/message_boxes_qt.h"
#include "ui/qel_application.h"

namespace qel {
namespace {

// Starts the real program as the copy that already runs, holding the per-user lock.
class RunningCopy {
public:
    explicit RunningCopy(const test::TempDir& home) {
        pid_ = fork();
        if (pid_ == 0) {
            setenv("HOME", home.path().c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            const std::string exe = ExecutableFolder() + "qelphone";
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningCopy() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // True once the running copy holds the lock.
    bool WaitUntilRunning() {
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
    setenv("XDG_RUNTIME_DIR", run.path().c_str(), 1);
    RunningCopy first(home);
    ASSERT_TRUE(first.WaitUntilRunning());

    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    LanguageIndex = 2;  // even a copy set to another language answers in pt-BR
    test::ModalDriver driver;
    char name[] = "qelphone";
    char* plain[] = {name, nullptr};
    EXPECT_EQ(RunQelPhone(1, plain), 0);
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], "0002 - A aplicação já está sendo executada.");
    EXPECT_EQ(driver.Captions()[0], "Qel Phone");

    // With arguments it ends quietly: they are the running copy's to act on.
    char dial[] = "dial_string=tel:5551234";
    char* withArgs[] = {name, dial, nullptr};
    EXPECT_EQ(RunQelPhone(2, withArgs), 0);
    EXPECT_EQ(driver.ModalsSeen(), 1);
}

// An exception that reaches the event loop is shown as 1001 and the program goes on.
TEST(ProgramEntry, ExceptionReachingTheEventLoopShows1001) {
    QtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    test::ModalDriver driver;
    struct Thrower : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) throw std::runtime_error("disk on fire");
            return QObject::event(e);
        }
    } thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    SetMessageBoxes(nullptr);
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0], test::AsShown(TrIn(TMsg::M1001, 0)) + "disk on fire");
}

}  // namespace
}  // namespace qel
