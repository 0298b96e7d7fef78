/*
 * Turns every log call into one LogEntry and hands it to up to three outputs: stderr, a JSON file
 * and the registered sinks. The Debug functions only choose the type and text; Emit does the
 * delivery. Settings, the open file and the sink list sit in one shared state. LogCapture is a
 * sink that registers itself for its own lifetime and can mute stderr meanwhile.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

struct LogState {
  // Not owned: a sink must be removed before it is destroyed.
  std::vector<ILogSink*> sinks;
  bool stderrEnabled = true;
  // A count rather than a flag, so captures can nest: with two silencing captures it is 2, and
  // stderr returns only at 0.
  int silenced = 0;
  LogType stderrMinimum = LogType::Message;
  std::FILE* json = nullptr;
};

LogState& L() {
  static LogState s;
  return s;
}

const char* TypeName(LogType t) {
  switch (t) {
    case LogType::Message:
      return "message";
    case LogType::Warning:
      return "warning";
    case LogType::Error:
      return "error";
    case LogType::Exception:
      return "exception";
  }
  // Reached only by a value outside the cases above.
  return "message";
}

void Emit(LogType type, std::string_view message, const Object* context) {
  LogState& s = L();
  LogEntry entry;
  entry.type = type;
  entry.message = std::string(message);
  if (context != nullptr) {
    entry.contextId = context->GetInstanceID();
    entry.contextName = context->name();
  }
  entry.time = Time::realtimeSinceStartup();

  // Muting and the minimum type affect stderr alone; the JSON file and sinks still get the entry.
  // The comparison relies on the numeric order of LogType.
  if (s.stderrEnabled && s.silenced == 0 && static_cast<int>(type) >= static_cast<int>(s.stderrMinimum)) {
    // A context without a name says nothing; an empty "()" only clutters the line.
    if (!entry.contextName.empty()) {
      std::fprintf(stderr, "[%s] %s (%s)\n", TypeName(type), entry.message.c_str(), entry.contextName.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s\n", TypeName(type), entry.message.c_str());
    }
  }
  if (s.json != nullptr) {
    nlohmann::json j{{"t", entry.time}, {"type", TypeName(type)}, {"message", entry.message}};
    if (context != nullptr) j["context"] = {{"id", entry.contextId}, {"name", entry.contextName}};
    // Invalid UTF-8 in a message is replaced instead of making dump throw. Line breaks are
    // escaped, so each entry stays on one line.
    const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(s.json, "%s\n", line.c_str());
    // Flushed per entry so that lines already written survive a crash of the process.
    std::fflush(s.json);
  }
  // Sinks may remove themselves while writing; walk a copy.
  const std::vector<ILogSink*> sinks = s.sinks;
  // A sink added during this walk first hears the next entry; one removed before its turn still
  // gets this one.
  for (ILogSink* sink : sinks) sink->Write(entry);
}

}  // namespace

void Debug::Log(std::string_view message, const Object* context) {
  Emit(LogType::Message, message, context);
}
void Debug::LogWarning(std::string_view message, const Object* context) {
  Emit(LogType::Warning, message, context);
}
void Debug::LogError(std::string_view message, const Object* context) {
  Emit(LogType::Error, message, context);
}
void Debug::LogException(const std::exception& e, const Object* context) {
  Emit(LogType::Exception, e.what(), context);
}
void Debug::LogException(std::exception_ptr e, const Object* context) {
  try {
    // Rethrowing is how the stored exception's type is recovered; a null pointer falls through to
    // the generic text.
    if (e) std::rethrow_exception(e);
    Emit(LogType::Exception, "unknown exception", context);
  } catch (const std::exception& ex) {
    Emit(LogType::Exception, ex.what(), context);
  } catch (...) {
    Emit(LogType::Exception, "unknown exception", context);
  }
}

void Debug::AddSink(ILogSink* sink) {
  L().sinks.push_back(sink);
}
void Debug::RemoveSink(ILogSink* sink) {
  auto& v = L().sinks;
  // Drops every registration of this sink, and does nothing if there is none.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void Debug::SetStderr(bool enabled) {
  L().stderrEnabled = enabled;
}
void Debug::SetStderrMinimum(LogType minimum) {
  L().stderrMinimum = minimum;
}

bool Debug::OpenJsonFile(const std::string& path) {
  CloseJsonFile();
  // Append mode keeps earlier entries. On failure the pointer stays null, so the error below
  // reaches only stderr and the sinks.
  L().json = std::fopen(path.c_str(), "a");
  if (L().json == nullptr) {
    LogError("Cannot open the log file " + path);
    return false;
  }
  return true;
}

void Debug::CloseJsonFile() {
  if (L().json != nullptr) std::fclose(L().json);
  L().json = nullptr;
}

LogCapture::LogCapture(bool silenceStderr) : silenced_(silenceStderr) {
  Debug::AddSink(this);
  if (silenced_) ++L().silenced;
}

LogCapture::~LogCapture() {
  Debug::RemoveSink(this);
  // Undoes only this capture's own increment, leaving other captures' muting in place.
  if (silenced_) --L().silenced;
}

// Counts entries of exactly this type whose message contains the text; an empty text matches every
// message of that type.
int LogCapture::Count(LogType type, std::string_view text) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.type == type && e.message.find(text) != std::string::npos;
  }));
}

// Looks at entries of every type and is false when nothing was captured.
bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

}  // namespace Engine
