// qelphone-config: reads and writes the phone's enciphered settings file, for administrators
// who prepare installations or look into a user's settings.

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ansi_codepage.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/version.h"
#include "core/whole_file_io.h"

namespace {

using namespace qel;

// Exit codes named in the usage text: 1 for a failed operation, 2 for wrong usage. The commands
// return 0 themselves.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Printed on --help, and by main after every usage error.
constexpr const char* kUsage =
    "usage: qelphone-config [--file PATH] get SECTION KEY\n"
    "       qelphone-config [--file PATH] set SECTION KEY VALUE\n"
    "       qelphone-config [--file PATH] dump\n"
    "       qelphone-config --version\n"
    "\n"
    "  get   print the deciphered value of one key\n"
    "  set   encipher VALUE and store it (the file and its folders are created)\n"
    "  dump  print every setting the phone reads, deciphered (defaults marked)\n"
    "\n"
    "The default file is $XDG_CONFIG_HOME/Tobrisa/QelPhone/Lib/Config.ht\n"
    "($XDG_CONFIG_HOME defaults to ~/.config). The cipher password comes from\n"
    "$QELPHONE_CONFIG_PASSWORD, else /etc/qelphone/config-password, else the built-in one.\n"
    "Exit status: 0 done, 1 failed, 2 wrong usage.\n";

// Thrown for wrong usage, which main reports with the usage text and exit 2. Failure gets exit 1
// and only its message.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the default settings path. An absolute XDG_CONFIG_HOME is the base; otherwise HOME is
// used, then the password database's home folder, each with "/.config" appended. Trailing slashes
// are trimmed before the fixed tail is added, so "/cfg//" becomes "/cfg", while a lone "/" is
// kept.
std::string DefaultConfigFile() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored, as the base-directory rules accept only
    // absolute paths.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        // Without any home folder there is no default, so the user must pass --file.
        if (!home || !*home) throw Failure("no home folder; give the file with --file");
        base = std::string(home) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/Tobrisa/QelPhone/Lib/Config.ht";
}

// Control characters shown as \xNN so a damaged value cannot break the listing.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // Only bytes below 0x20 and DEL are escaped; bytes 0x80 and above pass through, so UTF-8
        // text stays readable. A tab, for example, prints as \x09.
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Makes get and dump fail with a clear message when the file is absent, instead of reporting every
// key as missing. A read error thrown by ReadWholeFile becomes a Failure (exit 1).
void RequireFile(const std::string& path) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const std::runtime_error& e) {
        throw Failure(e.what());
    }
    if (!bytes) throw Failure("settings file '" + path + "' not found");
}

// Needed before any value is deciphered or enciphered. main frees the cipher at exit, whether the
// command succeeded or not.
void StartCipher() {
    if (!InitConfigCipher()) throw Failure("cannot set up the settings cipher");
}

// Reads the raw stored text, converts it from the file's Windows-1252 bytes to UTF-8, then
// deciphers it. An empty stored value prints an empty line without deciphering. A key absent from
// the file, or text that will not decipher, is a Failure.
int Get(const std::string& path, const std::string& section, const std::string& key) {
    RequireFile(path);
    StartCipher();
    const auto raw = ReadIniValue(path, section, key);
    if (!raw) throw Failure("[" + section + "] " + key + " not found in '" + path + "'");
    const std::string stored = AnsiToUtf8(*raw);
    std::string text;
    if (!stored.empty() && !DecryptConfigValue(stored, text))
        throw Failure("[" + section + "] " + key + " cannot be deciphered (stored text '" +
                      Printable(stored) + "')");
    std::cout << text << '\n';
    return 0;
}

