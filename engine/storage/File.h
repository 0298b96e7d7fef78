#pragma once
// Whole-file reads and crash-safe writes. Errors come back as text; nothing throws.
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Storage {

struct Result {
  bool ok = true;
  std::string error;  // empty when ok
  explicit operator bool() const { return ok; }
  static Result Fail(std::string message) { return {false, std::move(message)}; }
};

struct ReadResult {
  bool ok = false;
  bool notFound = false;  // the file does not exist (not an error for optional files)
  std::string data;
  std::string error;
  explicit operator bool() const { return ok; }
};

inline constexpr std::size_t kDefaultMaxReadBytes = 64u * 1024u * 1024u;

// Writes to a temporary file in the same folder, flushes it to disk, then renames it over
// `path`: readers see the old content or the new, never a half-written file. The temporary
// file is removed on failure. The folder must exist (see EnsureDirectory).
Result WriteFileAtomic(const std::string& path, std::string_view bytes);
// Reads a regular file of at most maxBytes.
ReadResult ReadFile(const std::string& path, std::size_t maxBytes = kDefaultMaxReadBytes);
// Creates the folder and its parents; fine if it already exists.
Result EnsureDirectory(const std::string& path);
bool FileExists(const std::string& path);
// Removes a file; a missing file is not an error.
Result RemoveFile(const std::string& path);

}  // namespace Engine::Storage
