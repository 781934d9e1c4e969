#pragma once
// The host part of an incoming call's From value, which the caller writes.

#include <string>

namespace qel {

// The host of the first "<sip:" address (case-insensitive marker), as written, with the
// port and the closing bracket dropped; empty when there is no such address or no "@".
std::string FromUriHost(const std::string& uri);

}  // namespace qel
