#pragma once
// The two trims of the system, each named for what it removes. Any thread.
#include <string>
#include <string_view>

namespace qel {

// Removes leading and trailing blanks and control characters (every byte up to ' '): the rule
// for settings values and for texts the user or a caller typed.
std::string TrimControlsAndBlanks(std::string_view text);

// Removes leading and trailing spaces, tabs, CR, VT and FF, as the INI file format does around
// section names, key names and values.
std::string_view TrimWhitespace(std::string_view text);

}  // namespace qel
