#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Engine {

// Whole-application state: playing, quitting, frame rate, start-up hooks.
class Application {
 public:
  static bool isPlaying();
  static bool isQuitting();
  // Asks the main loop to stop after this frame with the given exit code.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();

  static int targetFrameRate();  // -1: the platform default (no pacing when headless)
  static void set_targetFrameRate(int fps);

  static bool isFocused();
  static bool isPaused();
  // Platform notices; forwarded to behaviours as OnApplicationPause / OnApplicationFocus.
  static void NotifyPause(bool paused);
  static void NotifyFocus(bool focused);

  static const std::string& persistentDataPath();
  static void set_persistentDataPath(std::string path);

  // Start-up hooks run once each time the application loads, before the first
  // scene, in order of `order` then registration.
  static void AddStartupHook(std::function<void()> hook, int order = 0);

  static Event<> quitting;  // raised once when quitting begins

  // Driven by the runtime.
  static void RunStartupHooks();
  static void BeginPlaying();
  static void BeginQuitting();
  static void Reset();
};

// Registers a start-up hook from a static initializer in the translation unit of the code it serves.
struct StartupHookRegistrar {
  StartupHookRegistrar(void (*hook)(), int order = 0);
};

}  // namespace Engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// ENGINE_ON_LOAD(fn) or ENGINE_ON_LOAD(fn, order): run fn() when the application loads.
#define ENGINE_ON_LOAD(...) \
  static const ::Engine::StartupHookRegistrar ENGINE_CONCAT(engineOnLoad_, __LINE__)(__VA_ARGS__)
