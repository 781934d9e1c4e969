#include "platform/priority.h"

#include <sys/resource.h>

namespace qel {

void RaiseProcessPriority() {
    // Audio and signalling must not starve behind the agent's other desktop programs.
    // Called before any thread starts: threads inherit the value.
    constexpr int kHighPriorityNice = -10;
    setpriority(PRIO_PROCESS, 0, kHighPriorityNice);
}

}  // namespace qel
