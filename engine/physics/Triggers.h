#pragma once
// Engine-internal: trigger overlap bookkeeping and the enter/leave calls.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {
class Collider;
}

namespace Engine::PhysicsDetail {

class World;

// Pairs (trigger, other collider) that overlap. A pair is found when at least one side is a trigger,
// their layers collide, they are on different objects, and at least one side moves (a rigid body or
// character controller on its object or an ancestor). Pairs are refreshed after every step.
class Triggers {
 public:
  static constexpr std::size_t kMaxPairs = 4096;

  void Update(World& world);
  // The collider left the world: its pairs end, with leave calls when `notify`.
  void Remove(Collider* c, bool notify);
  void Clear() { pairs_.clear(); }
  std::size_t pairCount() const { return pairs_.size(); }
  // Whether a rigid body or character controller moves the collider.
  static bool Moves(const Collider* c);

 private:
  struct Pair {
    Collider* a;  // the trigger (or the lower-addressed one of two triggers)
    Collider* b;
    std::uint64_t id;
    std::uint32_t stamp;
    bool enteredA;  // a's behaviours got the enter call (so they get the exit)
    bool enteredB;
  };
  struct Event {
    Ref<Collider> a;
    Ref<Collider> b;
    std::uint64_t id;  // of the pair (enters)
    bool toA;          // exits: a's side had its enter
    bool toB;
  };
  int Find(const Collider* a, const Collider* b) const;
  Pair* FindId(std::uint64_t id);
  void Deliver(Collider* self, Collider* other, bool enter);

  std::vector<Pair> pairs_;
  std::vector<std::pair<Collider*, Collider*>> found_;
  std::vector<Event> enters_;
  std::vector<Event> exits_;
  std::uint32_t stamp_ = 0;
  std::uint64_t nextId_ = 1;
  bool loggedFull_ = false;
};

}  // namespace Engine::PhysicsDetail
