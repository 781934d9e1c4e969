/*
 * Converts libre's pointer-length strings and checks or cleans outside text before it goes into
 * SIP headers and URIs. IsHeaderSafe is the base test that IsHostPort, IsUriUser and IsSipUri each
 * apply first; IsSipUri lets libre's uri_decode judge form and scheme, then checks the host
 * itself, and Unfolded and QuotableName rewrite text instead of rejecting it.
 */
#include "internal/sip_syntax.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "internal/libre.h"

namespace qel::useragent {

std::string ToString(const pl& value) {
    // A pl whose pointer is null gives an empty string whatever its length says.
    return value.p != nullptr ? std::string(value.p, value.l) : std::string();
}

std::string Unfolded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i];
            continue;
        }
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        while (i + 1 < text.size() &&
               std::string_view(" \t\r\n").find(text[i + 1]) != std::string_view::npos)
            ++i;
        out += ' ';
    }
    return out;
}

bool IsHeaderSafe(const std::string& text) {
    // A tab is below 0x20, so it counts as unsafe too.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool IsHostPort(const std::string& text) {
    if (text.empty() || !IsHeaderSafe(text)) return false;
    return text.find_first_of(" <>\"@;?,/\\") == std::string::npos;
}

bool IsUriUser(const std::string& text) {
    if (text.empty() || !IsHeaderSafe(text)) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("-_.!~*'()&=+$,%").find(c) != std::string_view::npos;
    });
}

std::string QuotableName(const std::string& text) {
    std::string name;
    for (char c : text)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
    return name;
}

bool IsSipUri(const std::string& text) {
    if (!IsHeaderSafe(text) || text.find_first_of(" <>\"") != std::string::npos) return false;
    struct pl value;
    pl_set_str(&value, text.c_str());
    struct uri parsed;
    if (uri_decode(&parsed, &value) != 0) return false;
    const bool sip =
        pl_strcasecmp(&parsed.scheme, "sip") == 0 || pl_strcasecmp(&parsed.scheme, "sips") == 0;
    if (!sip) return false;
    // libre is lenient with a missing host ("sip:1002@"); the address must name one.
    const std::string rest = text.substr(text.find(':') + 1);
    const std::string address = rest.substr(0, rest.find_first_of(";?"));
    const auto at = address.rfind('@');
    const std::string host = at == std::string::npos ? address : address.substr(at + 1);
    // For "sip:1002@" the host is empty and for "sip:@host" the '@' sits at 0, so both fail;
    // without an '@' the whole address is the host.
    return (at == std::string::npos || at > 0) && IsHostPort(host);
}

}  // namespace qel::useragent
