#pragma once
#include <string>

namespace qel {

// Where the running copy listens for a later start: "TobrisaQelPhone.App" in the user's
// $XDG_RUNTIME_DIR, or, without one, in a folder of the user's own under /tmp (created
// with mode 0700 and refused when someone else owns it or others can enter it). Empty
// when neither is safe to use. Any thread.
std::string HandOffSocketPath();

}  // namespace qel
