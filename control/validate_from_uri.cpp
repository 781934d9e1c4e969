// Whether an incoming call's From value comes through one of the configured proxies.
#include <algorithm>
#include <cctype>
#include <string>

#include "control/untValidate.h"
#include "core/text_trim.h"
#include "core/untVariables.h"

namespace qel {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The host of the first "<sip:" address, as written (port and closing bracket dropped);
// empty when the address has no "@".
std::string FromHost(const std::string& uri) {
    const std::string marker = "<sip:";
    const std::size_t p = Lower(uri).find(marker);
    if (p == std::string::npos) return {};
    const std::string rest = uri.substr(p + marker.size());
    const std::size_t at = rest.find('@');
    if (at == std::string::npos) return {};
    const std::string after = rest.substr(at + 1);
    const std::size_t colon = after.find(':');
    if (colon != std::string::npos) return after.substr(0, colon);
    return after.empty() ? after : after.substr(0, after.size() - 1);
}

}  // namespace

bool TValidate::ValidateFromURI(const std::string& sFromURI) {
    try {
        const std::string host = TrimText(FromHost(sFromURI));
        // A From without a host names no proxy, even when a proxy setting is blank.
        if (host.empty()) return false;
        return host == ConfigInfo.sSIPProxy1 || host == ConfigInfo.sSIPProxy2;
    } catch (...) {
        return false;
    }
}

}  // namespace qel
