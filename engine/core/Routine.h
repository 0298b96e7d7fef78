#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace Engine {

class Behaviour;

// Awaitables a routine can wait on.
struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitForSeconds {
  float seconds;  // game (scaled) time
};
struct WaitForSecondsRealtime {
  float seconds;  // unscaled time
};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

enum class RoutineWait : std::uint8_t { None, NextFrame, EndOfFrame, FixedUpdate, GameTime, RealTime, Until, While };

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

// A C++20 coroutine the engine drives, started on a behaviour:
//   Routine Blink() { while (true) { co_await WaitForSeconds{0.5f}; Toggle(); } }
//   StartCoroutine(Blink());
// A routine may co_await another routine; the caller resumes when it finishes.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double until = 0.0;
    std::uint64_t frame = 0;
    std::function<bool()> condition;
    std::coroutine_handle<promise_type> parent;
    std::coroutine_handle<promise_type>* leaf = nullptr;  // the running task's innermost frame
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForNextFrame);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(WaitForFixedUpdate);
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);

    struct ChildAwaiter {
      Handle child;
      bool await_ready() noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(Handle parent) noexcept;
      void await_resume();
    };
    ChildAwaiter await_transform(Routine&& child);
    ChildAwaiter await_transform(Routine& child);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  Handle handle() const { return handle_; }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// The scheduler the main loop drives (also used by tests that step frames by hand).
class RoutineScheduler {
 public:
  static RoutineHandle Start(Behaviour* owner, Routine routine);
  static void Stop(RoutineHandle handle);
  static void StopAll(const Behaviour* owner);
  static bool IsRunning(RoutineHandle handle);
  // Resumes routines whose wait is over: frame-phase waits after Update,
  // end-of-frame waits after rendering, fixed waits after each fixed step.
  static void ResumeFrame();
  static void ResumeEndOfFrame();
  static void ResumeFixed();
  static std::size_t RunningCount();
  static void Clear();
};

}  // namespace Engine
