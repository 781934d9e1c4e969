#pragma once
// Reading a small file whole, and replacing it so that a reader or a crash never sees it
// half written.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qel {

// The bytes of a regular file (symbolic links followed); nullopt when there is no such file.
// Throws std::runtime_error, naming the path, when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Why a path that exists cannot be read as a file ("cannot read '<path>': Permission denied"),
// or empty when it can be read or does not exist.
std::string UnreadableReason(const std::filesystem::path& file);

// Writes the bytes to a temporary file beside the target and renames it over the target.
// An existing target keeps its permissions and, where allowed, its owner; a new one gets
// newFileMode. A symbolic link is kept and its target replaced. Throws std::runtime_error,
// naming the path, on failure; the target is then unchanged.
void ReplaceWholeFile(const std::filesystem::path& file, const std::string& bytes,
                      mode_t newFileMode);

}  // namespace qel
