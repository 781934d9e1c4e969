#pragma once
// The per-user folder for the files that say "a copy runs" (lock, hand-off socket). Any thread.
#include <string>

namespace qel {

// A folder only this user can enter, ending in '/':
// - $XDG_RUNTIME_DIR when it is a directory of ours that no one else may enter;
// - otherwise <sharedRoot>/qelphone-<uid>/, created 0700; one that exists but is not ours, is a
//   link or lets others in is refused, since another account could have planted it;
// - otherwise the per-user data folder, which lives in the user's home.
std::string UserRuntimeFolder(const std::string& sharedRoot = "/tmp");

// True when `path` is a real directory (not a link) owned by this user with no access for the
// group or others.
bool IsPrivateFolder(const std::string& path);

}  // namespace qel
