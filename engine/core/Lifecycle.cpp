#include "engine/core/Lifecycle.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

struct DispatchState {
  std::vector<Behaviour*> live;  // enable order; holes (null) until compacted
  std::size_t holes = 0;
  std::vector<Ref<Behaviour>> startQueue;
};

DispatchState& State() {
  static DispatchState state;
  return state;
}

bool ParentActive(const GameObject* go) {
  const Transform* p = go->transform()->parent();
  return p == nullptr || p->gameObject()->activeInHierarchy();
}

}  // namespace

void Lifecycle::ReportCurrentException(const Object* context) {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(e, context);
  } catch (...) {
    Debug::LogException(std::current_exception(), context);
  }
}

namespace {
// Sets the new activeInHierarchy on the whole affected subtree first, so that a
// callback of a parent already sees its children in their new state.
void MarkActive(GameObject* go, std::vector<Ref<GameObject>>& changed) {
  const bool now = go->activeSelf() && !go->isBuilding() && ParentActive(go);
  if (now == go->activeInHierarchy()) return;
  Lifecycle::SetActiveFlag(go, now);
  changed.emplace_back(go);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) MarkActive(t->GetChild(i)->gameObject(), changed);
}
}  // namespace

void Lifecycle::SetActiveFlag(GameObject* go, bool value) {
  go->activeInHierarchy_ = value;
}

namespace {
// Kept lists of handles, one per nesting level (handlers may activate objects again), so toggling
// an object every frame does not allocate. Boxed: a deeper level may grow the pool.
template <class T>
struct ScratchLists {
  std::vector<std::unique_ptr<std::vector<Ref<T>>>> levels;
  std::size_t depth = 0;
};
template <class T>
ScratchLists<T>& Scratch() {
  static auto* lists = new ScratchLists<T>();  // never freed: objects may be destroyed at exit
  return *lists;
}
template <class T>
class ScratchList {
 public:
  ScratchList() {
    ScratchLists<T>& l = Scratch<T>();
    if (l.depth == l.levels.size()) l.levels.push_back(std::make_unique<std::vector<Ref<T>>>());
    list_ = l.levels[l.depth++].get();
    list_->clear();
  }
  ~ScratchList() {
    list_->clear();
    --Scratch<T>().depth;
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  std::vector<Ref<T>>& get() { return *list_; }

 private:
  std::vector<Ref<T>>* list_;
};
}  // namespace

void Lifecycle::WakeAndEnable(Component* c) {
  const Ref<Component> self(c);
  const Ref<GameObject> owner(c->gameObject_);
  if (!c->awakeDone_) {
    c->awakeDone_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) Guard(b, [b] { b->Awake(); });
    // Awake may have destroyed the component, its object or an ancestor.
    c = self.get();
    if (c == nullptr || owner.get() == nullptr) return;
  }
  if (c->gameObject_->activeInHierarchy_ && !c->live_ && !c->destroyed_ && c->IsComponentEnabled()) {
    c->live_ = true;
    c->OnComponentEnabled();
  }
}

void Lifecycle::RefreshActive(GameObject* go) {
  ScratchList<GameObject> changedList;
  std::vector<Ref<GameObject>>& changed = changedList.get();
  MarkActive(go, changed);
  // Parents before children; per component, Awake then OnEnable. Handlers may change the
  // hierarchy again or destroy anything, so the components are walked as handles taken before
  // the first call and each object's current state decides what it is told.
  for (auto& ref : changed) {
    GameObject* g = ref.get();
    if (g == nullptr) continue;
    const bool activating = g->activeInHierarchy_;
    ScratchList<Component> componentList;
    std::vector<Ref<Component>>& components = componentList.get();
    for (const auto& c : g->components_) components.emplace_back(c.get());
    for (const Ref<Component>& cref : components) {
      g = ref.get();
      if (g == nullptr || g->activeInHierarchy_ != activating) break;
      Component* c = cref.get();
      if (c == nullptr) continue;
      if (activating) {
        WakeAndEnable(c);
      } else if (c->live_) {
        c->live_ = false;
        c->OnComponentDisabled();
      }
    }
  }
}

void Lifecycle::ComponentAttached(Component* c) {
  if (c->gameObject_->activeInHierarchy_) WakeAndEnable(c);
}

