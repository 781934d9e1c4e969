#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/folders.h"
#include "platform/single_copy_lock.h"
#include "tests/support/temp_dir.h"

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

}  // namespace
}  // namespace qel
