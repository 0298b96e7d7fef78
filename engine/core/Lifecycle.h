#pragma once
// Engine-internal: activation, enabling and per-frame dispatch of behaviours.
#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"

namespace Engine {

class Behaviour;
class Component;
class GameObject;

class Lifecycle {
 public:
  // Recomputes activeInHierarchy below `go` and sends Awake/OnEnable/OnDisable.
  static void RefreshActive(GameObject* go);
  static void SetActiveFlag(GameObject* go, bool value);
  // A component just attached to an object that may be active.
  static void ComponentAttached(Component* c);
  // Awake (once) and OnEnable when due; stops when a callback destroyed what it runs on.
  static void WakeAndEnable(Component* c);
  // enabled switched on a behaviour.
  static void EnabledChanged(Behaviour* b);
  // Tears a component down: disable, OnDestroy (when it was awake).
  static void TearDown(Component* c);

  static void RunPendingStarts();
  static void FixedUpdate();
  static void Update();
  static void LateUpdate();
  static void Compact();
  static void BroadcastQuit();
  static void BroadcastPause(bool paused);
  static void BroadcastFocus(bool focused);
  static std::size_t LiveBehaviourCount();
  static void Clear();

  // Register/unregister a live behaviour for the per-frame calls.
  static void AddLive(Behaviour* b);
  static void RemoveLive(Behaviour* b);

  // Runs a callback, logging (not propagating) any exception with the object as context. The
  // callback may have destroyed the object before throwing: the context is looked up again.
  template <class F>
  static void Guard(const Object* context, F&& f) {
    const std::uint32_t slot = context != nullptr ? context->handleSlot() : 0;
    const std::uint32_t generation = context != nullptr ? context->handleGeneration() : 0;
    try {
      f();
    } catch (...) {
      ReportCurrentException(Object::Resolve(slot, generation));
    }
  }
  static void ReportCurrentException(const Object* context);
};

// Deferred destruction, processed at the end of every frame.
class DeferredDestroyQueue {
 public:
  static void Add(class Object* obj, float delaySeconds);
  static void Process();
  static void Clear();
};

}  // namespace Engine
