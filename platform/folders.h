#pragma once
#include <string>

namespace qel {

// Folder of the running executable, ending in '/'.
std::string ExecutableFolder();

// Per-user data folder: $XDG_CONFIG_HOME (default ~/.config) + "/Tobrisa/QelPhone/".
// With no home at all it is "/Tobrisa/QelPhone/" alone, as on a machine without an
// application-data folder.
std::string UserDataFolder();

// Creates the folder and its missing parents; false when it cannot.
bool ForceDirectories(const std::string& path);

bool DirectoryExists(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace qel
