#pragma once
// The persistent data folder: $XDG_DATA_HOME/stowaway, or ~/.local/share/stowaway, unless the
// application overrides it (the client's --data-dir flag).
#include <cstdint>
#include <string>

namespace Engine::Storage {

inline constexpr const char* kAppFolderName = "stowaway";

// The folder in use (not created here; see EnsureDataDirectory).
std::string DataDirectory();
// The folder the environment gives, ignoring any override.
std::string DefaultDataDirectory();
// Overrides the folder; an empty path returns to the default. Stores that cache files from
// the folder (Prefs) reload from the new one on their next use.
void SetDataDirectory(const std::string& path);
// A file inside the data folder.
std::string DataPath(const std::string& fileName);
// Changes on every SetDataDirectory, so caches can tell that the folder moved.
std::uint64_t DataDirectoryGeneration();

}  // namespace Engine::Storage
