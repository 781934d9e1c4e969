/*
 * Compares a skin file with the digest built into the program by hashing it with OpenSSL's MD5 and
 * comparing upper-case hex text. Any read or digest failure gives an empty hash, which never
 * matches.
 */
#include "control/skin_digest_check.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <memory>

#include "skin_digest.h"

namespace qel {

std::string FileMd5Hex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return {};
    char buf[64 * 1024];
    // The last partial chunk fails the read but still has gcount above zero, so it is hashed too.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        if (EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(in.gcount())) != 1) return {};
    }
    // A read error, as opposed to the normal end of file, gives an empty result.
    if (in.bad()) return {};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return {};
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

bool SkinFileMatchesDigest(const std::string& path) {
    std::string expected = kSkinDigest;
    // The expected digest is upper-cased, so a lower-case digest still compares equal.
    for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string actual = FileMd5Hex(path);
    return !actual.empty() && actual == expected;
}

}  // namespace qel
