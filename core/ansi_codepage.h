#pragma once
// The settings file keeps text in the Windows-1252 code page, so files made on Windows
// installations stay readable here.

#include <string>
#include <string_view>

namespace qel {

// UTF-8 to Windows-1252. Characters the code page lacks, and bytes that are not valid
// UTF-8, become '?' (the code page's default character).
std::string Utf8ToAnsi(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined map to the
// control characters of the same number, as Windows does, so every byte survives a
// round trip.
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace qel