// Checks first, then enciphers and writes. The value, converted to Windows-1252, must fit
// kConfigValueMaxBytes. A lossy conversion only draws a note. A known setting's section and key
// are taken from its table row, and an unknown pair is still written after a note.
int Set(const std::string& path, std::string section, std::string key, const std::string& value) {
    const std::string bytes = Utf8ToAnsi(value);
    if (bytes.size() > kConfigValueMaxBytes)
        throw Failure("value too long: " + std::to_string(bytes.size()) + " bytes, at most " +
                      std::to_string(kConfigValueMaxBytes) + " read back");
    // The round trip changes the text only when some character has no Windows-1252 byte.
    if (AnsiToUtf8(bytes) != value)
        std::cerr << "qelphone-config: note: characters outside Windows-1252 are stored as '?'\n";
    if (const TSettingKey* row = FindSettingKey(section, key)) {
        section = row->sSection;
        key = row->sKey;
    } else {
        std::cerr << "qelphone-config: note: [" << section << "] " << key
                  << " is not a setting the phone reads\n";
    }
    StartCipher();
    const std::string stored = EncryptConfigValue(value);
    // Only a non-empty value that yields no stored text counts as a failure; an empty value may
    // store empty text.
    if (!value.empty() && stored.empty()) throw Failure("cannot encipher the value");
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // The error_code overload reports failure without throwing. A path with no folder part, such
    // as a bare file name, skips folder creation.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) throw Failure("cannot create folder '" + parent.string() + "': " + ec.message());
    try {
        WriteIniValue(path, section, key, stored);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    } catch (const std::exception& e) {
        throw Failure(e.what());
    }
    return 0;
}

// Walks every known setting in table order and reads each with its default, so each line shows the
// value the phone would use. Values that fell back to the default because the key was missing,
// empty or undecipherable are tagged.
int Dump(const std::string& path) {
    RequireFile(path);
    StartCipher();
    for (const TSettingKey& row : SettingKeys()) {
        const TConfigValueRead read = ReadConfigValueAt(path, row.sSection, row.sKey, row.sDefault);
        const auto* field = std::get_if<std::string*>(&row.field);
        // The auth password is recognised by the address of the ConfigInfo field its row binds. A
        // non-empty one is masked, while an empty one prints as empty.
        const bool secret = field && *field == &ConfigInfo.sAuthPassword;
        std::cout << '[' << row.sSection << "] " << row.sKey << " = "
                  << (secret && !read.sText.empty() ? "(hidden; use get)" : Printable(read.sText));
        switch (read.tOrigin) {
            case TConfigValueOrigin::kMissing:
                std::cout << "  (missing: default)";
                break;
            case TConfigValueOrigin::kEmpty:
                std::cout << "  (empty: default)";
                break;
            case TConfigValueOrigin::kUndecipherable:
                std::cout << "  (undecipherable: default)";
                break;
            // These two origins get no tag.
            case TConfigValueOrigin::kStored:
            case TConfigValueOrigin::kDefaultText:
                break;
        }
        std::cout << '\n';
    }
    return 0;
}

// Parses leading options up to the first argument not starting with '-', or past a "--" separator,
// then dispatches the command with an exact argument count. Help and version return at once, so an
// unknown option after them is never seen.
int Run(const std::vector<std::string>& args) {
    std::optional<std::string> file;
    size_t i = 0;
    // A lone "-" starts with '-' and so is rejected as an unknown option rather than taken as a
    // command.
    for (; i < args.size() && args[i].starts_with("-"); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            ++i;
            break;
        } else if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "qelphone-config " << QelVersion() << '\n';
            return 0;
        } else if (a == "--file") {
            // The next argument is taken as the path whatever it looks like; a later --file
            // overrides an earlier one.
            if (++i == args.size()) throw UsageError("--file needs a path");
            file = args[i];
        } else if (a.starts_with("--file=")) {
            file = a.substr(7);
        } else {
            throw UsageError("unknown option '" + a + "'");
        }
    }
    // Rejects both "--file=" and an empty separate path argument.
    if (file && file->empty()) throw UsageError("--file needs a path");
    if (i == args.size()) throw UsageError("no command given");
    const std::string command = args[i];
    // Everything after the command word; its count is checked by expect.
    const std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    const auto expect = [&](size_t n) {
        if (rest.size() != n)
            throw UsageError("'" + command + "' takes " + std::to_string(n) + " argument(s)");
    };
    if (command == "get") {
        expect(2);
        return Get(file.value_or(DefaultConfigFile()), rest[0], rest[1]);
    }
    if (command == "set") {
        expect(3);
        return Set(file.value_or(DefaultConfigFile()), rest[0], rest[1], rest[2]);
    }
    if (command == "dump") {
        expect(0);
        return Dump(file.value_or(DefaultConfigFile()));
    }
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace

// Any exception ends in exit 1 unless it is a UsageError (exit 2). The cipher is freed on every
// path before returning.
int main(int argc, char** argv) {
    int rc = kExitFailure;
    try {
        rc = Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "qelphone-config: " << e.what() << "\n\n" << kUsage;
        rc = kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "qelphone-config: " << e.what() << '\n';
    }
    FreeConfigCipher();
    return rc;
}
