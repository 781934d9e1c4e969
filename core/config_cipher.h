#pragma once
// The cipher of every settings value: AES-256-ECB under a key derived from the settings
// password, our own 0x80 padding, Base64 transport. The stored form must stay byte for byte
// what earlier versions wrote.

#include <string>
#include <string_view>

namespace qel {

// Sets up the one cipher with the key from ConfigPassword(); false on any failure.
bool InitConfigCipher();
// Same, with the password given (UTF-8).
bool InitConfigCipher(std::string_view password);
void FreeConfigCipher();

// Stored form of a UTF-8 text; empty for the empty text and on any failure.
std::string EncryptConfigValue(std::string_view text);

// The UTF-8 text of a stored form. False (and empty out) when the stored text is empty or
// cannot be deciphered.
bool DecryptConfigValue(std::string_view stored, std::string& out);

// Base64 as earlier versions read it: only whole groups of four count, a group gives one
// byte less than its characters before the first '=', and nothing is rejected.
std::string DecodeBase64Lenient(std::string_view text);

}  // namespace qel
