/*
 * Decides whether a source address belongs to one of the configured proxies. ProxyHost takes the
 * host out of each setting, ResolveHostAddresses turns it into numeric addresses, and SameAddress
 * compares them with the source in one 16-byte form, so IPv4 text and its IPv4-mapped IPv6 form
 * match.
 */
#include "core/host_addresses.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <optional>

#include "core/text_trim.h"

namespace qel {
namespace {

// Both families as one 16-byte form, IPv4 mapped into IPv6.
std::optional<in6_addr> Numeric(const std::string& text) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return v6;
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) != 1) return std::nullopt;
    v6 = in6_addr{};
    v6.s6_addr[10] = 0xff;
    v6.s6_addr[11] = 0xff;
    std::memcpy(&v6.s6_addr[12], &v4, sizeof v4);
    return v6;
}

}  // namespace

std::string ProxyHost(const std::string& setting) {
    const std::string text = TrimControlsAndBlanks(setting);
    // A bracketed form such as "[::1]:5060" gives "::1"; without the closing bracket the result is
    // empty.
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        return close == std::string::npos ? std::string() : text.substr(1, close - 1);
    }
    // More than one colon is taken as an unbracketed IPv6 address and kept whole; otherwise
    // "proxy.example:5060" gives "proxy.example", and a setting with no colon stays whole because
    // find returns npos.
    if (text.find(':') != text.rfind(':')) return text;  // a bare IPv6 literal
    return text.substr(0, text.find(':'));
}

std::vector<std::string> ResolveHostAddresses(const std::string& host) {
    std::vector<std::string> addresses;
    if (host.empty()) return addresses;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Restricting the socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = a->ai_family == AF_INET
                              ? static_cast<const void*>(
                                    &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr)
                              : static_cast<const void*>(
                                    &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr);
        // Only IPv4 and IPv6 entries are converted; raw is computed for every entry but read only
        // for these two families.
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) &&
            inet_ntop(a->ai_family, raw, text, sizeof text) != nullptr)
            addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

bool SameAddress(const std::string& a, const std::string& b) {
    const auto x = Numeric(a), y = Numeric(b);
    return x && y && std::memcmp(x->s6_addr, y->s6_addr, sizeof x->s6_addr) == 0;
}

bool IsProxyAddress(const std::string& source, const std::vector<std::string>& proxySettings) {
    // A source that is not a numeric address never matches and resolves nothing; otherwise each
    // call resolves every setting afresh.
    if (!Numeric(source)) return false;
    for (const std::string& setting : proxySettings)
        for (const std::string& address : ResolveHostAddresses(ProxyHost(setting)))
            if (SameAddress(source, address)) return true;
    return false;
}

}  // namespace qel
