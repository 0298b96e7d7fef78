/*
 * Keeps nested reports on one process-wide stack whose frames outlive the reports that used them.
 * Push takes the slot at depth and refills it, while Pop only lowers depth, so slots at or above
 * depth hold stale data. The searches therefore stop at depth.
 */
#include "src/framework/lifetime/ReportStack.h"

namespace Vellumtide::LifetimeManagement {

namespace {
struct Stack {
  std::vector<std::unique_ptr<ReportFrame>> frames;  // stable addresses: frames are referenced
  std::size_t depth = 0;
};
Stack& TheStack() {
  static Stack stack;
  return stack;
}
}  // namespace

ReportFrame& ReportStack::Push(bool initialization, ILifetime* object, const void* identity,
                               const DelegateTreeBase* node, std::uint64_t stamp) {
  Stack& s = TheStack();
  // A frame is created only at a new deepest nesting: after three nested reports, later ones up to
  // three deep reuse those frames.
  if (s.depth == s.frames.size()) s.frames.push_back(std::make_unique<ReportFrame>());
  ReportFrame& frame = *s.frames[s.depth++];
  frame.initialization = initialization;
  frame.object = object;
  frame.identity = identity;
  frame.node = node;
  frame.stamp = stamp;
  // A reused slot still lists the previous report's perceivers, which HasTold would otherwise
  // match.
  frame.told.clear();
  frame.aborted = false;
  frame.pendingInitialization = nullptr;
  return frame;
}

void ReportStack::Pop() {
  Stack& s = TheStack();
  if (s.depth > 0) --s.depth;
}

std::size_t ReportStack::Depth() {
  return TheStack().depth;
}

ReportFrame& ReportStack::At(std::size_t index) {
  return *TheStack().frames[index];
}

ReportFrame* ReportStack::InitializationOf(const void* identity) {
  Stack& s = TheStack();
  for (std::size_t i = s.depth; i > 0; --i) {
    ReportFrame& frame = *s.frames[i - 1];
    if (frame.initialization && !frame.aborted && frame.identity == identity) return &frame;
  }
  return nullptr;
}

// Unlike InitializationOf, this also returns aborted frames.
ReportFrame* ReportStack::InitializationWithStamp(std::uint64_t stamp) {
  Stack& s = TheStack();
  for (std::size_t i = 0; i < s.depth; ++i) {
    ReportFrame& frame = *s.frames[i];
    if (frame.initialization && frame.stamp == stamp) return &frame;
  }
  return nullptr;
}

}  // namespace Vellumtide::LifetimeManagement
