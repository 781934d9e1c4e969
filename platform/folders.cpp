/*
 * Finds the program's own folder and the per-user data folder, and wraps std::filesystem checks so
 * that errors come back as false instead of exceptions.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

std::string ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without the /proc link, the folder falls back to the current directory.
    if (ec) return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

static std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // When HOME is unset or empty, the home comes from the account's passwd entry.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string UserDataFolder() {
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is used; a relative one falls through to the home folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const std::string home = HomeFolder(); !home.empty()) {
        base = home + "/.config";
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/Tobrisa/QelPhone/";
}

bool ForceDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Checked afterwards, because a folder that already exists also counts as success.
    return DirectoryExists(path);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace qel
