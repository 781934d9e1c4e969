#pragma once

namespace qel {

// Raises the whole process's scheduling priority where the system permits it;
// a refusal is ignored, the phone then runs at normal priority.
void RaiseProcessPriority();

}  // namespace qel
