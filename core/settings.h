#pragma once
// The settings model: which record fields persist, under which section and key, their
// defaults and text forms, and the bulk load and the two saves. One table drives all three
// and the administrator's tool.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/config_file.h"
#include "core/untVariables.h"

namespace qel {

// Which save writes a key: never (only read), SaveIniConfig, or SaveGeneralIniCloseApp.
enum class TSettingSaver : std::uint8_t { kNever, kConfig, kClose };

// The record field a key fills; its type is the key's kind.
using TSettingField = std::variant<int*, bool*, std::string*, TCodecs_OPT*, TQOS_OPT*, TDTMF_OPT*>;

struct TSettingKey {
    const char* sSection;
    const char* sKey;
    const char* sDefault;  // the text a missing key reads as
    TSettingField field;
    bool bTrim;  // blanks and control characters around the text are dropped after reading
    TSettingSaver tSaver;
};

// The whole text as a 32-bit integer in decimal, with an optional sign and nothing else
// (no blanks, no other notation); nullopt when it is not one.
std::optional<int> ParseDecimalInteger(std::string_view text);

// Every key, in the order the loader reads them.
std::span<const TSettingKey> SettingKeys();

// The row of a section and key, names in any letter case; null when there is none.
const TSettingKey* FindSettingKey(std::string_view section, std::string_view key);

// The field's value as it is stored: Boolean "-1"/"0", Integer in decimal, an enumeration
// by its name (no codec as the empty text).
std::string SettingText(const TSettingKey& row);

// Converts a read text into the field. Throws std::runtime_error naming the text when an
// Integer or Boolean does not convert; an unknown QoS or DTMF name leaves the field alone
// and an unknown codec name clears the slot.
void ApplySettingText(const TSettingKey& row, std::string_view text);

// Reads every key in table order; a conversion error is thrown at once, the fields read
// before it keeping their new values.
bool LoadIniConfig();

// Writes every key SaveIniConfig owns, in table order; throws on the first failure.
void SaveIniConfigValues();

// Writes the volumes and the last-calls list; throws on the first failure.
void SaveGeneralIniValues();

}  // namespace qel
