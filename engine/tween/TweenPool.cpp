// The tween pool and its per-frame step. Slots live in fixed-size chunks so growing the pool
// never moves a slot whose setter or callback is running.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

// Lets Allocate build a handle from a slot index and a generation.
struct TweenAccess {
  static Tween Make(std::uint32_t index, std::uint32_t generation) { return Tween(index, generation); }
};

namespace {

// Slots per chunk. Index 130 lies in chunk 2 at place 2, since 130 / 64 = 2 and 130 % 64 = 2.
constexpr std::uint32_t kChunk = 64;
// Frame times summed in floats fall a hair short of round durations (50 x 0.02 < 1).
constexpr double kTimeSlack = 1e-5;

// One tween's state. A handle names a slot by index and generation, and Release bumps the
// generation, so handles to an earlier tween stop resolving once the slot is freed or reused.
struct Slot {
  std::uint32_t generation = 1;
  bool active = false;
  bool started = false;
  bool paused = false;
  bool completed = false;
  bool realTime = false;
  bool relative = false;
  // Tells a tween that has no link from one whose linked object is gone; link.get() is null in
  // both cases.
  bool hasLink = false;
  Ease ease = Ease::Unset;
  TweenBlend blend = TweenBlend::Vector;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  int id = 0;
  std::uint64_t bornSerial = 0;
  float duration = 0.0f;
  float delay = 0.0f;
  double elapsed = 0.0;
  const Object* key = nullptr;
  Ref<Object> link;
  Vector4 start{0.0f};
  Vector4 end{0.0f};
  Tweens::Getter getter;
  Tweens::Setter setter;
  std::function<void(float)> valueSetter;  // Value tweens: kept apart so no wrapper is made
  std::function<void()> onComplete;
  std::function<void()> onKill;
};

struct Pool {
  std::vector<std::unique_ptr<std::array<Slot, kChunk>>> chunks;
  std::vector<std::uint32_t> freeList;
  std::uint32_t used = 0;  // high-water mark of slots handed out
  int active = 0;
  std::uint64_t serial = 0;  // bumped per Update; tweens made during one skip its step
  bool updating = false;
  Ease defaultEase = Ease::OutQuad;
};

Pool& P() {
  static Pool pool;
  return pool;
}

Slot& At(std::uint32_t index) {
  return (*P().chunks[index / kChunk])[index % kChunk];
}

// Turns a handle into its slot, or null when the tween has ended. Generation 0 is refused outright
// because no live slot carries it: slots begin at 1 and Release steps over 0 when the count wraps.
Slot* Resolve(std::uint32_t index, std::uint32_t generation) {
  Pool& p = P();
  if (generation == 0 || index >= p.used) return nullptr;
  Slot& s = At(index);
  return (s.active && s.generation == generation) ? &s : nullptr;
}

bool LinkGone(const Slot& s) {
  return s.hasLink && s.link.get() == nullptr;
}

// Frees the slot without running its callbacks; Finish moves them out first when they are to run.
// `completed` stays set because Tween::IsComplete reads it from the freed slot.
void Release(std::uint32_t index) {
  Slot& s = At(index);
  s.active = false;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  s.getter = nullptr;
  s.setter = nullptr;
  s.valueSetter = nullptr;
  s.onComplete = nullptr;
  s.onKill = nullptr;
  s.link.reset();
  s.key = nullptr;
  --P().active;
  P().freeList.push_back(index);
}

// Runs a callback out of its slot (moved first, so the slot may be reused while it runs).
void RunCallback(std::function<void()> fn) {
  if (!fn) return;
  try {
    fn();
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

// Tells whether the slot still belongs to the tween it held before user code ran. That code may
// kill the tween, and a new one may already have taken the slot.
bool Owns(std::uint32_t index, std::uint32_t generation) {
  const Slot& s = At(index);
  return s.active && s.generation == generation;
}

// The setter runs out of its slot: it may kill its own tween, which clears the slot, and it must
// not be destroyed while it runs. It goes back only while the slot is still this tween's.
// False when it threw and the tween is still there to stop.
bool Write(std::uint32_t index, const Vector4& value) {
  Slot& s = At(index);
  if (!s.setter && !s.valueSetter) return true;
  const std::uint32_t generation = s.generation;
  auto valueSetter = std::move(s.valueSetter);
  auto setter = std::move(s.setter);
  // A moved-from std::function is left in an unspecified state, so both are emptied explicitly;
  // the test for missing setters above relies on it when the setter re-enters.
  s.valueSetter = nullptr;
  s.setter = nullptr;
  bool ok = true;
  try {
    if (valueSetter) {
      valueSetter(value.x);
    } else {
      setter(value);
    }
  } catch (...) {
    Debug::LogException(std::current_exception());
    ok = false;
  }
  if (!Owns(index, generation)) return true;  // killed from inside; nothing left to do
  s.valueSetter = std::move(valueSetter);
  s.setter = std::move(setter);
  return ok;
}

// False when the getter killed its own tween.
bool Begin(std::uint32_t index) {
  Slot& s = At(index);
  if (s.started) return true;
  // Set before the getter runs, so a getter that completes its own tween does not begin it a
  // second time.
  s.started = true;
  // The default is looked up at the first step, not at creation, so a change of default still
  // reaches tweens that have not begun.
  if (s.ease == Ease::Unset) s.ease = P().defaultEase;
  if (s.getter) {
    // Needed once; out of the slot so that it may kill its own tween while it runs.
    const std::uint32_t generation = s.generation;
    const Tweens::Getter getter = std::move(s.getter);
    s.getter = nullptr;
    Vector4 start = s.start;
    try {
      start = getter();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
    if (!Owns(index, generation)) return false;
    s.start = start;
  }
  // Makes a relative end absolute now that the start is known: start 3 and end 2 become an end of
  // 5. Rotations are combined by multiplying, start first.
  if (s.relative) {
    if (s.blend == TweenBlend::Rotation) {
      // Vector4 holds a rotation as x, y, z, w, while the Quaternion constructor takes w first.
      const Quaternion a(s.start.w, s.start.x, s.start.y, s.start.z);
      const Quaternion b(s.end.w, s.end.x, s.end.y, s.end.z);
      const Quaternion r = a * b;
      s.end = Vector4(r.x, r.y, r.z, r.w);
    } else {
      s.end += s.start;
    }
    s.relative = false;
  }
  return true;
}

Vector4 Blend(const Slot& s, float e) {
  if (s.blend == TweenBlend::Rotation) {
    const Quaternion a(s.start.w, s.start.x, s.start.y, s.start.z);
    const Quaternion b(s.end.w, s.end.x, s.end.y, s.end.z);
    const Quaternion q = Quat::SlerpUnclamped(a, b, e);
    return Vector4(q.x, q.y, q.z, q.w);
  }
  return s.start + (s.end - s.start) * e;
}

// The value the tween rests on after its last loop.
Vector4 FinalValue(const Slot& s) {
  // An even number of yoyo loops goes there and back: 2 loops rest on the start, 3 on the end. An
  // endless tween completed by hand rests on its end.
  if (s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0) return s.start;
  return s.end;
}

// Ends a tween. With `complete` it writes the final value and runs onComplete, then onKill;
// without it, just onKill. If the linked object is gone the slot is released silently, since the
// setter and callbacks may refer to that object.
void Finish(std::uint32_t index, bool complete) {
  Slot& s = At(index);
  if (LinkGone(s)) {
    Release(index);
    return;
  }
  if (complete) {
    // The getter or the setter may kill the tween from inside; that kill has finished it.
    const std::uint32_t generation = s.generation;
    // A tween still in its delay has neither read its start nor resolved a relative end, and the
    // final value needs both.
    if (!Begin(index)) return;
    s.completed = true;
    Write(index, FinalValue(s));
    if (!Owns(index, generation)) return;
  }
  auto onComplete = complete ? std::move(s.onComplete) : std::function<void()>();
  auto onKill = std::move(s.onKill);
  // The slot is freed before the callbacks run, so they see the tween as ended and may start new
  // ones, even in this same slot. That is why both callbacks are moved out first.
  Release(index);
  RunCallback(std::move(onComplete));
  RunCallback(std::move(onKill));
}

void Step(std::uint32_t index, float dt) {
  Slot& s = At(index);
  if (s.delay > 0.0f) {
    s.delay -= dt;
    if (s.delay > kTimeSlack) return;
    // Time beyond the delay counts towards the tween: a delay of 0.05 with a dt of 0.08 leaves
    // 0.03 to play.
    dt = s.delay < 0.0f ? -s.delay : 0.0f;
    s.delay = 0.0f;
  }
  if (!Begin(index)) return;
  Slot& r = At(index);
  r.elapsed += dt;
  // A zero duration completes on its first step, which also keeps it out of the divisions below.
  if (r.duration <= 0.0f) {
    Finish(index, true);
    return;
  }
  // With duration 1 and elapsed 0.999995, the slack lifts the sum to 1.000005 and the loop counts
  // as done. The remainder for the next loop is then slightly negative, so it is raised to 0
  // below.
  const double loopsDone = std::floor((r.elapsed + kTimeSlack) / r.duration);
  if (r.loops >= 0 && loopsDone >= static_cast<double>(r.loops)) {
    Finish(index, true);
    return;
  }
  float local = static_cast<float>(std::max(0.0, r.elapsed - loopsDone * r.duration) / r.duration);
  // Every second yoyo pass runs backwards: duration 1 and elapsed 1.25 give one loop done and
  // local 0.25, flipped to 0.75.
  if (r.loopType == LoopType::Yoyo && static_cast<long long>(loopsDone) % 2 == 1) local = 1.0f - local;
  // A setter that throws ends its tween here, with onKill but without onComplete, rather than
  // throwing again every frame.
  if (!Write(index, Blend(r, EaseEvaluate(r.ease, local)))) Finish(index, false);
}

Tween Allocate(const Object* target, float duration) {
  Pool& p = P();
  std::uint32_t index;
  if (!p.freeList.empty()) {
    index = p.freeList.back();
    p.freeList.pop_back();
  } else {
    if (p.used >= static_cast<std::uint32_t>(Tweens::kMaxTweens)) {
      Debug::LogError("Tween pool is full; tween not started");
      return Tween();
    }
    if (p.used % kChunk == 0) p.chunks.push_back(std::make_unique<std::array<Slot, kChunk>>());
    index = p.used++;
  }
  Slot& s = At(index);
  // Resetting the slot would put the generation back to 1 and could make an old handle valid
  // again, so it is carried over.
  const std::uint32_t generation = s.generation;
  s = Slot();
  s.generation = generation;
  s.active = true;
  // 0 matches no pass, since Update raises the serial to at least 1 before comparing.
  s.bornSerial = p.updating ? p.serial : 0;
  // Negative, NaN and infinite durations become 0, which Step completes as soon as the delay is
  // over.
  s.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
  s.key = target;
  s.hasLink = target != nullptr;
  s.link.reset(const_cast<Object*>(target));
  ++p.active;
  return TweenAccess::Make(index, generation);
}

void InstallHooks() {
  Runtime::AddHook(FramePhase::AfterUpdate, [] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
  Runtime::AddShutdownHook([] { Tweens::Clear(); });
}
ENGINE_ON_LOAD(InstallHooks);

}  // namespace

// ---- Tween handle ----

bool Tween::IsActive() const {
  return Resolve(index_, generation_) != nullptr;
}
bool Tween::IsPlaying() const {
  const Slot* s = Resolve(index_, generation_);
  return s && !s->paused && s->delay <= 0.0f;
}
bool Tween::IsComplete() const {
  if (generation_ == 0 || index_ >= P().used) return false;
  const Slot& s = At(index_);
  // A completed tween is released at once; its slot remembers it until reuse.
  return !s.active && s.completed && s.generation == generation_ + 1;
}
float Tween::Duration() const {
  const Slot* s = Resolve(index_, generation_);
  return s ? s->duration : 0.0f;
}
float Tween::Elapsed() const {
  const Slot* s = Resolve(index_, generation_);
  return s ? static_cast<float>(s->elapsed) : 0.0f;
}

#define TWEEN_SET(body)                         \
  if (Slot* s = Resolve(index_, generation_)) { \
    body;                                       \
  }                                             \
  return *this

Tween& Tween::SetEase(Ease ease) {
  TWEEN_SET(s->ease = ease);
}
Tween& Tween::SetUpdate(bool realTime) {
  TWEEN_SET(s->realTime = realTime);
}
Tween& Tween::SetDelay(float seconds) {
  TWEEN_SET(s->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f);
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count means endless and is stored as -1; 0 is raised to one loop.
  TWEEN_SET(s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops); s->loopType = type);
}
Tween& Tween::SetRelative(bool relative) {
  // Once the tween has begun, the start is already folded into the end, so a later change is
  // ignored.
  TWEEN_SET(if (!s->started) s->relative = relative);
}
Tween& Tween::SetId(int id) {
  TWEEN_SET(s->id = id);
}
Tween& Tween::SetLink(const Object* link) {
  TWEEN_SET(s->hasLink = link != nullptr; s->link.reset(const_cast<Object*>(link)));
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  TWEEN_SET(s->onComplete = std::move(callback));
}
Tween& Tween::OnKill(std::function<void()> callback) {
  TWEEN_SET(s->onKill = std::move(callback));
}
Tween& Tween::Pause() {
  TWEEN_SET(s->paused = true);
}
Tween& Tween::Play() {
  TWEEN_SET(s->paused = false);
}
#undef TWEEN_SET

void Tween::Kill(bool complete) {
  if (Resolve(index_, generation_)) Finish(index_, complete);
}
void Tween::Complete() {
  Kill(true);
}

// ---- Tweens ----

Tween Tweens::To(const Object* target, Getter getter, Setter setter, const Vector4& end, float duration,
                 TweenBlend blend) {
  Tween t = Allocate(target, duration);
  if (Slot* s = Resolve(t.index_, t.generation_)) {
    // Stored, not called: Begin reads the start after any delay, so it reflects the target at that
    // moment and not at creation.
    s->getter = std::move(getter);
    s->setter = std::move(setter);
    s->end = end;
    s->blend = blend;
  }
  return t;
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue, const Object* link) {
  Tween t = Allocate(link, duration);
  if (Slot* s = Resolve(t.index_, t.generation_)) {
    s->start = Vector4(from, 0, 0, 0);
    s->end = Vector4(to, 0, 0, 0);
    s->valueSetter = std::move(onValue);
  }
  return t;
}

int Tweens::Kill(const Object* target, bool complete) {
  int count = 0;
  for (std::uint32_t i = 0; i < P().used; ++i) {
    Slot& s = At(i);
    // A null target matches nothing, although tweens made without a target carry a null key.
    if (s.active && s.key == target && target != nullptr) {
      Finish(i, complete);
      ++count;
    }
  }
  return count;
}
int Tweens::Complete(const Object* target) {
  return Kill(target, true);
}
bool Tweens::IsTweening(const Object* target) {
  for (std::uint32_t i = 0; i < P().used; ++i) {
    const Slot& s = At(i);
    if (s.active && s.key == target && !LinkGone(s)) return true;
  }
  return false;
}
int Tweens::KillById(int id, bool complete) {
  int count = 0;
  for (std::uint32_t i = 0; i < P().used; ++i) {
    if (At(i).active && At(i).id == id) {
      Finish(i, complete);
      ++count;
    }
  }
  return count;
}
int Tweens::KillAll(bool complete) {
  int count = 0;
  for (std::uint32_t i = 0; i < P().used; ++i) {
    if (At(i).active) {
      Finish(i, complete);
      ++count;
    }
  }
  return count;
}
int Tweens::activeCount() {
  return P().active;
}
Ease Tweens::defaultEase() {
  return P().defaultEase;
}
void Tweens::set_defaultEase(Ease ease) {
  P().defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease;
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  // Tweens created by a callback during this loop take their first step next frame.
  Pool& p = P();
  ++p.serial;
  p.updating = true;
  // Slots handed out for the first time during the loop lie past this count; a freed slot reused
  // below it is caught by bornSerial.
  const std::uint32_t count = p.used;
  for (std::uint32_t i = 0; i < count; ++i) {
    Slot& s = At(i);
    if (!s.active || s.paused || s.bornSerial == p.serial) continue;
    if (LinkGone(s)) {
      Release(i);
      continue;
    }
    Step(i, s.realTime ? unscaledDeltaTime : deltaTime);
  }
  p.updating = false;
}

// Drops the tweens without callbacks or final values. Chunks and generations are kept, so handles
// from before stay stale instead of matching new tweens.
void Tweens::Clear() {
  Pool& p = P();
  for (std::uint32_t i = 0; i < p.used; ++i) {
    if (At(i).active) Release(i);
  }
  p.defaultEase = Ease::OutQuad;
}

}  // namespace Engine
