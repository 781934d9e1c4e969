#pragma once
// A small INI reader and writer with the private-profile behaviour the settings file has
// always had: names match in any letter case, the first occurrence of a section or key is
// the one that counts, and a write changes one line and leaves every other byte alone.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// Longest value a read returns; longer values are cut.
inline constexpr std::size_t kIniMaxValueChars = 2047;

// The key's value, trimmed and cut to kIniMaxValueChars; nullopt when the file, the section
// or the key is missing or the file cannot be read. Never changes the file.
std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key);

// As ReadIniValue, with the default standing for anything missing.
std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view defaultText);

// Replaces the key's value, or adds the key at the end of its section, or the section at the
// end of the file, or creates the file (CRLF lines, owner-only access). The file is replaced
// atomically, keeping its permissions, so a failure leaves it as it was. Throws
// std::invalid_argument for names or values that would break the line structure and
// std::runtime_error, naming the path, when the file cannot be read or written.
void WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value);

}  // namespace qel
