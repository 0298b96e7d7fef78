#pragma once
// One call for the client binary: platform (window or headless), input and rendering,
// with their per-frame hooks. Call after Runtime::Initialize; Shutdown before Runtime::Shutdown.
#include "engine/platform/Platform.h"

namespace Engine::ClientStartup {

// Parses platform flags (see Platform::ParseFlag); same return convention.
inline int ParseFlag(PlatformOptions& options, int argc, char** argv, int i) {
  return Platform::ParseFlag(options, argc, argv, i);
}
[[nodiscard]] bool Initialize(const PlatformOptions& options);
void Shutdown();

}  // namespace Engine::ClientStartup
