#pragma once
// One setting at a time, enciphered, in the per-user settings file. The file is opened for
// every call; nothing is cached.

#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// AppInfo.sUserHomePath + "Lib/Config.ht".
std::string ConfigFilePath();

// What a read found, for tools that want to tell the cases apart.
enum class TConfigValueOrigin { kStored, kMissing, kDefaultText, kEmpty, kUndecipherable };

struct TConfigValueRead {
    std::string sText;  // the value the program uses
    TConfigValueOrigin tOrigin = TConfigValueOrigin::kMissing;
};

// The read rule: the default for a missing key or a stored text equal to the default,
// otherwise the deciphered text, or the default when that fails.
TConfigValueRead ReadConfigValueAt(const std::string& path, std::string_view section,
                                   std::string_view key, std::string_view defaultText);
std::string ReadConfigValue(std::string_view section, std::string_view key,
                            std::string_view defaultText);

// The longest text, in bytes of the file's code page, whose stored form still fits the
// 2047 characters a read takes: 95 cipher blocks, less the padding marker.
inline constexpr std::size_t kConfigValueMaxBytes = 1519;

// True when a setting may hold the text: no line break or NUL (settings end up in SIP
// headers and one-line files) and not longer than kConfigValueMaxBytes once converted.
bool ConfigValueFits(std::string_view text);

// Enciphers and writes; throws (std::runtime_error, std::invalid_argument) when it cannot.
void WriteConfigValueAt(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view text);
void WriteConfigValue(std::string_view section, std::string_view key, std::string_view text);

}  // namespace qel
