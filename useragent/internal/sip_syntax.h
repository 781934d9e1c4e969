#pragma once
// Small text helpers shared by the SIP files: libre's pointer-length strings to std::string, and
// the checks that keep outside text out of the headers we write.

#include <string>

struct pl;

namespace qel::useragent {

std::string ToString(const pl& value);

// A "host[:port]" that can go into a SIP URI: no spaces, brackets, quotes, '@' or control chars.
bool IsHostPort(const std::string& text);

// A user part (number or name) that can go into a SIP URI without escaping and without adding
// parameters or headers to it (no ';', '?', '/').
bool IsUriUser(const std::string& text);

// A complete "sip:" or "sips:" URI with a host, the form Connect and transfers accept.
bool IsSipUri(const std::string& text);

// A display name that can stand between quotes: quotes, backslashes and control chars dropped.
std::string QuotableName(const std::string& text);

// Text read from a header with each fold (a line break and the blanks around it) made one space,
// as SIP reads it; no CR or LF remains.
std::string Unfolded(const std::string& text);

// A header value we may copy into a message: no CR, LF or other control characters.
bool IsHeaderSafe(const std::string& text);

}  // namespace qel::useragent
