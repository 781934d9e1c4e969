#pragma once
// Whether a request came from one of the configured proxies, by network address.

#include <string>
#include <vector>

namespace qel {

// The host of a proxy setting written as "host", "host:port", "[v6]" or "[v6]:port"
// (a bare IPv6 literal is taken whole).
std::string ProxyHost(const std::string& setting);

// The numeric addresses `host` stands for (a literal gives itself). Name look-ups may wait
// for DNS: call it off the UI thread. Empty when it does not resolve.
std::vector<std::string> ResolveHostAddresses(const std::string& host);

// The same address written two ways (an IPv4-mapped IPv6 address equals its IPv4 form).
// False when either is not a numeric address.
bool SameAddress(const std::string& a, const std::string& b);

// Whether `source` is an address of one of the proxy settings (blank settings are skipped).
// Any thread but the UI thread (see ResolveHostAddresses).
bool IsProxyAddress(const std::string& source, const std::vector<std::string>& proxySettings);

}  // namespace qel
