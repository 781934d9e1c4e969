#pragma once
#include <string>

namespace qel {

// True when the file's MD5 equals the digest of the skin shipped with this build.
// A missing or unreadable file is false.
bool SkinFileMatchesDigest(const std::string& path);

// The file's MD5 as 32 upper-case hex digits; empty when it cannot be read.
std::string FileMd5Hex(const std::string& path);

}  // namespace qel
