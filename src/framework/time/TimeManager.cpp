/*
 * Runs the frame, late-frame and fixed-step passes over three component lists, reached through
 * static add and remove calls that go to a single instance. That instance is found or created on
 * demand until the application quits, after which isRunning_ makes Instance answer null. Time
 * scale modifiers are multiplied into the engine's scale whenever one is added or removed. The
 * physics hooks live outside the instance, so they survive its replacement and ResetStatics.
 */
#include "src/framework/time/TimeManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace Vellumtide::TimeManagement {

TimeManager* TimeManager::instance_ = nullptr;
bool TimeManager::isRunning_ = true;

namespace {

struct PhysicsHooks {
  std::function<void(float)> simulate;
  std::function<void(bool)> setAuto;
};
PhysicsHooks& Physics() {
  static PhysicsHooks hooks;
  return hooks;
}

// True while a shutdown hook is registered for this run, so that several Awake calls add only one.
bool g_shutdownResetPending = false;

// One call, isolated: a failure is logged with the component as context and dispatch goes on.
template <class T, class F>
void Dispatch(const EngineComponentsList<T>& list, F&& call) {
  // The count is re-read on every step: components may register or leave during the pass.
  for (int i = 0; i < list.Count(); ++i) {
    T* item = list[i];
    try {
      call(item);
    } catch (const std::exception& e) {
      // The cast yields null for an item that is not an engine object, which is then logged
      // without a context.
      Engine::Debug::LogException(e, dynamic_cast<const Engine::Object*>(item));
    } catch (...) {
      Engine::Debug::LogException(std::current_exception(), dynamic_cast<const Engine::Object*>(item));
    }
  }
}

}  // namespace

// Casts across from the interface to the engine object that also implements it. Anything else gets
// 0, so non-engine implementors need their own ids: two sharing 0 would count as the same item in
// AddUnique.
int IEngineComponent::GetInstanceID() const {
  const auto* object = dynamic_cast<const Engine::Object*>(this);
  return object != nullptr ? object->GetInstanceID() : 0;
}

TimeManager::~TimeManager() {
  if (instance_ == this) instance_ = nullptr;
}

TimeManager* TimeManager::Instance() {
  if (!isRunning_) return nullptr;
  if (instance_ != nullptr) return instance_;
  if (TimeManager* found = Engine::FindObjectOfType<TimeManager>(true)) {
    instance_ = found;
    return instance_;
  }
  Engine::GameObject* go = Engine::GameObject::Create("TimeManager");
  TimeManager* created = go->AddComponent<TimeManager>();
  // AddComponent may already have run Awake, which sets instance_ itself; this covers the case
  // where it has not.
  if (instance_ == nullptr) instance_ = created;
  return instance_;
}

void TimeManager::Awake() {
  // A second copy leaves before subscribing to anything, so the first keeps its lists and its
  // quitting handler.
  if (instance_ != nullptr && instance_ != this) {
    Destroy(gameObject());
    return;
  }
  instance_ = this;
  Engine::DontDestroyOnLoad(gameObject());
  // Zero means not subscribed. The handler captures this, so OnDestroy has to remove it by this
  // token.
  if (quittingToken_ == 0) {
    quittingToken_ = Engine::Application::quitting.Add([this] {
      if (instance_ == this) isRunning_ = false;
    });
  }
  // Engine statics are reset between runs in one process (tests); start the next run fresh.
  if (!g_shutdownResetPending) {
    g_shutdownResetPending = true;
    Engine::Runtime::AddShutdownHook(&TimeManager::ResetStatics);
  }
}

void TimeManager::Start() {
  if (!updatePhysics) return;
  // The engine's own stepping goes off before the first manual step, otherwise physics would
  // advance twice. The flag records that this instance did it, so OnDestroy switches it back on
  // only in that case.
  if (Physics().setAuto) {
    Physics().setAuto(false);
    autoSimulationOff_ = true;
  }
  UpdatePhysics();
}

void TimeManager::Update() {
  Dispatch(updatables_, [](IUpdatable* u) { u->OnUpdate(); });
}

void TimeManager::LateUpdate() {
  // Physics moves first, so late updatables see the results of this frame's step.
  if (updatePhysics) UpdatePhysics();
  Dispatch(lateUpdatables_, [](ILateUpdatable* u) { u->OnLateUpdate(); });
}

void TimeManager::FixedUpdate() {
  Dispatch(fixedUpdatables_, [](IFixedUpdatable* u) { u->OnFixedUpdate(); });
}

