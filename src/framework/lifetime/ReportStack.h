#pragma once
// The reports in progress. Handlers may report other objects, so reports nest; each keeps the
// perceivers it has told so far. That is what a perceiver removed in the middle of a report
// needs: it must be told of a disposal only for objects it heard arrive, and of the disposal
// being reported only if it has not heard it yet. Frames are reused: a report allocates nothing
// once the stack has been as deep before.
#include <cstdint>
#include <memory>
#include <vector>

namespace Vellumtide::LifetimeManagement {

class DelegateTreeBase;
class ILifetime;

struct ReportFrame {
  struct Told {
    const DelegateTreeBase* node;
    const void* perceiver;
  };

  bool initialization = true;
  ILifetime* object = nullptr;
  const void* identity = nullptr;          // the object's most-derived address
  const DelegateTreeBase* node = nullptr;  // the node of the object's exact type
  std::uint64_t stamp = 0;                 // of the report
  std::vector<Told> told;
  // Initialization: the object was disposed from inside its own report; the rest is not told.
  bool aborted = false;
  // Disposal: the initialization report of the same object still in progress, if any.
  ReportFrame* pendingInitialization = nullptr;

  bool HasTold(const DelegateTreeBase* at, const void* perceiver) const {
    for (const Told& t : told) {
      if (t.node == at && t.perceiver == perceiver) return true;
    }
    return false;
  }
  // Whether a perceiver registered at `perceiverStamp` on `at` has heard of this frame's object
  // (an initialization frame): told by the report, or replayed when it registered later.
  bool Knows(const DelegateTreeBase* at, const void* perceiver, std::uint64_t perceiverStamp) const {
    return perceiverStamp > stamp || HasTold(at, perceiver);
  }
};

class ReportStack {
 public:
  static ReportFrame& Push(bool initialization, ILifetime* object, const void* identity, const DelegateTreeBase* node,
                           std::uint64_t stamp);
  static void Pop();
  static std::size_t Depth();
  static ReportFrame& At(std::size_t index);
  // The innermost initialization report in progress for the object, or null.
  static ReportFrame* InitializationOf(const void* identity);
  // The initialization report in progress that listed an entry with this stamp, or null.
  static ReportFrame* InitializationWithStamp(std::uint64_t stamp);

  // Pops on scope exit, also when a handler throws.
  class Scope {
   public:
    Scope(bool initialization, ILifetime* object, const void* identity, const DelegateTreeBase* node,
          std::uint64_t stamp)
        : frame_(Push(initialization, object, identity, node, stamp)) {}
    ~Scope() { Pop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ReportFrame& frame() { return frame_; }

   private:
    ReportFrame& frame_;
  };
};

}  // namespace Vellumtide::LifetimeManagement
