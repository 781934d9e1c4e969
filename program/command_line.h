#pragma once
// The options that answer and end at once, before any copy of the phone is looked for.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qel {

// "--help" (or "-h") prints the usage, "--version" the version, each to `out`; the result
// is then the exit code. nullopt when the arguments hold neither.
std::optional<int> HandleInformationOption(const std::vector<std::string>& arguments,
                                           std::ostream& out);

}  // namespace qel
