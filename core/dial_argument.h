#pragma once
// Which command-line arguments ask for a call, and the number text they carry. Pure
// functions; any thread.

#include <optional>
#include <string>

namespace qel {

// The request text of one argument, untrimmed, or nullopt when the argument asks for
// nothing. "dial_string=tel:" and "dial_string=callto:" (exact case) give everything after
// them. A tel:, callto: or sip: URI itself (as a desktop launcher passes a clicked link; the
// scheme in any case) gives its number part: percent-escapes decoded, a sip: address's user
// part, no parameters.
std::optional<std::string> DialRequestText(const std::string& argument);

}  // namespace qel
