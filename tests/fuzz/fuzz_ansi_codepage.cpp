// Arbitrary bytes through the code-page conversion both ways. Any Windows-1252 bytes become
// valid UTF-8 and come back unchanged; any bytes taken as UTF-8 give at most as many bytes,
// and plain ASCII passes both ways untouched.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ansi_codepage.h"
#include "tests/fuzz/fuzz_support.h"

namespace qel {
namespace {

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        unsigned int cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1Fu, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0Fu, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07u, min = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace
}  // namespace qel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    using fuzz::Require;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = AnsiToUtf8(bytes);
    Require(IsUtf8(utf8), "code page gave invalid UTF-8");
    Require(Utf8ToAnsi(utf8) == bytes, "a code-page byte did not survive the round trip");

    const std::string ansi = Utf8ToAnsi(bytes);
    Require(ansi.size() <= bytes.size(), "UTF-8 to code page grew");
    if (IsAscii(bytes)) Require(ansi == bytes && utf8 == bytes, "ASCII changed");
    return 0;
}
