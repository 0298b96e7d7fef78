#pragma once
#include "engine/input/InputScript.h"

namespace Engine {
struct PlatformOptions;

// Wires input into the frame: clears per-frame flags, translates the platform's events,
// replays the input script and moves the axes, all in FramePhase::PollEvents.
namespace InputSystem {
[[nodiscard]] bool Initialize(const PlatformOptions& options);
void Shutdown();
InputScript& script();
// Screen pixels (origin bottom-left) from window coordinates (origin top-left).
void WindowToScreen(int windowX, int windowY, float& outX, float& outY);
}  // namespace InputSystem

}  // namespace Engine
