/*
 * Recognises command-line arguments that ask for a call and extracts their number text. The
 * dial_string= forms match with exact case and are returned raw; bare tel:, callto: and sip: URIs
 * match in any case and go through UriNumber, which strips a leading "//", cuts at the first
 * delimiter and percent-decodes.
 */
#include "core/dial_argument.h"

#include <strings.h>

#include <cctype>

namespace qel {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

// "%20" and the like; a '%' that starts no escape stays as it is.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the '%': "12%203" decodes to "12 3", while "%zz" or
        // a "%2" at the end stays as written.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The number part of a URI's text after its scheme.
std::string UriNumber(std::string rest, bool sip) {
    if (StartsWith(rest, "//")) rest.erase(0, 2);
    // For sip: the user part also ends at '@' or ':', so "sip:100@host:5060" gives "100"; tel: and
    // callto: stop only at parameters or a query, so "tel:+1%20555;ext=2" gives "+1 555".
    rest = rest.substr(0, rest.find_first_of(sip ? ";?@:" : ";?"));
    return PercentDecoded(rest);
}

}  // namespace

std::optional<std::string> DialRequestText(const std::string& argument) {
    static const std::string kTel = "dial_string=tel:", kCallto = "dial_string=callto:";
    if (StartsWith(argument, kTel)) return argument.substr(kTel.size());
    if (StartsWith(argument, kCallto)) return argument.substr(kCallto.size());
    if (StartsWithNoCase(argument, "tel:")) return UriNumber(argument.substr(4), false);
    if (StartsWithNoCase(argument, "callto:")) return UriNumber(argument.substr(7), false);
    if (StartsWithNoCase(argument, "sip:")) return UriNumber(argument.substr(4), true);
    return std::nullopt;
}

}  // namespace qel