void Lifecycle::EnabledChanged(Behaviour* b) {
  if (b->destroyed_ || !b->gameObject_->activeInHierarchy_) return;
  if (b->enabled_ && !b->live_) {
    b->live_ = true;
    b->OnComponentEnabled();
  } else if (!b->enabled_ && b->live_) {
    b->live_ = false;
    b->OnComponentDisabled();
  }
}

void Lifecycle::TearDown(Component* c) {
  if (c->destroyed_) return;
  if (c->live_) {
    const Ref<Component> self(c);
    c->live_ = false;
    c->OnComponentDisabled();
    // OnDisable may have destroyed the component itself; that finished the teardown.
    if (self.get() == nullptr || c->destroyed_) return;
  }
  c->destroyed_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    RoutineScheduler::StopAll(b);
    if (b->awakeDone_) Guard(b, [b] { b->OnDestroy(); });
  }
}

void Lifecycle::AddLive(Behaviour* b) {
  DispatchState& s = State();
  if (b->dispatchSlot_ < 0) {
    b->dispatchSlot_ = static_cast<int>(s.live.size());
    s.live.push_back(b);
  }
  if (!b->started_ && !b->startQueued_) {
    b->startQueued_ = true;
    s.startQueue.emplace_back(b);
  }
}

void Lifecycle::RemoveLive(Behaviour* b) {
  DispatchState& s = State();
  if (b->dispatchSlot_ >= 0) {
    s.live[static_cast<std::size_t>(b->dispatchSlot_)] = nullptr;
    ++s.holes;
    b->dispatchSlot_ = -1;
  }
}

void Lifecycle::RunPendingStarts() {
  DispatchState& s = State();
  // Starts may enable more behaviours; they start in this same pass.
  for (std::size_t i = 0; i < s.startQueue.size(); ++i) {
    Behaviour* b = s.startQueue[i].get();
    if (b == nullptr) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->live_) continue;  // re-queued on its next enable
    b->started_ = true;
    Guard(b, [b] { b->Start(); });
  }
  s.startQueue.clear();
}

namespace {
template <class F>
void ForEachStarted(F&& call) {
  DispatchState& s = State();
  // Behaviours enabled during the pass are appended; they wait for their Start next pass.
  const std::size_t n = s.live.size();
  for (std::size_t i = 0; i < n && i < s.live.size(); ++i) {
    Behaviour* b = s.live[i];
    if (b != nullptr && b->hasStarted()) Lifecycle::Guard(b, [&] { call(b); });
  }
}
}  // namespace

void Lifecycle::FixedUpdate() {
  ForEachStarted([](Behaviour* b) { b->FixedUpdate(); });
}
void Lifecycle::Update() {
  ForEachStarted([](Behaviour* b) { b->Update(); });
}
void Lifecycle::LateUpdate() {
  ForEachStarted([](Behaviour* b) { b->LateUpdate(); });
}

void Lifecycle::Compact() {
  DispatchState& s = State();
  if (s.holes == 0) return;
  std::size_t keep = 0;
  for (Behaviour* b : s.live) {
    if (b == nullptr) continue;
    b->dispatchSlot_ = static_cast<int>(keep);
    s.live[keep++] = b;
  }
  s.live.resize(keep);
  s.holes = 0;
}

namespace {
template <class F>
void ForEachAwake(F&& call) {
  std::vector<Behaviour*> all;
  for (SceneData* scene : SceneRegistry::Loaded(true)) {
    for (GameObject* root : scene->roots) {
      root->GetComponentsInChildren<Behaviour>(all, true);
    }
  }
  std::vector<Ref<Behaviour>> refs(all.begin(), all.end());
  for (auto& r : refs) {
    Behaviour* b = r.get();
    if (b != nullptr && b->isActiveAndEnabled()) Lifecycle::Guard(b, [&] { call(b); });
  }
}
}  // namespace

void Lifecycle::BroadcastQuit() {
  ForEachAwake([](Behaviour* b) { b->OnApplicationQuit(); });
}
void Lifecycle::BroadcastPause(bool paused) {
  ForEachAwake([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}
void Lifecycle::BroadcastFocus(bool focused) {
  ForEachAwake([focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}

std::size_t Lifecycle::LiveBehaviourCount() {
  return State().live.size() - State().holes;
}

void Lifecycle::Clear() {
  DispatchState& s = State();
  for (Behaviour* b : s.live)
    if (b) b->dispatchSlot_ = -1;
  s.live.clear();
  s.holes = 0;
  s.startQueue.clear();
}

}  // namespace Engine