void TimeManager::UpdatePhysics() {
  // Fixed-step work follows the real frame length while physics follows the frame.
  const float unscaled = Engine::Time::unscaledDeltaTime();
  if (unscaled > 0.0f) Engine::Time::set_fixedDeltaTime(unscaled);
  const float scaled = Engine::Time::deltaTime();
  // A 0.02 s frame is simulated as it is, while a 0.25 s one is cut to about 0.067 s and the rest
  // is dropped. At time scale 0 the scaled delta is 0 and no step is taken, though the fixed step
  // above still follows unscaled time.
  if (scaled > 0.0f && Physics().simulate) Physics().simulate(std::clamp(scaled, 0.0f, kMaxPhysicsStep));
}

void TimeManager::OnDestroy() {
  if (quittingToken_ != 0) Engine::Application::quitting.Remove(quittingToken_);
  quittingToken_ = 0;
  if (autoSimulationOff_ && Physics().setAuto) Physics().setAuto(true);
  autoSimulationOff_ = false;
  if (instance_ == this) instance_ = nullptr;
}

void TimeManager::OnApplicationQuit() {
  if (instance_ == this) isRunning_ = false;
}

// Runs as the engine's shutdown hook. Clearing the pending flag lets the next run's first Awake
// register the hook again.
void TimeManager::ResetStatics() {
  g_shutdownResetPending = false;
  instance_ = nullptr;
  isRunning_ = true;
}

void TimeManager::SetPhysicsSimulator(std::function<void(float)> simulate) {
  Physics().simulate = std::move(simulate);
}
void TimeManager::SetPhysicsAutoSimulation(std::function<void(bool)> setAuto) {
  Physics().setAuto = std::move(setAuto);
}

template <class T>
void TimeManager::AddTo(EngineComponentsList<T> TimeManager::*list, T* item) {
  if (item == nullptr) return;
  // Registering may create the dispatcher; once the application is quitting, the request is
  // silently dropped.
  if (TimeManager* tm = Instance()) (tm->*list).AddUnique(item);
}
template <class T>
bool TimeManager::RemoveFrom(EngineComponentsList<T> TimeManager::*list, T* item) {
  // Reads instance_ directly instead of calling Instance(), so a component leaving late never
  // brings a new dispatcher into being.
  if (item == nullptr || !isRunning_ || instance_ == nullptr) return false;
  return (instance_->*list).RemoveSwapBack(item);
}

void TimeManager::AddUpdatable(IUpdatable* updatable) {
  AddTo(&TimeManager::updatables_, updatable);
}
bool TimeManager::RemoveUpdatable(IUpdatable* updatable) {
  return RemoveFrom(&TimeManager::updatables_, updatable);
}
void TimeManager::AddLateUpdatable(ILateUpdatable* updatable) {
  AddTo(&TimeManager::lateUpdatables_, updatable);
}
bool TimeManager::RemoveLateUpdatable(ILateUpdatable* updatable) {
  return RemoveFrom(&TimeManager::lateUpdatables_, updatable);
}
void TimeManager::AddFixedUpdatable(IFixedUpdatable* updatable) {
  AddTo(&TimeManager::fixedUpdatables_, updatable);
}
bool TimeManager::RemoveFixedUpdatable(IFixedUpdatable* updatable) {
  return RemoveFrom(&TimeManager::fixedUpdatables_, updatable);
}

void TimeManager::AddTimeScaleModifier(ITimeScaleModifier* modifier) {
  if (modifier == nullptr) return;
  TimeManager* tm = Instance();
  if (tm == nullptr) return;
  // No uniqueness check here, unlike the dispatch lists: a modifier of 0.5 added twice gives a
  // scale of 0.25, and each removal takes out one entry.
  tm->modifiers_.push_back(modifier);
  tm->RecalculateTimeScale();
}

void TimeManager::RemoveTimeScaleModifier(ITimeScaleModifier* modifier) {
  TimeManager* tm = Instance();
  if (tm == nullptr) return;
  auto it = std::find(tm->modifiers_.begin(), tm->modifiers_.end(), modifier);
  if (it != tm->modifiers_.end()) tm->modifiers_.erase(it);
  tm->RecalculateTimeScale();
}

// Starts from 1, so an empty list restores normal speed. Each modifier's value is sampled only
// now; a later change in it takes effect at the next add or remove.
void TimeManager::RecalculateTimeScale() {
  float scale = 1.0f;
  for (const ITimeScaleModifier* m : modifiers_) scale *= m->TimeScale();
  Engine::Time::set_timeScale(scale);
}

}  // namespace Vellumtide::TimeManagement
