#pragma once
// Texts that come from outside (a caller's name, a number) made safe to show.
// UI thread only.

#include <QString>
#include <string>

namespace qel {

// The text as plain characters: bytes that are not UTF-8 become U+FFFD, and the
// bidirectional controls and other control characters, which could make a number
// read reversed or break the line, are dropped.
QString SafeDisplayText(const std::string& text);

}  // namespace qel
