/*
 * Writes each log message as a text line and, when a path was given, again as a JSON line. Write
 * filters by level, builds one UTC stamp for both outputs, then holds the mutex while printing so
 * that lines from several threads do not mix. Each output has its own escaper, which keeps a
 * message inside its line.
 */
#include "service/server/LogSinks.h"

#include <chrono>
#include <ctime>

namespace Service {

std::string JsonEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string TextEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out;
}

ServerLogWriter::ServerLogWriter(LogLevel minimum, const std::string& jsonPath, std::FILE* text)
    : minimum_(minimum), jsonPath_(jsonPath), text_(text) {
  // Appending keeps earlier lines. A failed open leaves json_ null: Ok() reports it, and Write
  // carries on with text alone.
  if (!jsonPath_.empty()) json_ = std::fopen(jsonPath_.c_str(), "a");
}

ServerLogWriter::~ServerLogWriter() {
  if (json_) std::fclose(json_);
}

void ServerLogWriter::Write(LogLevel level, std::string_view message) {
  if (level < minimum_) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const int ms =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string_view levelName = ToString(level);
  const std::string line = TextEscape(message);
  std::fprintf(text_, "%s %.*s %s\n", stamp, static_cast<int>(levelName.size()), levelName.data(), line.c_str());
  if (json_) {
    const std::string escaped = JsonEscape(message);
    std::fprintf(json_, "{\"time\":\"%s\",\"level\":\"%.*s\",\"message\":\"%s\"}\n", stamp,
                 static_cast<int>(levelName.size()), levelName.data(), escaped.c_str());
    // Flushed per line, so a later crash of the process does not lose it.
    std::fflush(json_);
  }
}

}  // namespace Service
