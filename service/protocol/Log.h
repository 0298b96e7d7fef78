#pragma once
#include <functional>
#include <string_view>

namespace Service {

// The service cannot use the engine's log; both server and client report through a callback sink.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };
using LogSink = std::function<void(LogLevel level, std::string_view message)>;

std::string_view ToString(LogLevel level);

}  // namespace Service
