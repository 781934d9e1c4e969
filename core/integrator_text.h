#pragma once
// The caller's display name as the integrator hands it on. Pure functions; any thread.

#include <string>

namespace qel {

// `text` with every "#" replaced by `separator1` and then every ":" by `separator2` (a ":"
// the first replacement brought in is replaced too). With `urlEncode`, every character of
// the name itself that is not unreserved in a URL is percent-encoded as UTF-8, so a caller's
// name cannot end the parameter it is put in; the separators stay as they are.
std::string PrepareIntegratorText(const std::string& text, const std::string& separator1,
                                  const std::string& separator2, bool urlEncode);

// `text` with its CR and LF removed: one line of a file.
std::string OneLine(const std::string& text);

}  // namespace qel
