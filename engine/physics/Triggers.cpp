/*
 * Turns the overlaps present after a step into enter and exit calls on behaviours. Update collects
 * the current overlaps into a list, matches them with the stored pairs through a stamp, and only
 * then makes calls, exits before enters. Callbacks may remove colliders while this runs, so events
 * hold refs and pairs are looked up again by id before each enter call. Each pair remembers which
 * side got its enter, and both Update and Remove send exits to those sides only.
 */
#include "engine/physics/Triggers.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine::PhysicsDetail {
namespace {

Collider* ColliderOf(const btCollisionObject* obj) {
  return static_cast<Collider*>(obj->getUserPointer());
}

// The null and in-world checks must come before the layer lookup, which dereferences both game
// objects.
bool PairAllowed(const Collider* trigger, const Collider* other) {
  if (other == trigger || other == nullptr || !other->inWorld()) return false;
  if (other->gameObject() == trigger->gameObject()) return false;
  if (!LayersCollide(trigger->gameObject()->layer(), other->gameObject()->layer())) return false;
  return true;
}

// Receives the results of one contactTest for one trigger. needsCollision rejects pairs before
// Bullet computes their contacts; addSingleResult then runs once per contact point and adds the
// collider to the shared list.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  Collider* trigger = nullptr;
  bool triggerMoves = false;
  std::vector<std::pair<Collider*, Collider*>>* found = nullptr;
  Collider* last = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* other = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!PairAllowed(trigger, other)) return false;
    if (!triggerMoves && !Triggers::Moves(other)) return false;  // two static colliders never meet
    // Two triggers: the pair is collected from the lower-addressed side only.
    if (other->isTrigger() && other < trigger) return false;
    return true;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.0f) return 0;
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    // The trigger may be on either side of the contact, so the other collider is whichever side it
    // is not.
    Collider* other = ColliderOf(o0) == trigger ? ColliderOf(o1) : ColliderOf(o0);
    // Several contact points for the same collider collapse into one entry. A repeat that still
    // got through would find the stored pair in Update and merely stamp it again.
    if (other == last) return 0;
    last = other;
    found->emplace_back(trigger, other);
    return 0;
  }
};

// Scratch lists for nested deliveries (a callback that disables a collider delivers at once).
constexpr int kMaxDepth = 16;
// Each nesting level has its own list, so an inner delivery cannot clear the one an outer delivery
// is still walking. The lists are static and keep their capacity between calls.
std::vector<Ref<Behaviour>>& Scratch(int depth) {
  static std::array<std::vector<Ref<Behaviour>>, kMaxDepth + 1> lists;
  return lists[static_cast<std::size_t>(depth)];
}
int gDepth = 0;

}  // namespace

bool Triggers::Moves(const Collider* c) {
  return c->dynamicOwner_;
}

// Order matters: (a, b) does not match (b, a). Returns -1 when the pair is not stored.
int Triggers::Find(const Collider* a, const Collider* b) const {
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].a == a && pairs_[i].b == b) return static_cast<int>(i);
  }
  return -1;
}

