#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

// Points of the frame where modules plug in. One frame:
//   PollEvents -> fixed steps (FixedUpdate, AfterFixedStep) -> ServiceDispatch -> Update
//   -> routines -> LateUpdate -> BeforeRender -> Render -> end-of-frame routines
//   -> deferred destroys and scene loads -> EndOfFrame -> pacing.
enum class FramePhase {
  PollEvents,
  BeforeFixedStep,
  AfterFixedStep,
  ServiceDispatch,
  AfterUpdate,
  AfterLateUpdate,
  BeforeRender,
  Render,
  EndOfFrame,
  Count
};

struct RuntimeOptions {
  bool headless = true;
  int frames = -1;         // quit after this many frames (-1: run until quit)
  double fixedDt = 0.0;    // > 0: step a manual clock by this much each frame
  bool fast = false;       // no frame pacing
  std::uint64_t seed = 0;  // 0: seeded from the clock
  bool seeded = false;
  std::string dataDir;  // persistent data folder override
  std::string logJson;  // JSON-lines log file
};

class Runtime {
 public:
  // Loads the application: start-up hooks, random seed, playing state.
  static void Initialize(const RuntimeOptions& options);
  // Runs one frame; false once quitting was requested.
  static bool Tick();
  // Frames until quit or options.frames; returns the exit code.
  static int Run();
  // Quit calls, destroys every object, resets engine state (a later Initialize starts fresh).
  static void Shutdown();
  static bool initialized();
  static const RuntimeOptions& options();

  using HookId = std::uint64_t;
  static HookId AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
  static void RemoveHook(HookId id);
  // Called by Shutdown after objects are gone, so module statics start fresh next time.
  static void AddShutdownHook(std::function<void()> hook);
};

}  // namespace Engine
