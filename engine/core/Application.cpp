/*
 * Holds the application-wide state in one struct and the start-up hooks in a separate list, both
 * built on first use. Quitting has two stages: Quit records the request and exit code for the main
 * loop to read, and BeginQuitting later tells the behaviours and then raises `quitting`. Neither
 * the state nor the hook list has a lock.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

namespace Engine {

Event<> Application::quitting;

namespace {

struct Hook {
  int order;
  std::size_t sequence;
  std::function<void()> fn;
};

// Built on the first call because registrars run in static initializers of other translation
// units, whose order against this one is not fixed.
std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

struct AppState {
  bool playing = false;
  bool quitting = false;
  bool quitRequested = false;
  int exitCode = 0;
  int targetFrameRate = -1;
  bool focused = true;
  bool paused = false;
  std::string dataPath;
};

AppState& A() {
  static AppState s;
  return s;
}

}  // namespace

std::atomic<std::uint64_t> g_handlerTokens{1};
std::uint64_t NextHandlerToken() {
  return g_handlerTokens.fetch_add(1);
}

bool Application::isPlaying() {
  return A().playing;
}
bool Application::isQuitting() {
  return A().quitting;
}
void Application::Quit(int exitCode) {
  // The first request wins: Quit(2) after Quit(1) leaves exit code 1.
  if (A().quitRequested) return;
  A().quitRequested = true;
  A().exitCode = exitCode;
}
bool Application::quitRequested() {
  return A().quitRequested;
}
int Application::exitCode() {
  return A().exitCode;
}
int Application::targetFrameRate() {
  return A().targetFrameRate;
}
void Application::set_targetFrameRate(int fps) {
  A().targetFrameRate = fps <= 0 ? -1 : fps;
}
bool Application::isFocused() {
  return A().focused;
}
bool Application::isPaused() {
  return A().paused;
}

void Application::NotifyPause(bool paused) {
  if (A().paused == paused) return;
  // Stored before the broadcast, so a handler that asks isPaused gets the new state.
  A().paused = paused;
  Lifecycle::BroadcastPause(paused);
}

void Application::NotifyFocus(bool focused) {
  if (A().focused == focused) return;
  A().focused = focused;
  Lifecycle::BroadcastFocus(focused);
}

const std::string& Application::persistentDataPath() {
  return A().dataPath;
}
void Application::set_persistentDataPath(std::string path) {
  A().dataPath = std::move(path);
}

void Application::AddStartupHook(std::function<void()> hook, int order) {
  auto& hooks = Hooks();
  hooks.push_back(Hook{order, hooks.size(), std::move(hook)});
}

void Application::RunStartupHooks() {
  // Works on a copy, so a hook may add another while they run; the new one waits for the next run.
  std::vector<Hook> hooks = Hooks();
  std::stable_sort(hooks.begin(), hooks.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
  for (auto& h : hooks) Lifecycle::Guard(nullptr, h.fn);
}

void Application::BeginPlaying() {
  A().playing = true;
  A().quitting = false;
  A().quitRequested = false;
  A().exitCode = 0;
}

void Application::BeginQuitting() {
  if (A().quitting) return;
  // Set first, so a handler that leads back here returns at once.
  A().quitting = true;
  Lifecycle::BroadcastQuit();
  Lifecycle::Guard(nullptr, [] { quitting.Invoke(); });
}

void Application::Reset() {
  // The data path outlives a reset. So do the hooks, which are kept outside AppState.
  const std::string path = A().dataPath;
  A() = AppState{};
  A().dataPath = path;
}

StartupHookRegistrar::StartupHookRegistrar(void (*hook)(), int order) {
  Application::AddStartupHook(hook, order);
}

}  // namespace Engine
