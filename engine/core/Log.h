#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

enum class LogType { Message, Warning, Error, Exception };

struct LogEntry {
  LogType type = LogType::Message;
  std::string message;
  int contextId = 0;        // instance id of the context object, 0 when none
  std::string contextName;  // its name at the time of logging
  double time = 0.0;        // realtime since start-up
};

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// The log: messages, warnings, errors and exceptions with an optional context object.
// Goes to stderr, to any added sinks (tests capture entries), and to a JSON-lines file.
class Debug {
 public:
  static void Log(std::string_view message, const Object* context = nullptr);
  static void LogWarning(std::string_view message, const Object* context = nullptr);
  static void LogError(std::string_view message, const Object* context = nullptr);
  static void LogException(const std::exception& e, const Object* context = nullptr);
  static void LogException(std::exception_ptr e, const Object* context = nullptr);

  static void AddSink(ILogSink* sink);
  static void RemoveSink(ILogSink* sink);
  static void SetStderr(bool enabled);
  static void SetStderrMinimum(LogType minimum);  // entries below are not printed
  // Appends one JSON object per line; returns false (and logs an error) when the file cannot open.
  static bool OpenJsonFile(const std::string& path);
  static void CloseJsonFile();
};

// Collects log entries while alive; tests assert on them.
class LogCapture final : public ILogSink {
 public:
  explicit LogCapture(bool silenceStderr = true);
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(const LogEntry& entry) override { entries_.push_back(entry); }
  const std::vector<LogEntry>& entries() const { return entries_; }
  // Entries of a type whose message contains the text.
  int Count(LogType type, std::string_view text = {}) const;
  bool Contains(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  bool silenced_;
};

}  // namespace Engine
