#pragma once
// What this process holds and has spent, read from the kernel: for tests that check what a load
// leaves behind and for benchmarks that report it. Any thread.

#include <dirent.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace qel::test {

// Resident memory in KB; -1 when it cannot be read.
inline long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// CPU time of every thread of the process, user and system, in seconds.
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Open file descriptors (the count includes the directory's own entries and its handle).
inline int OpenDescriptors() {
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (fds != nullptr && readdir(fds) != nullptr) ++count;
    if (fds != nullptr) closedir(fds);
    return count;
}

}  // namespace qel::test
