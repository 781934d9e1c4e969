#pragma once
// The priority of the program's background threads (NOTIFY worker, command and integrator
// threads).

namespace qel {

// Puts the calling thread two steps below the priority it inherited: the lowest thread
// priority of the process, which stays relative to the process's own, so a raised process
// does not leave its background threads behind every other program. A refusal is ignored.
// Call it first thing on the new thread.
void LowestThreadPriority();

}  // namespace qel
