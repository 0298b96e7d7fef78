#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Engine {

class Collider;
struct RoutineHandle;
class Routine;

// A part of a game object. Components are created only through GameObject::AddComponent.
class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& value) const;

  template <class T>
  T* GetComponent() const {
    return gameObject_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    gameObject_->GetComponentsInChildren<T>(out, includeInactive);
  }

  // Engine hooks shared by every component kind (not only behaviours).
  // Called when the component starts or stops taking part in the world:
  // its object is active in the hierarchy and, for behaviours, it is enabled.
  virtual void OnComponentEnabled() {}
  virtual void OnComponentDisabled() {}
  // True for components that are switched on (behaviours override with `enabled`).
  virtual bool IsComponentEnabled() const { return true; }

 protected:
  Component() = default;
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend class Lifecycle;
  GameObject* gameObject_ = nullptr;
  bool awakeDone_ = false;
  bool live_ = false;  // enabled in an active hierarchy and told so
  bool destroyed_ = false;
};

// A component with an enabled switch and the lifecycle calls.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsComponentEnabled() const override { return enabled_; }
  bool hasStarted() const { return started_; }

  // Routines: started at once (the body runs up to its first wait), stopped by handle,
  // or when this behaviour is disabled or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Lifecycle, in the order documented in docs/engine.md.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // Physics trigger calls, delivered to the behaviours of both objects.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}

 protected:
  Behaviour() = default;
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  friend class Lifecycle;
  bool enabled_ = true;
  bool started_ = false;
  bool startQueued_ = false;
  int dispatchSlot_ = -1;
};

}  // namespace Engine
