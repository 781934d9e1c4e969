/*
 * Reads and writes single enciphered settings in the per-user file, converting between the file's
 * Windows-1252 text and UTF-8 and leaving the cipher to config_cipher. A read sorts what it found
 * into an origin before choosing the value, and ReadConfigValue falls back to the default on any
 * throw.
 */
#include "core/config_file.h"

#include "core/ansi_codepage.h"
#include "core/config_cipher.h"
#include "core/ini_file.h"
#include "core/untVariables.h"

namespace qel {

std::string ConfigFilePath() { return AppInfo.sUserHomePath + "Lib/Config.ht"; }

TConfigValueRead ReadConfigValueAt(const std::string& path, std::string_view section,
                                   std::string_view key, std::string_view defaultText) {
    const std::string defaultValue(defaultText);
    const auto raw = ReadIniValue(path, section, key);
    if (!raw) return {defaultValue, TConfigValueOrigin::kMissing};
    // The file's text is in the Windows code page, like the texts Windows compared it with.
    const std::string stored = AnsiToUtf8(*raw);
    // Checked before deciphering, so a stored text equal to the default never reaches the cipher.
    if (stored == defaultValue) return {defaultValue, TConfigValueOrigin::kDefaultText};
    if (stored.empty()) return {defaultValue, TConfigValueOrigin::kEmpty};
    std::string text;
    if (!DecryptConfigValue(stored, text))
        return {defaultValue, TConfigValueOrigin::kUndecipherable};
    return {std::move(text), TConfigValueOrigin::kStored};
}

std::string ReadConfigValue(std::string_view section, std::string_view key,
                            std::string_view defaultText) {
    try {
        return ReadConfigValueAt(ConfigFilePath(), section, key, defaultText).sText;
    } catch (...) {
        return std::string(defaultText);
    }
}

bool ConfigValueFits(std::string_view text) {
    // The view has an explicit length of three so the NUL is in the set; a plain literal would end
    // before it.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    return Utf8ToAnsi(text).size() <= kConfigValueMaxBytes;
}

void WriteConfigValueAt(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view text) {
    // EncryptConfigValue gives the empty text when it fails, and that empty text is what gets
    // passed on to be written.
    WriteIniValue(path, section, key, EncryptConfigValue(text));
}

void WriteConfigValue(std::string_view section, std::string_view key, std::string_view text) {
    WriteConfigValueAt(ConfigFilePath(), section, key, text);
}

}  // namespace qel
