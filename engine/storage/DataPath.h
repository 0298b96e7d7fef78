#pragma once
// The persistent data folder: $XDG_DATA_HOME/<folder>, or ~/.local/share/<folder>, where <folder>
// is the application's own name for it, unless the application overrides the whole path (a
// --data-dir flag).
#include <cstdint>
#include <string>

namespace Engine::Storage {

// The folder's name under the data home. The application names it at start-up, before anything
// reads the folder; until then it is "app". A name must be one plain path component (not empty,
// no '/', not "." or ".."): anything else is refused with a logged error and changes nothing.
[[nodiscard]] bool SetApplicationFolderName(const std::string& name);
const std::string& ApplicationFolderName();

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
