#pragma once
// Engine-internal: activation, enabling and per-frame dispatch of behaviours.
#include <cstddef>

namespace Engine {

class Behaviour;
class Component;
class GameObject;
class Object;

class Lifecycle {
 public:
  // Recomputes activeInHierarchy below `go` and sends Awake/OnEnable/OnDisable.
  static void RefreshActive(GameObject* go);
  static void SetActiveFlag(GameObject* go, bool value);
  // A component just attached to an object that may be active.
  static void ComponentAttached(Component* c);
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

  // Runs a callback, logging (not propagating) any exception with the object as context.
  template <class F>
  static void Guard(const Object* context, F&& f) {
    try {
      f();
    } catch (...) {
      ReportCurrentException(context);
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
