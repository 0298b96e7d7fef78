#include "engine/storage/DataPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace Engine::Storage {

namespace {
std::string& Override() {
  static std::string path;
  return path;
}

std::uint64_t& Generation() {
  static std::uint64_t generation = 0;
  return generation;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return ".";
}
}  // namespace

std::string DefaultDataDirectory() {
  // The XDG rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    base = std::filesystem::path(HomeDirectory()) / ".local" / "share";
  }
  return (base / kAppFolderName).lexically_normal().string();
}

std::string DataDirectory() {
  return Override().empty() ? DefaultDataDirectory() : Override();
}

void SetDataDirectory(const std::string& path) {
  Override() = path.empty() ? std::string() : std::filesystem::path(path).lexically_normal().string();
  // "dir/" normalises to "dir/"; drop the trailing separator so joins look tidy.
  while (Override().size() > 1 && Override().back() == '/') Override().pop_back();
  ++Generation();
}

std::string DataPath(const std::string& fileName) {
  return (std::filesystem::path(DataDirectory()) / fileName).string();
}

std::uint64_t DataDirectoryGeneration() {
  return Generation();
}

}  // namespace Engine::Storage
