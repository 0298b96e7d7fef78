/*
 * Builds object hierarchies from named factories and keeps a by-name registry of those templates.
 * The instantiating calls go through Make, which runs Build under a root held inactive, places the
 * root, and then lets Lifecycle apply its active state. A template enters the registry only
 * through Register, and its destructor takes it out again, so a pointer from Find is good only
 * while that template lives.
 */
#include "engine/core/Template.h"

#include <map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {
// Never freed: templates with static storage unregister in their destructors, which may run
// after a function-local static map would already be gone.
std::map<std::string, const TemplateBase*>& Registry() {
  static auto* registry = new std::map<std::string, const TemplateBase*>();
  return *registry;
}
}  // namespace

TemplateBase::TemplateBase(std::string name) : name_(std::move(name)) {}
TemplateBase::~TemplateBase() {
  Unregister();
}

bool TemplateBase::Register() {
  // emplace does not overwrite, so the first template under a name keeps it; registering the same
  // template again finds itself and succeeds.
  auto [it, inserted] = Registry().emplace(name_, this);
  if (!inserted && it->second != this) {
    Debug::LogError("A template named '" + name_ + "' is already registered");
    return false;
  }
  registered_ = true;
  return true;
}

void TemplateBase::Unregister() {
  if (!registered_) return;
  auto it = Registry().find(name_);
  if (it != Registry().end() && it->second == this) Registry().erase(it);
  registered_ = false;
}

const TemplateBase* TemplateBase::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

Component* TemplateBase::Make(Transform* parent, const Vector3* position, const Quaternion* rotation, bool activate,
                              GameObject** rootOut) const {
  // Built with the root held inactive, so nothing wakes until the hierarchy is complete.
  auto* root = new GameObject(name_, parent, true);
  Component* result = nullptr;
  try {
    result = Build(*root);
  } catch (...) {
    Lifecycle::ReportCurrentException(root);
    Object::DestroyImmediate(root);
    return nullptr;
  }
  if (result == nullptr) {
    Debug::LogError("Template '" + name_ + "' built nothing", root);
    Object::DestroyImmediate(root);
    return nullptr;
  }
  // Only position is tested, so a caller that passes it must pass rotation too. Placing comes
  // before activation so that waking components see the requested pose.
  if (position != nullptr) root->transform()->SetPositionAndRotation(*position, *rotation);
  // Must precede RefreshActive, or a copy meant to stay inactive could wake first.
  if (!activate) root->activeSelf_ = false;
  root->building_ = false;
  // Waking may destroy what was built: hand back only what is still there.
  const Ref<GameObject> rootRef(root);
  const Ref<Component> resultRef(result);
  Lifecycle::RefreshActive(root);
  if (rootOut != nullptr) *rootOut = rootRef.get();
  return resultRef.get();
}

GameObject* TemplateBase::InstantiateObject(Transform* parent) const {
  // Stays null when the build fails, since Make writes it only after a successful one.
  GameObject* root = nullptr;
  Make(parent, nullptr, nullptr, true, &root);
  return root;
}

GameObject* TemplateBase::InstantiateObject(const Vector3& position, const Quaternion& rotation,
                                            Transform* parent) const {
  GameObject* root = nullptr;
  Make(parent, &position, &rotation, true, &root);
  return root;
}

GameObject* TemplateBase::InstantiateInactive(Transform* parent) const {
  GameObject* root = nullptr;
  Make(parent, nullptr, nullptr, false, &root);
  return root;
}

}  // namespace Engine
