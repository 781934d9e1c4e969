#pragma once
// A benchmark measures each run in a fresh process: it starts itself again with
// QEL_BENCH_CHILD set, and the child prints its figures on one line.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qel::bench {

// Runs `self` as a child with QEL_BENCH_CHILD=`value`; returns what it printed ("" on failure).
inline std::string RunBenchChild(const char* self, const std::string& value) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        setenv("QEL_BENCH_CHILD", value.c_str(), 1);
        execl(self, self, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string printed;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, size_t(n));
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return printed;
}

}  // namespace qel::bench
