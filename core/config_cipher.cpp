/*
 * Enciphers and deciphers single settings values under one process-wide key. InitConfigCipher
 * derives the key from the password and installs it in the static slot that TheCipher returns;
 * EncryptConfigValue and DecryptConfigValue then go through RunCipher, which fails while no cipher
 * is installed. Text is turned into Windows-1252 before enciphering and back into UTF-8 after, and
 * carried as Base64. FreeConfigCipher wipes the key, and buffers that held plain text or key bytes
 * are cleansed before release.
 */
#include "core/config_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/ansi_codepage.h"
#include "core/config_password.h"

namespace qel {

namespace {

constexpr size_t kBlock = 16;
constexpr size_t kDigestBytes = 20;
constexpr size_t kKeyBytes = 32;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The one cipher of the process: its key and a context that is set up afresh per value.
struct Cipher {
    // Filled from the SHA-1 digest of the password: bytes 0..19 are the digest and bytes 20..31
    // repeat its first 12 bytes.
    std::array<unsigned char, kKeyBytes> key{};
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx;
};

std::unique_ptr<Cipher>& TheCipher() {
    static std::unique_ptr<Cipher> cipher;
    return cipher;
}

// Runs AES-256-ECB over whole blocks; false on any failure.
bool RunCipher(bool encrypt, const std::string& in, std::string& out) {
    Cipher* c = TheCipher().get();
    if (!c || in.size() % kBlock != 0) return false;
    EVP_CIPHER_CTX* ctx = c->ctx.get();
    // One spare block, because the cipher may write more than its input before the final call; the
    // result is cut back to len + tail, which with padding off equals the input size.
    out.assign(in.size() + kBlock, '\0');
    int len = 0, tail = 0;
    const bool ok =
        EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, c->key.data(), nullptr, encrypt) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) == 1 &&
        EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &tail) == 1;
    // Reset after every value, success or not; the next call sets the key up again.
    EVP_CIPHER_CTX_reset(ctx);
    if (!ok) {
        OPENSSL_cleanse(out.data(), out.size());
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(len + tail));
    return true;
}

int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;  // outside the alphabet: decodes as zero bits, as damaged files may hold
}

}  // namespace

bool InitConfigCipher() {
    try {
        return InitConfigCipher(ConfigPassword());
    } catch (...) {
        return false;
    }
}

bool InitConfigCipher(std::string_view password) {
    try {
        // Freed first, so a failure below leaves no cipher installed and later calls fail instead
        // of using the previous key.
        FreeConfigCipher();
        const std::string bytes = Utf8ToAnsi(password);
        auto cipher = std::make_unique<Cipher>();
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int digestLen = 0;
        if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &digestLen, EVP_sha1(),
                       nullptr) != 1 ||
            digestLen != kDigestBytes)
            return false;
        std::copy_n(digest.begin(), kDigestBytes, cipher->key.begin());
        std::copy_n(digest.begin(), kKeyBytes - kDigestBytes, cipher->key.begin() + kDigestBytes);
        OPENSSL_cleanse(digest.data(), digest.size());
        cipher->ctx.reset(EVP_CIPHER_CTX_new());
        if (!cipher->ctx) return false;
        TheCipher() = std::move(cipher);
        return true;
    } catch (...) {
        return false;
    }
}

void FreeConfigCipher() {
    auto& cipher = TheCipher();
    if (!cipher) return;
    OPENSSL_cleanse(cipher->key.data(), cipher->key.size());
    cipher.reset();
}

std::string EncryptConfigValue(std::string_view text) {
    try {
        std::string plain = Utf8ToAnsi(text);
        if (plain.empty()) return {};
        // A 0x80 marker, then zeros up to the next 16-byte boundary; the marker is always added,
        // so a 5-byte text takes one block and a 16-byte text two.
        plain.push_back('\x80');
        plain.resize((plain.size() + kBlock - 1) / kBlock * kBlock, '\0');
        std::string sealed;
        const bool ok = RunCipher(true, plain, sealed);
        OPENSSL_cleanse(plain.data(), plain.size());
        if (!ok) return {};
        // Room for the Base64 of the sealed bytes plus the NUL that EVP_EncodeBlock writes: 16
        // sealed bytes give 4 * 6 + 1 = 25, of which n = 24 are kept.
        std::string encoded(4 * ((sealed.size() + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                      reinterpret_cast<const unsigned char*>(sealed.data()),
                                      static_cast<int>(sealed.size()));
        if (n < 0) return {};
        encoded.resize(static_cast<size_t>(n));
        return encoded;
    } catch (...) {
        return {};
    }
}

std::string DecodeBase64Lenient(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t g = 0; g + 4 <= text.size(); g += 4) {
        const std::string_view group = text.substr(g, 4);
        const size_t chars = std::min(group.find('='), group.size());
        unsigned int bits = 0;
        for (size_t i = 0; i < 4; ++i)
            bits =
                (bits << 6) | (i < chars ? Base64Value(static_cast<unsigned char>(group[i])) : 0);
        // A group whose first c characters come before any '=' yields c - 1 bytes from the top of
        // its 24 bits: "QQ==" gives one byte and a full group three. A tail shorter than four
        // characters is ignored.
        for (size_t i = 0; i + 1 < chars; ++i)
            out.push_back(static_cast<char>(bits >> (16 - 8 * i)));
    }
    return out;
}

bool DecryptConfigValue(std::string_view stored, std::string& out) {
    out.clear();
    if (stored.empty()) return false;
    try {
        const std::string sealed = DecodeBase64Lenient(Utf8ToAnsi(stored));
        // A stored text that decodes to no bytes, such as one under four characters, counts as the
        // empty text deciphered.
        if (sealed.empty()) return true;
        std::string plain;
        if (!RunCipher(false, sealed, plain)) return false;
        // Only the last block carries padding; without a marker the whole block goes.
        const size_t lastBlock = plain.size() - kBlock;
        // rfind finds the last 0x80, which is the marker because only zeros follow it, so a 0x80
        // inside the text (the euro sign in Windows-1252) is kept.
        const size_t marker = plain.rfind('\x80');
        plain.resize(marker != std::string::npos && marker >= lastBlock ? marker : lastBlock);
        out = AnsiToUtf8(plain);
        OPENSSL_cleanse(plain.data(), plain.size());
        return true;
    } catch (...) {
        out.clear();
        return false;
    }
}

}  // namespace qel
