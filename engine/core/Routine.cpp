/*
 * Runs coroutines as tasks kept in one shared list. Start takes over a coroutine's frame and runs
 * it to its first wait. Each co_await of a wait type stores the kind of wait in the promise, with
 * a deadline or condition where needed, and the Resume passes poll that to pick who continues.
 * Nested routines move the task's leaf down to the child and back up, so a pass looks at the
 * innermost frame alone. Stopped tasks are flagged first and leave the list at the end of a later
 * pass.
 */
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

struct Task {
  std::uint64_t id = 0;
  Ref<Behaviour> owner;
  // Compared as an address and not dereferenced, so StopAll can still match tasks after the owner
  // Ref reads null.
  const Behaviour* ownerKey = nullptr;
  Routine::Handle root;
  Routine::Handle leaf;  // innermost running frame; null once finished
  bool stopped = false;
  bool resuming = false;  // its frame is on the stack (it may have started the running one)
};

struct SchedulerState {
  // Held by pointer because promises point at a task's leaf field, which must not move when the
  // list grows.
  std::vector<std::unique_ptr<Task>> tasks;
  std::uint64_t nextId = 1;
  Task* running = nullptr;  // the task being resumed right now
  bool dirty = false;
};

SchedulerState& S() {
  static SchedulerState s;
  return s;
}

double RealNow() {
  return Time::realtimeSinceStartup();
}

void Finish(Task& t) {
  if (t.root) {
    // Copied out first, since the promise holding it dies with the frame.
    const std::exception_ptr error = t.root.promise().error;
    t.root.destroy();
    t.root = {};
    t.leaf = {};
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (...) {
        Lifecycle::ReportCurrentException(t.owner.get());
      }
    }
  }
  t.stopped = true;
  S().dirty = true;
}

void ResumeTask(Task& t) {
  SchedulerState& s = S();
  // Resumes nest when a routine starts another, so the outer task is put back afterwards; running
  // is null again once the outermost resume returns.
  Task* previous = s.running;
  s.running = &t;
  t.resuming = true;
  t.leaf.promise().wait = RoutineWait::None;
  t.leaf.resume();
  t.resuming = false;
  s.running = previous;
  // A null leaf means the root ran to its end. A stop requested while the frame was on the stack
  // is carried out here, now that it has suspended.
  if (t.stopped || !t.leaf) Finish(t);
}

bool Ready(const Routine::promise_type& p, std::uint64_t frame) {
  // Every frame-phase wait lasts at least until the next frame.
  if (p.frame >= frame) return false;
  // A wait recorded in frame 10 can pass from frame 11 on, even WaitForSeconds{0}. An empty
  // condition makes Until wait forever and While pass on the next frame. End-of-frame and fixed
  // waits fall to the default because other passes serve them.
  switch (p.wait) {
    case RoutineWait::NextFrame:
      return true;
    case RoutineWait::GameTime:
      return Time::timeAsDouble() >= p.until;
    case RoutineWait::RealTime:
      return RealNow() >= p.until;
    case RoutineWait::Until:
      return p.condition && p.condition();
    case RoutineWait::While:
      return !(p.condition && p.condition());
    default:
      return false;
  }
}

template <class Pred>
void ResumeWhere(Pred&& pred) {
  SchedulerState& s = S();
  // Routines started during this pass ran their first part already; they are not resumed again.
  const std::size_t n = s.tasks.size();
  for (std::size_t i = 0; i < n && i < s.tasks.size(); ++i) {
    Task& t = *s.tasks[i];
    if (t.stopped || !t.leaf) continue;
    if (t.owner.get() == nullptr) {
      Finish(t);
      continue;
    }
    // Starts false, so a condition that throws does not resume its routine.
    bool ready = false;
    Lifecycle::Guard(t.owner.get(), [&] { ready = pred(t.leaf.promise()); });
    if (ready) ResumeTask(t);
  }
  // Erasing waits until nothing runs, because outer ResumeTask calls still hold references to
  // their tasks. With A, stopped B and C, A stays in slot 0, C moves to slot 1 and the list
  // shrinks to 2.
  if (s.dirty && s.running == nullptr) {
    std::size_t keep = 0;
    for (auto& task : s.tasks)
      if (!task->stopped) s.tasks[keep++] = std::move(task);
    s.tasks.resize(keep);
    s.dirty = false;
  }
}