void Triggers::Update(World& world) {
  // Advancing the stamp first marks every stored pair as stale. Those found again below get the
  // new value, and whatever still carries an old one has ended.
  ++stamp_;
  found_.clear();
  const auto& all = world.colliders();
  for (std::size_t i = 0; i < all.size(); ++i) {
    Collider* t = all[i];
    if (!t->isTrigger() || !t->btObject_) continue;
    OverlapCollector cb;
    cb.trigger = t;
    cb.triggerMoves = Moves(t);
    cb.found = &found_;
    world.bt().contactTest(t->btObject_.get(), cb);
  }
  enters_.clear();
  exits_.clear();
  for (const auto& [a, b] : found_) {
    const int index = Find(a, b);
    if (index >= 0) {
      pairs_[static_cast<std::size_t>(index)].stamp = stamp_;
      continue;
    }
    // At the limit a new overlap is skipped but not forgotten: while it lasts it is found again on
    // later steps and enters once there is room. The error is logged once per instance, since the
    // flag is not reset here.
    if (pairs_.size() >= kMaxPairs) {
      if (!loggedFull_) Debug::LogError("Physics: too many trigger overlaps; new ones are ignored");
      loggedFull_ = true;
      continue;
    }
    pairs_.push_back(Pair{a, b, nextId_, stamp_, false, false});
    enters_.push_back(Event{Ref<Collider>(a), Ref<Collider>(b), nextId_, false, false});
    ++nextId_;
  }
  // Removal moves the last pair into the gap, so i stays put to examine the pair that just
  // arrived. The exit event has to be built before that move, because p refers to the overwritten
  // slot.
  for (std::size_t i = 0; i < pairs_.size();) {
    if (pairs_[i].stamp == stamp_) {
      ++i;
      continue;
    }
    const Pair& p = pairs_[i];
    if (p.enteredA || p.enteredB)
      exits_.push_back(Event{Ref<Collider>(p.a), Ref<Collider>(p.b), p.id, p.enteredA, p.enteredB});
    pairs_[i] = pairs_.back();
    pairs_.pop_back();
  }
  // Leaves first, then enters, each in the order found. Deliveries may add or remove pairs, but
  // nothing else touches these two lists meanwhile (a nested step is refused).
  for (const Event& e : exits_) {
    if (e.toA && e.a && e.b) Deliver(e.a.get(), e.b.get(), false);
    if (e.toB && e.a && e.b) Deliver(e.b.get(), e.a.get(), false);
  }
  for (const Event& e : enters_) {
    // A callback may end the pair (take one side out of the world) between the two sides' calls;
    // then the remaining side gets neither call.
    if (Pair* p = FindId(e.id); p != nullptr && e.a && e.b) {
      // Set before the call, because the callback may end the pair. If a's callback disables b
      // with notification, Remove sees enteredA and sends a its exit; the next lookup then fails
      // and b hears nothing. The pointer p must not be used after Deliver, which can change the
      // vector.
      p->enteredA = true;
      Deliver(e.a.get(), e.b.get(), true);
    }
    if (Pair* p = FindId(e.id); p != nullptr && e.a && e.b) {
      p->enteredB = true;
      Deliver(e.b.get(), e.a.get(), true);
    }
  }
  enters_.clear();
  exits_.clear();
}

// Looks up by id because indices shift whenever a pair is removed. Ids only count up, so a pair
// that ended and began again is not mistaken for the earlier one.
Triggers::Pair* Triggers::FindId(std::uint64_t id) {
  for (Pair& p : pairs_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// Works in two passes: all pairs of c are taken out first, then the exits are sent, so a callback
// that comes back here finds a consistent list. The events go into a local vector because Update
// may be walking its own lists at that moment.
void Triggers::Remove(Collider* c, bool notify) {
  struct Ended {
    Ref<Collider> a, b;
    bool toA, toB;
  };
  std::vector<Ended> ended;
  for (std::size_t i = 0; i < pairs_.size();) {
    const Pair& p = pairs_[i];
    if (p.a != c && p.b != c) {
      ++i;
      continue;
    }
    if (notify && (p.enteredA || p.enteredB)) ended.push_back(Ended{p.a, p.b, p.enteredA, p.enteredB});
    pairs_[i] = pairs_.back();
    pairs_.pop_back();
  }
  for (const Ended& e : ended) {
    if (e.toA && e.a && e.b) Deliver(e.a.get(), e.b.get(), false);
    if (e.toB && e.a && e.b) Deliver(e.b.get(), e.a.get(), false);
  }
}

// Calls every behaviour on self's object, using a list of refs taken beforehand so that callbacks
// may add or remove components. Levels 0 to 15 run; a call nested deeper is logged and dropped.
void Triggers::Deliver(Collider* self, Collider* other, bool enter) {
  GameObject* go = self->gameObject();
  if (go == nullptr) return;
  if (gDepth >= kMaxDepth) {
    Debug::LogError("Physics: trigger calls nested too deeply; dropped", self);
    return;
  }
  std::vector<Ref<Behaviour>>& targets = Scratch(gDepth);
  targets.clear();
  for (std::size_t i = 0; i < go->componentCount(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(go->GetComponentAt(i))) targets.emplace_back(b);
  }
  ++gDepth;
  const Ref<Collider> otherRef(other);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // Checked on every round, since an earlier callback may have destroyed this behaviour or the
    // other collider.
    Behaviour* b = targets[i].get();
    Collider* o = otherRef.get();
    if (b == nullptr || o == nullptr) continue;
    // An exception is logged and stops here, so the remaining behaviours still get their call and
    // the depth counter is always brought back down.
    try {
      if (enter) {
        b->OnTriggerEnter(o);
      } else {
        b->OnTriggerExit(o);
      }
    } catch (const std::exception& ex) {
      Debug::LogException(ex, b);
    } catch (...) {
      Debug::LogException(std::current_exception(), b);
    }
  }
  --gDepth;
}

}  // namespace Engine::PhysicsDetail
