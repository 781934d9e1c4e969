#include "platform/handoff_socket_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace qel {
namespace {

constexpr const char* kSocketName = "TobrisaQelPhone.App";

// A real folder (no link) of this user that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

std::string HandOffSocketPath() {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') {
        struct stat st {};
        if (stat(run, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            return std::string(run) + "/" + kSocketName;
    }
    const std::string folder = "/tmp/TobrisaQelPhone-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder + "/" + kSocketName : std::string();
}

}  // namespace qel
