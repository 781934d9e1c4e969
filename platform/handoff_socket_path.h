#pragma once
#include <string>

namespace qel {

// Where the running copy listens for a later start: "TobrisaQelPhone.App" in the per-user
// runtime folder (platform/runtime_folder.h), the same folder as the single-copy lock, so no
// other account can take the name. Any thread.
std::string HandOffSocketPath();

}  // namespace qel
