#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Engine {

class Component;
class Transform;

// A node of the world: a name, a layer, a tag, an active switch, a transform and components.
// Created with GameObject::Create; owned by the engine until destroyed.
class GameObject final : public Object {
 public:
  // A new active object in the active scene (or under `parent`, in its scene).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // Same, but inactive: nothing wakes until SetActive(true). Templates build this way.
  static GameObject* CreateInactive(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  Transform* transform() const { return transform_; }

  int layer() const { return layer_; }
  void set_layer(int value);  // 0..31; out of range is clamped and logged
  const std::string& tag() const { return tag_; }
  void set_tag(std::string value) { tag_ = std::move(value); }
  bool CompareTag(const std::string& value) const { return tag_ == value; }

  void SetActive(bool value);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  Scene scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    // Null when the component's own Awake or OnEnable destroyed it, its object or an ancestor.
    return Attach(std::unique_ptr<Component>(std::move(owned))) != nullptr ? raw : nullptr;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Visit(true, includeInactive, [&](Component* c) {
      found = dynamic_cast<T*>(c);
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    Visit(true, includeInactive, [&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
      return false;
    });
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    T* found = nullptr;
    Visit(false, includeInactive, [&](Component* c) {
      found = dynamic_cast<T*>(c);
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const {
    Visit(false, includeInactive, [&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
      return false;
    });
  }

  std::size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(std::size_t index) const { return components_[index].get(); }

  // First active object with that name, searching every loaded scene.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);

  // Whether every component of this object and its children has been woken (internal use).
  bool isBuilding() const { return building_; }

 protected:
  void DestroyNow() override;

 private:
  friend class Transform;
  friend class Lifecycle;
  friend class SceneRegistry;
  friend class Component;
  friend class TemplateBase;
  GameObject(std::string name, Transform* parent, bool building);

  struct VisitFn {
    bool (*call)(void* ctx, Component* c);
    void* ctx;
  };
  template <class F>
  void Visit(bool down, bool includeInactive, F&& f) const {
    VisitFn fn{[](void* ctx, Component* c) { return (*static_cast<std::remove_reference_t<F>*>(ctx))(c); }, &f};
    if (down) {
      VisitDown(includeInactive, fn);
    } else {
      VisitUp(includeInactive, fn);
    }
  }
  bool VisitDown(bool includeInactive, const VisitFn& fn) const;
  bool VisitUp(bool includeInactive, const VisitFn& fn) const;

  // Adds and wakes the component; returns it, or null when waking it destroyed it.
  Component* Attach(std::unique_ptr<Component> component);
  void RemoveComponent(Component* component);  // used when a component is destroyed

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool building_ = false;
  bool dying_ = false;
  int sceneHandle_ = 0;
};

}  // namespace Engine
