// Arbitrary bytes as the settings file. Every key of the settings table reads without harm,
// and writing one key changes that key's line (or adds one) and leaves every other byte and
// every other key's value as it was.
//
// Input: byte 0 picks the key, the bytes up to the first NUL are the value to write, the rest
// is the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini_file.h"
#include "core/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace qel {
namespace {

using fuzz::Require;
using fuzz::TrimIniBlanks;

const test::TempDir* scratch = nullptr;

// True when the bytes that differ between the two texts lie within one line of the old text:
// one line changed, or lines added at one place.
bool OtherLinesKept(std::string_view before, std::string_view after) {
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed = before.substr(prefix, before.size() - prefix - suffix);
    return removed.find('\n') == std::string_view::npos;
}

std::vector<std::optional<std::string>> ReadEveryKey(const std::filesystem::path& file) {
    std::vector<std::optional<std::string>> values;
    for (const TSettingKey& row : SettingKeys()) {
        values.push_back(ReadIniValue(file, row.sSection, row.sKey));
        Require(!values.back() || values.back()->size() <= kIniMaxValueChars, "read not cut");
    }
    return values;
}

}  // namespace
}  // namespace qel

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const qel::test::TempDir dir;
    qel::scratch = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    if (size == 0) return 0;
    const std::span<const TSettingKey> rows = SettingKeys();
    const size_t chosen = data[0] % rows.size();
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t nul = rest.find('\0');
    const std::string_view value = rest.substr(0, nul);
    const std::string text(nul == std::string_view::npos ? std::string_view()
                                                         : rest.substr(nul + 1));

    const std::filesystem::path file = scratch->path() / "Config.ht";
    test::WriteFile(file, text);
    const auto before = ReadEveryKey(file);
    Require(test::ReadFile(file) == text, "a read changed the file");

    const TSettingKey& row = rows[chosen];
    try {
        WriteIniValue(file, row.sSection, row.sKey, value);
    } catch (const std::invalid_argument&) {
        Require(value.find_first_of("\r\n") != std::string_view::npos, "a plain value refused");
        Require(test::ReadFile(file) == text, "a refused write changed the file");
        return 0;
    }
    Require(value.find_first_of("\r\n") == std::string_view::npos, "a line break written");
    Require(OtherLinesKept(text, test::ReadFile(file)), "a write changed other lines");

    const auto after = ReadEveryKey(file);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i != chosen) {
            Require(after[i] == before[i], "a write changed another key's value");
        } else {
            Require(after[i] == std::string(TrimIniBlanks(value).substr(0, kIniMaxValueChars)),
                    "the written value does not read back");
        }
    }
    return 0;
}
