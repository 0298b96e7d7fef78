/*
 * Drives the engine frame by frame from one shared state object. Initialize sets up clock, random
 * seed and playing state before the start-up hooks run. Tick then runs hooks, lifecycle calls,
 * routines, deferred destroys and scene loads in a fixed order, and Run repeats it until it
 * returns false. Shutdown undoes the setup in an order that lets objects go before the things they
 * may use.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace Engine {
namespace {

struct PhaseHook {
  Runtime::HookId id;
  int order;
  std::shared_ptr<std::function<void()>> fn;  // shared: a hook may add hooks while it runs
};

struct RuntimeState {
  bool initialized = false;
  RuntimeOptions options;
  std::unique_ptr<ManualClock> manualClock;
  std::vector<PhaseHook> hooks[static_cast<int>(FramePhase::Count)];
  std::vector<std::function<void()>> shutdownHooks;
  Runtime::HookId nextHook = 1;
  int framesRun = 0;
};

RuntimeState& RS() {
  static RuntimeState s;
  return s;
}

void RunHooks(FramePhase phase) {
  auto& list = RS().hooks[static_cast<int>(phase)];
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Holding a share keeps the function alive if the hook removes itself or the list reallocates
    // during the call.
    const std::shared_ptr<std::function<void()>> fn = list[i].fn;
    Lifecycle::Guard(nullptr, *fn);
  }
}

void Pace(double frameStart) {
  const RuntimeOptions& o = RS().options;
  const int fps = Application::targetFrameRate();
  if (o.fast || o.fixedDt > 0.0 || fps <= 0) return;
  // At 50 fps the budget is 20 ms, so a frame that took 12 ms sleeps for about 8. A manual clock
  // skips this, as its time does not follow real time.
  const double budget = 1.0 / fps;
  const double elapsed = Time::clock()->Now() - frameStart;
  if (elapsed < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - elapsed));
}

}  // namespace

void Runtime::Initialize(const RuntimeOptions& options) {
  RuntimeState& s = RS();
  if (s.initialized) Shutdown();
  s.options = options;
  s.framesRun = 0;
  if (options.fixedDt > 0.0) {
    s.manualClock = std::make_unique<ManualClock>(options.fixedDt);
    Time::SetClock(s.manualClock.get());
  }
  Time::Reset();
  // The seeded flag decides, not the value: a seed of 0 with the flag set is used as 0.
  const std::uint64_t seed =
      options.seeded ? options.seed
                     : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Keeps the low 31 bits so the int is not negative; 0x80000005 becomes 5.
  Random::InitState(static_cast<int>(seed & 0x7fffffff));
  if (!options.dataDir.empty()) Application::set_persistentDataPath(options.dataDir);
  if (!options.logJson.empty()) Debug::OpenJsonFile(options.logJson);
  Application::BeginPlaying();
  // Set before the start-up hooks, so they already see an initialized runtime.
  s.initialized = true;
  Application::RunStartupHooks();
}

bool Runtime::Tick() {
  RuntimeState& s = RS();
  if (!s.initialized) return false;
  // Stepped before the clock is read, so frameStart includes this frame's step.
  if (s.manualClock) s.manualClock->AdvanceStep();
  const double frameStart = Time::clock()->Now();
  Time::BeginFrame();
  RunHooks(FramePhase::PollEvents);

  Lifecycle::RunPendingStarts();
  // May be zero or several in one frame, so fixed-step hooks and fixed waits do not run once per
  // frame.
  const int steps = Time::ConsumeFixedSteps();
  for (int i = 0; i < steps; ++i) {
    Time::BeginFixedStep();
    RunHooks(FramePhase::BeforeFixedStep);
    Lifecycle::FixedUpdate();
    RunHooks(FramePhase::AfterFixedStep);
    RoutineScheduler::ResumeFixed();
    Time::EndFixedStep();
  }

  RunHooks(FramePhase::ServiceDispatch);
  Lifecycle::RunPendingStarts();
  Lifecycle::Update();
  RunHooks(FramePhase::AfterUpdate);
  RoutineScheduler::ResumeFrame();
  Lifecycle::LateUpdate();
  RunHooks(FramePhase::AfterLateUpdate);
  RunHooks(FramePhase::BeforeRender);
  RunHooks(FramePhase::Render);
  RoutineScheduler::ResumeEndOfFrame();

  // Destroys come before loads, so objects given up this frame are gone when a scene builder runs.
  DeferredDestroyQueue::Process();
  SceneRegistry::ProcessLoads();
  RunHooks(FramePhase::EndOfFrame);
  Lifecycle::Compact();

  ++s.framesRun;
  // With frames = 3 the third tick asks to quit; zero or a negative value sets no limit.
  if (s.options.frames > 0 && s.framesRun >= s.options.frames) Application::Quit(0);
  Pace(frameStart);
  return !Application::quitRequested();
}

int Runtime::Run() {
  while (Tick()) {
  }
  return Application::exitCode();
}

void Runtime::Shutdown() {
  RuntimeState& s = RS();
  if (!s.initialized) return;
  Application::BeginQuitting();
  SceneRegistry::DestroyAll();
  // Drops destroys that were still queued, including those requested while the scenes were torn
  // down.
  DeferredDestroyQueue::Clear();
  RoutineScheduler::Clear();
  Lifecycle::Clear();
  SceneRegistry::Clear();
  // Module statics reset last, after every object that could use them is gone.
  auto shutdownHooks = std::move(s.shutdownHooks);
  s.shutdownHooks.clear();
  for (auto& h : shutdownHooks) Lifecycle::Guard(nullptr, h);
  for (auto& list : s.hooks) list.clear();
  Debug::CloseJsonFile();
  // The clock was handed over as a raw pointer, so it is detached before its owner frees it.
  Time::SetClock(nullptr);
  s.manualClock.reset();
  Time::Reset();
  Application::Reset();
  s.initialized = false;
}

bool Runtime::initialized() {
  return RS().initialized;
}
const RuntimeOptions& Runtime::options() {
  return RS().options;
}

Runtime::HookId Runtime::AddHook(FramePhase phase, std::function<void()> hook, int order) {
  RuntimeState& s = RS();
  auto& list = s.hooks[static_cast<int>(phase)];
  const HookId id = s.nextHook++;
  PhaseHook entry{id, order, std::make_shared<std::function<void()>>(std::move(hook))};
  // Equal orders keep the order they were added in: with 0, 0, 10 present, a new 0 goes in at
  // index 2.
  auto pos = std::upper_bound(list.begin(), list.end(), order, [](int o, const PhaseHook& h) { return o < h.order; });
  list.insert(pos, std::move(entry));
  return id;
}

void Runtime::RemoveHook(HookId id) {
  // An id does not tell its phase, so each list is searched; an unknown id changes nothing.
  for (auto& list : RS().hooks) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](const PhaseHook& h) { return h.id == id; }), list.end());
  }
}

void Runtime::AddShutdownHook(std::function<void()> hook) {
  RS().shutdownHooks.push_back(std::move(hook));
}

}  // namespace Engine
