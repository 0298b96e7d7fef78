#pragma once
// Handler lookup and calls for the event system (templates, so any interface works).
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"

namespace Engine::ExecuteEvents {

template <class I>
bool Handles(GameObject* go) {
  if (go == nullptr || !go->activeInHierarchy()) return false;
  for (std::size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    if (dynamic_cast<I*>(c) != nullptr && c->IsComponentEnabled()) return true;
  }
  return false;
}

template <class I>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t != nullptr; t = t->parent()) {
    if (Handles<I>(t->gameObject())) return t->gameObject();
  }
  return nullptr;
}

// Calls `f(handler)` on each enabled component of `go` implementing I; true when any was.
// A handler may destroy objects or change the hierarchy: the count is re-read each step.
template <class I, class F>
bool Execute(GameObject* go, F&& f) {
  if (!Handles<I>(go)) return false;
  for (std::size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    auto* h = dynamic_cast<I*>(c);
    if (h == nullptr || !c->IsComponentEnabled()) continue;
    Lifecycle::Guard(c, [&] { f(*h); });
  }
  return true;
}

// Executes on the first handler from `go` up; returns it (null when none).
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
  GameObject* h = GetEventHandler<I>(go);
  if (h != nullptr) Execute<I>(h, f);
  return h;
}

}  // namespace Engine::ExecuteEvents
