#pragma once
// Where the settings cipher's password comes from. The built-in text stays the default
// so that every existing settings file stays readable; an installation can choose its own.

#include <filesystem>
#include <string>

namespace qel {

inline constexpr const char* kConfigPasswordEnv = "QELPHONE_CONFIG_PASSWORD";
inline constexpr const char* kConfigPasswordFile = "/etc/qelphone/config-password";
inline constexpr const char* kDefaultConfigPassword = "k7Rw2mQz9Lp4Xv8Ns3Tb";

// The first non-empty source wins: the environment variable, then the first line of the
// system-wide file, then the built-in default. Returned as UTF-8.
std::string ConfigPassword();

// The same lookup with its sources given; envValue may be null (variable unset).
std::string ResolveConfigPassword(const char* envValue, const std::filesystem::path& file);

}  // namespace qel
