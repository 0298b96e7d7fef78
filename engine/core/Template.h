#pragma once
#include <functional>
#include <string>

#include "engine/core/Types.h"

namespace Engine {

class GameObject;
class Component;
class Transform;

// A named factory that builds a fresh object hierarchy. The network creates objects
// by template name on every client, so names are unique in the registry.
class TemplateBase {
 public:
  explicit TemplateBase(std::string name);
  virtual ~TemplateBase();
  TemplateBase(const TemplateBase&) = delete;
  TemplateBase& operator=(const TemplateBase&) = delete;

  const std::string& name() const { return name_; }

  // Builds the hierarchy inactive, places it, then activates it (Awake/OnEnable run
  // once the whole hierarchy exists). Returns the root object.
  GameObject* InstantiateObject(Transform* parent = nullptr) const;
  GameObject* InstantiateObject(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const;
  // Same, but left inactive: the caller activates it (pools build copies this way).
  GameObject* InstantiateInactive(Transform* parent = nullptr) const;

  // Builds onto an inactive root; returns the component that stands for the template.
  virtual Component* Build(GameObject& root) const = 0;

  // Registry by name (registered templates only; see Register).
  static const TemplateBase* Find(const std::string& name);
  // Makes the template findable by name; a second one under the same name is refused.
  bool Register();
  void Unregister();

 protected:
  // Builds and returns what Build returned (null when the factory failed; the error is logged).
  Component* Make(Transform* parent, const Vector3* position, const Quaternion* rotation, bool activate,
                  GameObject** rootOut = nullptr) const;

 private:
  std::string name_;
  bool registered_ = false;
};

// A typed template: Instantiate returns the T the factory built.
template <class T>
class Template final : public TemplateBase {
 public:
  using Factory = std::function<T*(GameObject& root)>;
  Template(std::string name, Factory factory) : TemplateBase(std::move(name)), factory_(std::move(factory)) {}

  T* Instantiate(Transform* parent = nullptr) const { return Cast(Make(parent, nullptr, nullptr, true)); }
  T* Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const {
    return Cast(Make(parent, &position, &rotation, true));
  }
  // Built but left inactive (pools).
  T* InstantiateInactiveT(Transform* parent = nullptr) const { return Cast(Make(parent, nullptr, nullptr, false)); }

  Component* Build(GameObject& root) const override { return factory_(root); }

 private:
  static T* Cast(Component* c) { return dynamic_cast<T*>(c); }
  Factory factory_;
};

}  // namespace Engine
