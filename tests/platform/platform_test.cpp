#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/folders.h"
#include "platform/runtime_folder.h"
#include "platform/single_copy_lock.h"
#include "platform/termination_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace qel {
namespace {

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Folders, UserDataFolderFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg/");
        EXPECT_EQ(UserDataFolder(), "/cfg/Tobrisa/QelPhone/");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/agent");
    EXPECT_EQ(UserDataFolder(), "/home/agent/.config/Tobrisa/QelPhone/");
}

TEST(Folders, ExecutableFolderEndsInSlashAndHoldsUs) {
    const std::string dir = ExecutableFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(FileExists(dir + "platform_platform_test"));
}

TEST(Folders, ForceDirectoriesCreatesParentsAndFailsUnderAFile) {
    test::TempDir tmp;
    EXPECT_TRUE(ForceDirectories(tmp.str() + "a/b/Lib/"));
    EXPECT_TRUE(DirectoryExists(tmp.str() + "a/b/Lib"));
    test::WriteFile(tmp.path() / "file", "x");
    EXPECT_FALSE(ForceDirectories(tmp.str() + "file/Lib/"));
}

// The lock must be seen by another process, and freed when its holder dies.
TEST(SingleCopyLock, SecondProcessIsRefusedUntilTheHolderEnds) {
    test::TempDir run;
    ScopedEnv env("XDG_RUNTIME_DIR", run.path().c_str());
    EXPECT_EQ(SingleCopyLock::LockFilePath(), run.str() + "TobrisaQelPhone.lock");

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        SingleCopyLock lock;
        if (!lock.Acquire()) _exit(2);
        if (write(ready[1], "r", 1) != 1) _exit(3);
        pause();  // until killed, like a copy that crashes
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    {
        SingleCopyLock second;
        EXPECT_FALSE(second.Acquire());
    }
    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    close(ready[0]);
    close(ready[1]);

    SingleCopyLock next;  // the dead copy's lock file is still there
    EXPECT_TRUE(next.Acquire());
}

// Without a private XDG_RUNTIME_DIR the folder is made in the shared root; one planted there by
// another account (or open to others) is never used, so no one else can block or bypass the lock.
TEST(RuntimeFolder, SharedFolderIsOursAndPrivateOrNotUsed) {
    test::TempDir home;
    ScopedEnv config("XDG_CONFIG_HOME", home.path().c_str());
    const std::string ownFallback = UserDataFolder();
    const std::string name = "qelphone-" + std::to_string(getuid());

    test::TempDir tmpRoot;
    ScopedEnv noRun("XDG_RUNTIME_DIR", nullptr);
    ASSERT_EQ(chmod(tmpRoot.path().c_str(), 01777), 0);
    EXPECT_EQ(UserRuntimeFolder(tmpRoot.str()), tmpRoot.str() + name + "/");
    EXPECT_TRUE(IsPrivateFolder(tmpRoot.str() + name));

    test::TempDir planted;
    ASSERT_EQ(mkdir((planted.str() + name).c_str(), 0700), 0);
    ASSERT_EQ(chmod((planted.str() + name).c_str(), 0777), 0);
    EXPECT_EQ(UserRuntimeFolder(planted.str()), ownFallback);

    test::TempDir linked;
    ASSERT_EQ(symlink(tmpRoot.path().c_str(), (linked.str() + name).c_str()), 0);
    EXPECT_EQ(UserRuntimeFolder(linked.str()), ownFallback);

    if (getuid() == 0) {  // only root can give a folder to another account
        test::TempDir foreign;
        const std::string theirs = foreign.str() + name;
        ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_EQ(UserRuntimeFolder(foreign.str()), ownFallback);
    }

    const std::string runDir = tmpRoot.str() + "shared-run";
    ASSERT_EQ(mkdir(runDir.c_str(), 0755), 0);
    ScopedEnv run("XDG_RUNTIME_DIR", runDir.c_str());
    EXPECT_NE(UserRuntimeFolder(tmpRoot.str()), runDir + "/");  // others may enter it
}

// A signal reaches the UI thread as one call, however many arrive while it runs.
TEST(TerminationSignals, FirstSignalRunsTheCloseOnceOnTheEventLoop) {
    int closes = 0;
    {
        TerminationSignals signalsSeen([&] { ++closes; });
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_EQ(closes, 0);  // not inside the signal handler
        EXPECT_TRUE(test::WaitUntil([&] { return closes == 1; }, 2000));
        ASSERT_EQ(raise(SIGINT), 0);
        ASSERT_EQ(raise(SIGHUP), 0);
        test::WaitUntil([] { return false; }, 200);
        EXPECT_EQ(closes, 1);
    }
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace qel
