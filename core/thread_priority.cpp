/*
 * Moves the calling thread two nice steps down, capped at 19.
 */
#include "core/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qel {

void LowestThreadPriority() {
    constexpr int kStepsBelow = 2;
    const auto self = static_cast<id_t>(gettid());
    // getpriority may validly return -1, so only errno signals failure.
    errno = 0;
    const int inherited = getpriority(PRIO_PROCESS, self);
    if (errno != 0) return;
    setpriority(PRIO_PROCESS, self, std::min(19, inherited + kStepsBelow));
}

}  // namespace qel
