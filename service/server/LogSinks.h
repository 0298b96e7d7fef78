#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "service/protocol/Log.h"

namespace Service {

// Text lines on stderr and, optionally, JSON lines in a file; thread-safe.
class ServerLogWriter {
 public:
  ServerLogWriter(LogLevel minimum, const std::string& jsonPath);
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
  std::mutex mutex_;
};

std::string JsonEscape(std::string_view text);

}  // namespace Service
