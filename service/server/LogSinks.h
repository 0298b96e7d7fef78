#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "service/protocol/Log.h"

namespace Service {

// Text lines on stderr and, optionally, JSON lines in a file; thread-safe.
class ServerLogWriter {
 public:
  // Text lines go to `text` (stderr unless told otherwise).
  ServerLogWriter(LogLevel minimum, const std::string& jsonPath, std::FILE* text = stderr);
  ~ServerLogWriter();
  bool Ok() const { return jsonPath_.empty() || json_ != nullptr; }
  void Write(LogLevel level, std::string_view message);
  LogSink Sink() {
    return [this](LogLevel l, std::string_view m) { Write(l, m); };
  }

 private:
  LogLevel minimum_;
  std::string jsonPath_;
  std::FILE* json_ = nullptr;
  std::FILE* text_ = stderr;
  std::mutex mutex_;
};

std::string JsonEscape(std::string_view text);
// One text line per message whatever a client put in it: control characters as \n, \r, \t or
// \xNN, and backslashes doubled so an escape cannot be faked either.
std::string TextEscape(std::string_view text);

}  // namespace Service
