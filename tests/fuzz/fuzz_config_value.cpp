// Arbitrary text as a stored settings value and as a value to store. Deciphering fails exactly
// when the Base64 bytes are not whole blocks; a read falls back to the default whenever the
// stored text equals it, is empty or does not decipher; every text enciphers and deciphers to
// itself once the code page has replaced what it lacks; and the lenient Base64 decoding reads
// OpenSSL's encoding of any bytes back to those bytes.
//
// Input: all of it serves each check; byte 0 also picks the default text of the read.

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/ansi_codepage.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/config_password.h"
#include "core/ini_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace qel {
namespace {

using fuzz::Require;

constexpr size_t kBlock = 16;
const test::TempDir* scratch = nullptr;

void CheckDecipher(const std::string& stored) {
    std::string out = "left over";
    const bool ok = DecryptConfigValue(stored, out);
    const size_t sealed = DecodeBase64Lenient(Utf8ToAnsi(stored)).size();
    Require(ok == (!stored.empty() && sealed % kBlock == 0), "decipher verdict");
    if (!ok || sealed == 0) Require(out.empty(), "text left after a failed or empty decipher");
}

// The value as it sits in the file, read by the rule of one setting.
void CheckReadRule(const std::string& raw, const std::string& defaultText) {
    if (raw.find_first_of("\r\n") != std::string::npos) return;
    const std::filesystem::path file = scratch->path() / "Config.ht";
    test::WriteFile(file, "[SIP]\r\nSIPName=" + raw + "\r\n");
    const TConfigValueRead read = ReadConfigValueAt(file.string(), "sip", "SIPNAME", defaultText);

    const std::string stored = AnsiToUtf8(fuzz::TrimIniBlanks(raw).substr(0, kIniMaxValueChars));
    std::string text;
    const bool deciphered =
        stored != defaultText && !stored.empty() && DecryptConfigValue(stored, text);
    Require(read.sText == (deciphered ? text : defaultText), "read rule");
    Require((read.tOrigin == TConfigValueOrigin::kStored) == deciphered, "read origin");
}

void CheckRoundTrip(const std::string& text) {
    const std::string bytes = Utf8ToAnsi(text);
    const std::string stored = EncryptConfigValue(text);
    if (bytes.empty()) {
        Require(stored.empty(), "empty text not stored empty");
        return;
    }
    const size_t sealed = (bytes.size() / kBlock + 1) * kBlock;
    Require(stored.size() == 4 * ((sealed + 2) / 3), "stored length");
    std::string back;
    Require(DecryptConfigValue(stored, back), "own stored form does not decipher");
    Require(back == AnsiToUtf8(bytes), "round trip changed the text");
}

void CheckBase64(const std::string& bytes) {
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    encoded.resize(static_cast<size_t>(n));
    Require(DecodeBase64Lenient(encoded) == bytes, "Base64 does not decode to its bytes");
}

}  // namespace
}  // namespace qel

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const qel::test::TempDir dir;
    qel::scratch = &dir;
    qel::fuzz::Require(qel::InitConfigCipher(qel::kDefaultConfigPassword), "cipher set-up");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    static const char* const kDefaults[] = {"", "0", "-1", "SkinQel", "Force SIP Info"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* defaultText = kDefaults[size == 0 ? 0 : data[0] % std::size(kDefaults)];
    CheckDecipher(input);
    CheckReadRule(input, defaultText);
    CheckRoundTrip(input);
    CheckBase64(input);
    return 0;
}
