#pragma once
// Writes settings into a user's settings file as the program writes them (enciphered), for
// tests that start the whole phone. Values are named "SECTION.Key".

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/config_cipher.h"
#include "core/config_file.h"
#include "platform/folders.h"

namespace qel::test {

using SettingValues = std::vector<std::pair<std::string, std::string>>;

// The file below `home` as the program finds it with HOME set there.
inline std::string UserSettingsFile(const std::string& home) {
    return home + ".config/Tobrisa/QelPhone/Lib/Config.ht";
}

inline void WriteUserSettings(const std::string& file, const SettingValues& values) {
    ASSERT_TRUE(ForceDirectories(file.substr(0, file.rfind('/') + 1)));
    ASSERT_TRUE(InitConfigCipher());
    for (const auto& [sectionKey, value] : values) {
        const auto dot = sectionKey.find('.');
        WriteConfigValueAt(file, sectionKey.substr(0, dot), sectionKey.substr(dot + 1), value);
    }
    FreeConfigCipher();
}

}  // namespace qel::test