std::uint64_t CurrentFrame() {
  return static_cast<std::uint64_t>(Time::frameCount());
}

}  // namespace

// --- promise ---

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A finished child hands the leaf and control straight to its parent, without waiting for
  // another pass. A finished root clears the leaf, which tells ResumeTask to clean up.
  if (p.parent) {
    *p.leaf = p.parent;
    return p.parent;
  }
  if (p.leaf != nullptr) *p.leaf = {};
  return std::noop_coroutine();
}

std::suspend_always Routine::promise_type::await_transform(WaitForNextFrame) {
  wait = RoutineWait::NextFrame;
  frame = CurrentFrame();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  wait = RoutineWait::EndOfFrame;
  frame = CurrentFrame();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
  wait = RoutineWait::FixedUpdate;
  frame = CurrentFrame();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = RoutineWait::GameTime;
  // Counted from the moment of the await: 0.5 seconds awaited at game time 12.0 ends at 12.5.
  until = Time::timeAsDouble() + w.seconds;
  frame = CurrentFrame();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = RoutineWait::RealTime;
  until = RealNow() + w.seconds;
  frame = CurrentFrame();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = RoutineWait::Until;
  condition = std::move(w.condition);
  frame = CurrentFrame();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  wait = RoutineWait::While;
  condition = std::move(w.condition);
  frame = CurrentFrame();
  return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter{child.handle()};
}
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine& child) {
  return ChildAwaiter{child.handle()};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& cp = child.promise();
  // The child inherits the pointer to the task's leaf, so any depth of nesting updates the same
  // field. If A awaits B and B awaits C, the leaf goes A, B, C and then back.
  cp.parent = parent;
  cp.leaf = parent.promise().leaf;
  if (cp.leaf != nullptr) *cp.leaf = child;
  return child;  // run the child now; it hands control back when it finishes
}

void Routine::promise_type::ChildAwaiter::await_resume() {
  // A child's exception surfaces at the parent's co_await, where it can be caught; uncaught, it
  // climbs to the root and Finish reports it.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// --- scheduler ---

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  if (!routine.valid()) return {};
  SchedulerState& s = S();
  auto task = std::make_unique<Task>();
  task->id = s.nextId++;
  task->owner.reset(owner);
  task->ownerKey = owner;
  task->root = routine.release();
  task->leaf = task->root;
  task->root.promise().leaf = &task->leaf;
  Task& t = *task;
  // Listed before its first run, so a Stop or StopAll made from that first part can find it.
  s.tasks.push_back(std::move(task));
  const RoutineHandle handle{t.id};
  ResumeTask(t);  // runs up to its first wait, as a plain call would
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  SchedulerState& s = S();
  for (auto& t : s.tasks) {
    if (t->id != handle.id || t->stopped) continue;
    t->stopped = true;
    s.dirty = true;
    // A routine cannot free its frame while it runs (itself, or one it started is running);
    // that waits until it suspends.
    if (!t->resuming) Finish(*t);
    return;
  }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
  SchedulerState& s = S();
  for (auto& t : s.tasks) {
    if (t->ownerKey != owner || t->stopped) continue;
    t->stopped = true;
    s.dirty = true;
    if (!t->resuming) Finish(*t);
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
  for (auto& t : S().tasks)
    if (t->id == handle.id) return !t->stopped && t->leaf;
  return false;
}

void RoutineScheduler::ResumeFrame() {
  const std::uint64_t frame = CurrentFrame();
  ResumeWhere([frame](const Routine::promise_type& p) { return Ready(p, frame); });
}

void RoutineScheduler::ResumeEndOfFrame() {
  ResumeWhere([](const Routine::promise_type& p) { return p.wait == RoutineWait::EndOfFrame; });
}

void RoutineScheduler::ResumeFixed() {
  ResumeWhere([](const Routine::promise_type& p) { return p.wait == RoutineWait::FixedUpdate; });
}

std::size_t RoutineScheduler::RunningCount() {
  std::size_t n = 0;
  for (auto& t : S().tasks)
    if (!t->stopped && t->leaf) ++n;
  return n;
}

void RoutineScheduler::Clear() {
  SchedulerState& s = S();
  for (auto& t : s.tasks)
    if (t->root) t->root.destroy();
  // The id counter is kept, so handles from before the clear cannot match later tasks.
  s.tasks.clear();
  s.dirty = false;
  s.running = nullptr;
}

}  // namespace Engine
