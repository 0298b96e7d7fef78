/*
 * Builds, searches and destroys the tree of game objects. Parent and child links live in the
 * transforms, while each object owns its components, the transform being the first. State changes
 * go through Lifecycle, which may run handlers that alter the tree, so code that continues after
 * such a call works from handles or collects the tree again. Destruction marks the whole subtree,
 * disables it, tears its components down, unlinks it and only then frees memory.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"

namespace Engine {

GameObject::GameObject(std::string name, Transform* parent, bool building) : building_(building) {
  set_name(std::move(name));
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  // A transform has no Awake to run, so WakeAndEnable must find it already woken.
  t->awakeDone_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
  if (parent != nullptr) {
    sceneHandle_ = parent->gameObject()->sceneHandle_;
    transform_->parent_ = parent;
    parent->children_.push_back(transform_);
  } else {
    SceneRegistry::AddRoot(this, SceneRegistry::ActiveHandle());
  }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto* go = new GameObject(std::move(name), parent, false);
  // The constructor leaves activeInHierarchy_ false; this raises it if the parent, when there is
  // one, is active too.
  Lifecycle::RefreshActive(go);
  return go;
}

GameObject* GameObject::CreateInactive(std::string name, Transform* parent) {
  auto* go = new GameObject(std::move(name), parent, false);
  go->activeSelf_ = false;
  return go;
}

GameObject::~GameObject() = default;

void GameObject::set_layer(int value) {
  if (value < 0 || value > 31) {
    Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]", this);
    // 40 becomes 31 and -1 becomes 0, so the stored layer stays in range even after the error.
    value = std::clamp(value, 0, 31);
  }
  layer_ = value;
}

void GameObject::SetActive(bool value) {
  // The dying_ test keeps a handler from reactivating an object during its teardown.
  if (activeSelf_ == value || dying_) return;
  activeSelf_ = value;
  Lifecycle::RefreshActive(this);
}

Scene GameObject::scene() const {
  return Scene{sceneHandle_};
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  // The owner and list entry are set before waking, so Awake can already find the component.
  // Waking may also free it, or this object, so afterwards only the local handle is read.
  const Ref<Component> added(c);
  Lifecycle::ComponentAttached(c);
  return added.get();
}

void GameObject::RemoveComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [component](const std::unique_ptr<Component>& p) { return p.get() == component; });
  if (it == components_.end()) return;
  // Ownership leaves the list before the component is freed, so its destructor never runs while
  // the list is being edited.
  std::unique_ptr<Component> owned = std::move(*it);
  components_.erase(it);
  owned.reset();
}

// Visits parents before children and stops once the callback returns true. Without
// includeInactive, an inactive object hides its whole subtree.
bool GameObject::VisitDown(bool includeInactive, const VisitFn& fn) const {
  if (!includeInactive && !activeInHierarchy_) return false;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (fn.call(fn.ctx, components_[i].get())) return true;
  }
  for (Transform* child : transform_->children_) {
    if (child->gameObject()->VisitDown(includeInactive, fn)) return true;
  }
  return false;
}

bool GameObject::VisitUp(bool includeInactive, const VisitFn& fn) const {
  for (const GameObject* go = this; go != nullptr;
       go = go->transform_->parent_ ? go->transform_->parent_->gameObject() : nullptr) {
    // An inactive object is skipped but the climb goes on, since its parent may still be active.
    if (!includeInactive && !go->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      if (fn.call(fn.ctx, go->components_[i].get())) return true;
    }
  }
  return false;
}

namespace {
// Depth-first search by whichever of name or tag is not null; an inactive object ends the search
// of its branch.
GameObject* FindIn(Transform* t, const std::string* name, const std::string* tag) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return nullptr;
  if ((name && go->name() == *name) || (tag && go->tag() == *tag)) return go;
  for (int i = 0; i < t->childCount(); ++i) {
    if (GameObject* found = FindIn(t->GetChild(i), name, tag)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
  for (SceneData* s : SceneRegistry::Loaded(true)) {
    for (GameObject* root : s->roots) {
      if (GameObject* found = FindIn(root->transform(), &name, nullptr)) return found;
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  for (SceneData* s : SceneRegistry::Loaded(true)) {
    for (GameObject* root : s->roots) {
      if (GameObject* found = FindIn(root->transform(), nullptr, &tag)) return found;
    }
  }
  return nullptr;
}

namespace {
void Collect(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), out);
}
}  // namespace

void GameObject::DestroyNow() {
  if (dying_) return;
  std::vector<GameObject*> tree;
  Collect(this, tree);
  // Marking the whole tree first makes a handler's attempt to destroy any of these objects return
  // at once.
  for (GameObject* go : tree) go->dying_ = true;
  // Disable first (parents before children), as a deactivation would.
  if (activeInHierarchy_) {
    // Set directly because SetActive ignores a dying object.
    activeSelf_ = false;
    Lifecycle::RefreshActive(this);
  }
  // Then OnDestroy on everything that woke, parents first. An OnDestroy may destroy other
  // components of the tree, so they are walked as handles.
  std::vector<Ref<Component>> components;
  for (GameObject* go : tree) {
    for (const auto& c : go->components_) components.emplace_back(c.get());
  }
  for (const Ref<Component>& c : components) {
    if (Component* alive = c.get()) Lifecycle::TearDown(alive);
  }
  // Detach and free: children are freed with their parent.
  if (transform_->parent_ != nullptr) {
    auto& sib = transform_->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), transform_), sib.end());
    transform_->parent_ = nullptr;
  } else {
    SceneRegistry::RemoveRoot(this);
  }
  // Objects created under the dying tree during teardown never woke; they go with it.
  tree.clear();
  Collect(this, tree);
  // Child lists are emptied before the first delete, so no transform still points at a freed
  // child.
  for (GameObject* go : tree) go->transform_->children_.clear();
  // Parents were collected first, so walking backwards frees children before them: A, B, C with C
  // under B goes C, B, A.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) delete *it;
}

}  // namespace Engine
