/*
 * Gives the storage layer whole-file reads, atomic replacement and small folder helpers on top of
 * POSIX calls and std::filesystem. Writing goes through a temporary sibling file: fill, flush,
 * close, rename, then sync the folder, and that order is what lets the replacement survive a
 * crash. System errors are turned into text with the caller's path and the reason from strerror.
 */
#include "engine/storage/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Engine::Storage {

namespace {
std::string Describe(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// A bare name such as "a.txt" has an empty parent, which the later folder open needs spelled as
// ".".
std::string ParentOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A crash after rename but before the folder's entry reaches the disk could lose the rename;
// syncing the folder closes that gap. Best effort: some file systems refuse it.
void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

Result WriteFileAtomic(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Result::Fail("cannot write a file with an empty path");
  const std::filesystem::path target(path);
  // A path ending in '/' has no filename, so there would be nothing to rename onto.
  if (!target.has_filename()) return Result::Fail("cannot write " + path + ": not a file name");
  const std::string dir = ParentOf(path);
  // Hidden, in the same folder so that rename stays on one file system and is atomic.
  std::string tempPath = (std::filesystem::path(dir) / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  // mkstemp overwrites the X's in place, so it needs a writable, null-terminated copy; the real
  // name is read back into tempPath afterwards.
  std::vector<char> templ(tempPath.begin(), tempPath.end());
  templ.push_back('\0');
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) return Result::Fail(Describe("cannot create a temporary file for", path, errno));
  tempPath.assign(templ.data());

  // For failures while fd is still open. The error number comes in by value, so close and unlink
  // can't change it before it is described.
  auto fail = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlink(tempPath.c_str());
    return Result::Fail(Describe(what, path, err));
  };
  ::fchmod(fd, 0644);
  size_t written = 0;
  // write may take fewer bytes than asked: with 10 bytes and a first result of 4, the next call
  // starts at offset 4 and asks for 6. EINTR retries the same range.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush", errno);
  // Not routed through fail: the descriptor must not be closed a second time, since its number may
  // already belong to another file.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return Result::Fail(Describe("cannot close", path, err));
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return Result::Fail(Describe("cannot replace", path, err));
  }
  SyncDirectory(dir);
  return {};
}

// Inspects the descriptor it has opened, not the path again, so the checks and the read concern
// the same file. data is filled only on success; a file of exactly maxBytes is accepted.
ReadResult ReadFile(const std::string& path, std::size_t maxBytes) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.notFound = errno == ENOENT;
    result.error = Describe("cannot open", path, errno);
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    result.error = Describe("cannot inspect", path, errno);
    ::close(fd);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = "cannot read " + path + ": not a regular file";
    ::close(fd);
    return result;
  }
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    result.error = "cannot read " + path + ": " + std::to_string(st.st_size) + " bytes is over the limit of " +
                   std::to_string(maxBytes);
    ::close(fd);
    return result;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = Describe("cannot read", path, errno);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    // The file may have grown since fstat.
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
      result.error = "cannot read " + path + ": over the limit of " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return result;
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.ok = true;
  result.data = std::move(data);
  return result;
}

Result EnsureDirectory(const std::string& path) {
  if (path.empty()) return Result::Fail("cannot create a folder with an empty path");
  std::error_code ec;
  // The error code is ignored here because a missing folder is the normal case; create_directories
  // sets it afresh.
  if (std::filesystem::is_directory(path, ec)) return {};
  std::filesystem::create_directories(path, ec);
  if (ec) return Result::Fail("cannot create folder " + path + ": " + ec.message());
  if (!std::filesystem::is_directory(path, ec)) return Result::Fail("cannot create folder " + path + ": not a folder");
  return {};
}

// Follows symbolic links; a folder, or a path whose status can't be read, gives false.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

Result RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Result::Fail(Describe("cannot remove", path, errno));
  return {};
}

}  // namespace Engine::Storage
