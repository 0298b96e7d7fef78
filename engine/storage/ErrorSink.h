#pragma once
// Storage cannot use the engine's log (it sits below it), so it reports problems through a
// sink the application connects to the log. Until then messages go to stderr.
#include <functional>
#include <string>

namespace Engine::Storage {

using ErrorSink = std::function<void(const std::string&)>;

// An empty function restores the stderr default.
void SetErrorSink(ErrorSink sink);
void ReportError(const std::string& message);

}  // namespace Engine::Storage
