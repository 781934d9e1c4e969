/*
 * Picks the settings password from the environment, then a system file, then the built-in default.
 */
#include "core/config_password.h"

#include <cstdlib>
#include <fstream>

namespace qel {

namespace {

// First line of the file without its line ending; empty when unreadable.
std::string FirstLine(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable file from throwing; it just yields no
    // password.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    // Drops a trailing '\r' so a file saved with CRLF endings gives the same password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::string ResolveConfigPassword(const char* envValue, const std::filesystem::path& file) {
    if (envValue && *envValue) return envValue;
    if (std::string line = FirstLine(file); !line.empty()) return line;
    return kDefaultConfigPassword;
}

std::string ConfigPassword() {
    return ResolveConfigPassword(std::getenv(kConfigPasswordEnv), kConfigPasswordFile);
}

}  // namespace qel
