/*
 * Picks a folder only this user can enter, trying three places in turn. Each candidate is checked
 * with lstat for ownership, type and mode.
 */
#include "platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/folders.h"

namespace qel {

bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a link to a private directory still fails.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

namespace {

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Made here with 0700, or there already and private; never one another account made.
bool OwnPrivateFolder(const std::string& path) {
    // An existing entry falls through to the privacy check, which refuses it unless it is ours.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

}  // namespace

std::string UserRuntimeFolder(const std::string& sharedRoot) {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
        if (IsPrivateFolder(run)) return WithSlash(run);
    }
    // For uid 1000 with the default root this is "/tmp/qelphone-1000".
    const std::string shared = WithSlash(sharedRoot) + "qelphone-" + std::to_string(getuid());
    if (OwnPrivateFolder(shared)) return WithSlash(shared);
    const std::string home = UserDataFolder();
    // The result is not checked: the data folder is returned even if it could not be created.
    ForceDirectories(home);
    return home;
}

}  // namespace qel
