/*
 * Works out the folder for an application's persistent files from three function-local statics: an
 * override path, a folder name and a generation counter. A set override wins; otherwise the path
 * is rebuilt from the environment on each call. An accepted change bumps the counter, so that
 * caches elsewhere can compare it and notice a move.
 */
#include "engine/storage/DataPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/storage/ErrorSink.h"

namespace Engine::Storage {

namespace {
std::string& Override() {
  static std::string path;
  return path;
}

std::string& FolderName() {
  static std::string name = "app";
  return name;
}

std::uint64_t& Generation() {
  static std::uint64_t generation = 0;
  return generation;
}

std::string HomeDirectory() {
  // An empty HOME counts as unset; the password database is asked next, and the current folder is
  // the last resort.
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
  return (base / FolderName()).lexically_normal().string();
}

bool SetApplicationFolderName(const std::string& name) {
  // A '/' or ".." could lead out of the data home: "/tmp" would replace the base in the join, and
  // ".." would be folded away with its parent by lexically_normal.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    ReportError("Refused application folder name \"" + name + "\": it must be one plain folder name");
    return false;
  }
  if (FolderName() == name) return true;
  FolderName() = name;
  ++Generation();  // the default folder moved
  return true;
}

const std::string& ApplicationFolderName() {
  return FolderName();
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

// An absolute fileName replaces the folder in this join.
std::string DataPath(const std::string& fileName) {
  return (std::filesystem::path(DataDirectory()) / fileName).string();
}

std::uint64_t DataDirectoryGeneration() {
  return Generation();
}

}  // namespace Engine::Storage
