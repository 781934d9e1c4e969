#pragma once
#include <string>
#include <string_view>

namespace qel {

// Removes leading and trailing blanks and control characters (every byte up to ' ').
std::string TrimText(std::string_view text);

}  // namespace qel
