#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

struct Slot {
  Object* ptr = nullptr;
  std::uint32_t generation = 0;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero handle is null
  std::vector<std::uint32_t> free;
  int nextId = 1;
  std::size_t live = 0;
};

// Never freed: objects with static storage (clip caches, kept assets) are destroyed at exit,
// possibly after a function-local static table would already be gone.
HandleTable& Table() {
  static auto* table = new HandleTable();
  return *table;
}

struct PendingDestroy {
  Ref<Object> target;
  double at;  // game time; < 0: end of this frame
};

std::vector<PendingDestroy>& Pending() {
  static std::vector<PendingDestroy> pending;
  return pending;
}

}  // namespace

Object::Object() {
  HandleTable& t = Table();
  instanceId_ = t.nextId++;
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot_].ptr = this;
  ++t.slots[slot_].generation;
  ++t.live;
}

Object::~Object() {
  HandleTable& t = Table();
  t.slots[slot_].ptr = nullptr;
  ++t.slots[slot_].generation;  // every handle to this object now reads null
  t.free.push_back(slot_);
  --t.live;
}

std::uint32_t Object::handleGeneration() const {
  return Table().slots[slot_].generation;
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
  const HandleTable& t = Table();
  if (slot == 0 || slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.ptr : nullptr;
}

std::size_t Object::LiveCount() {
  return Table().live;
}

void Object::Destroy(Object* obj, float delaySeconds) {
  if (obj == nullptr || obj->destroyRequested_) return;
  DeferredDestroyQueue::Add(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
  if (obj == nullptr) return;
  obj->destroyRequested_ = true;
  obj->DestroyNow();
}

void Object::DestroyNow() {
  delete this;
}

void DeferredDestroyQueue::Add(Object* obj, float delaySeconds) {
  if (delaySeconds <= 0.0f) obj->MarkDestroyRequested();
  Pending().push_back({Ref<Object>(obj), delaySeconds > 0.0f ? Time::timeAsDouble() + delaySeconds : -1.0});
}

void DeferredDestroyQueue::Process() {
  auto& pending = Pending();
  const double now = Time::timeAsDouble();
  // Index loop: OnDestroy handlers may queue more destroys, which run in this same pass.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].at >= 0.0 && pending[i].at > now) continue;
    Object* obj = pending[i].target.get();
    pending[i].target.reset();
    if (obj == nullptr) continue;
    obj->MarkDestroyRequested();
    obj->DestroyNow();
  }
  std::size_t keep = 0;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].target.get() != nullptr) pending[keep++] = pending[i];
  }
  pending.resize(keep);
}

void DeferredDestroyQueue::Clear() {
  Pending().clear();
}

}  // namespace Engine
