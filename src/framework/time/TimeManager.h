#pragma once
// The one per-frame entry of the game: receives the engine's frame, late-frame and fixed-step
// calls and forwards them to registered components in registration order (as changed by
// swap-back removals), each call isolated so that one failure does not stop the others. Owns
// the global time scale (the product of the registered modifiers) and, when `updatePhysics` is
// set, steps the 3D physics itself with a clamped step.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "src/framework/time/EngineComponentsList.h"
#include "src/framework/time/IUpdatable.h"

namespace Vellumtide::TimeManagement {

class TimeManager final : public Engine::Behaviour {
 public:
  // Longest physics step taken in one frame (1/15 s).
  static constexpr float kMaxPhysicsStep = 0.06666667f;

  ~TimeManager() override;

  // The dispatcher; null while not running. Found in the loaded scenes or created.
  static TimeManager* Instance();
  static bool IsRunning() { return isRunning_; }

  static void AddUpdatable(IUpdatable* updatable);
  static bool RemoveUpdatable(IUpdatable* updatable);
  static void AddLateUpdatable(ILateUpdatable* updatable);
  static bool RemoveLateUpdatable(ILateUpdatable* updatable);
  static void AddFixedUpdatable(IFixedUpdatable* updatable);
  static bool RemoveFixedUpdatable(IFixedUpdatable* updatable);
  static void AddTimeScaleModifier(ITimeScaleModifier* modifier);
  static void RemoveTimeScaleModifier(ITimeScaleModifier* modifier);

  // The call into the physics engine: advance the simulation by the given seconds. Wired by the
  // application (the physics module lives apart from this one); unset means no physics.
  static void SetPhysicsSimulator(std::function<void(float)> simulate);
  // Optional: switches the physics engine's own stepping on or off. Called with false when a
  // dispatcher that steps physics itself starts, and with true when it goes.
  static void SetPhysicsAutoSimulation(std::function<void(bool)> setAuto);

  // A setting of the dispatcher object (scene configuration), not changed by game code.
  bool updatePhysics = false;

  const EngineComponentsList<IUpdatable>& updatables() const { return updatables_; }
  const EngineComponentsList<ILateUpdatable>& lateUpdatables() const { return lateUpdatables_; }
  const EngineComponentsList<IFixedUpdatable>& fixedUpdatables() const { return fixedUpdatables_; }
  const std::vector<ITimeScaleModifier*>& modifiers() const { return modifiers_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // The physics step of one frame (public for tests).
  void UpdatePhysics();

 private:
  void RecalculateTimeScale();
  static void ResetStatics();
  // The add and remove rules shared by the three dispatch lists.
  template <class T>
  static void AddTo(EngineComponentsList<T> TimeManager::*list, T* item);
  template <class T>
  static bool RemoveFrom(EngineComponentsList<T> TimeManager::*list, T* item);

  static TimeManager* instance_;
  static bool isRunning_;

  std::vector<ITimeScaleModifier*> modifiers_;
  EngineComponentsList<IUpdatable> updatables_;
  EngineComponentsList<IFixedUpdatable> fixedUpdatables_;
  EngineComponentsList<ILateUpdatable> lateUpdatables_;
  std::uint64_t quittingToken_ = 0;
  bool autoSimulationOff_ = false;
};

// The add and remove operations, called on the component itself (`EnableUpdates(this)`).
namespace UpdatableExtensions {
inline void EnableUpdates(IUpdatable* u) {
  TimeManager::AddUpdatable(u);
}
inline void DisableUpdates(IUpdatable* u) {
  TimeManager::RemoveUpdatable(u);
}
inline void EnableLateUpdates(ILateUpdatable* u) {
  TimeManager::AddLateUpdatable(u);
}
inline void DisableLateUpdates(ILateUpdatable* u) {
  TimeManager::RemoveLateUpdatable(u);
}
inline void EnableFixedUpdates(IFixedUpdatable* u) {
  TimeManager::AddFixedUpdatable(u);
}
inline void DisableFixedUpdates(IFixedUpdatable* u) {
  TimeManager::RemoveFixedUpdatable(u);
}
inline void OnUpdate(IUpdatable* u) {
  u->OnUpdate();
}
}  // namespace UpdatableExtensions

}  // namespace Vellumtide::TimeManagement
