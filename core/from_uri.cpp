/*
 * Extracts the host of the first "<sip:" address in a From value.
 */
#include "core/from_uri.h"

#include <algorithm>
#include <cctype>

namespace qel {

std::string FromUriHost(const std::string& uri) {
    // The lowered copy only locates the marker; tolower keeps each byte in place, so offsets hold
    // in the original and the host keeps its case.
    std::string lower = uri;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string marker = "<sip:";
    const std::size_t p = lower.find(marker);
    if (p == std::string::npos) return {};
    const std::string rest = uri.substr(p + marker.size());
    const std::size_t at = rest.find('@');
    if (at == std::string::npos) return {};
    const std::string after = rest.substr(at + 1);
    const std::size_t colon = after.find(':');
    if (colon != std::string::npos) return after.substr(0, colon);
    // Without a port the last character goes, which in "<sip:100@host>" is the closing bracket,
    // giving "host"; with one, "<sip:100@Host:5060>" gives "Host".
    return after.empty() ? after : after.substr(0, after.size() - 1);
}

}  // namespace qel
