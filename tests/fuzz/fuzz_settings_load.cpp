// A settings file of arbitrary values, enciphered or raw, through the whole load. A load may
// stop with std::runtime_error (a number or Boolean that does not convert) but nothing else
// may escape; after a load that went through, every text setting holds the text written for
// it, or its default when none was.
//
// Input: one line per key of the settings table, in table order; a line starting with 'e'
// stores the rest enciphered, one starting with 'r' stores the rest as it stands, any other
// leaves the key out. Lines past the table are ignored.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ansi_codepage.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/config_password.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/text_trim.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace qel {
namespace {

const test::TempDir* scratch = nullptr;

// What a text setting must hold after the load; nullopt when that is not worked out here.
std::optional<std::string> ExpectedText(const TSettingKey& row, char kind,
                                        const std::string& text) {
    if (!std::holds_alternative<std::string*>(row.field) || kind == 'r') return std::nullopt;
    std::string expected = row.sDefault;
    if (kind == 'e') {
        const std::string stored = EncryptConfigValue(text);
        if (!stored.empty() && stored.size() <= kIniMaxValueChars && stored != row.sDefault)
            expected = AnsiToUtf8(Utf8ToAnsi(text));
    }
    return row.bTrim ? TrimControlsAndBlanks(expected) : expected;
}

}  // namespace
}  // namespace qel

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const qel::test::TempDir dir;
    qel::scratch = &dir;
    std::filesystem::create_directories(dir.path() / "Lib");
    qel::fuzz::Require(qel::InitConfigCipher(qel::kDefaultConfigPassword), "cipher set-up");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    const std::span<const TSettingKey> rows = SettingKeys();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string file;
    std::string_view section;
    std::vector<std::optional<std::string>> expected;
    for (const TSettingKey& row : rows) {
        const size_t nl = input.find('\n');
        const std::string_view line = input.substr(0, nl);
        input.remove_prefix(nl == std::string_view::npos ? input.size() : nl + 1);
        const char kind = line.empty() ? '\0' : line.front();
        std::string text(line.empty() ? line : line.substr(1));
        expected.push_back(ExpectedText(row, kind, text));
        if (kind != 'e' && kind != 'r') continue;
        if (section != row.sSection) {
            section = row.sSection;
            file += "[" + std::string(section) + "]\r\n";
        }
        if (kind == 'r') std::erase(text, '\r');
        file += std::string(row.sKey) + "=" + (kind == 'e' ? EncryptConfigValue(text) : text);
        file += "\r\n";
    }

    ResetAllRecords();
    AppInfo.sUserHomePath = scratch->str();
    test::WriteFile(ConfigFilePath(), file);
    try {
        LoadIniConfig();
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!expected[i]) continue;
        fuzz::Require(*std::get<std::string*>(rows[i].field) == *expected[i],
                      "a text setting does not hold its text");
    }
    return 0;
}
