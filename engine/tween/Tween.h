#pragma once
// Tweens: values moved from where they are to an end value over a duration, in game time or
// real time, with easing, delays and loops. A tween is a slot in a bounded pool; the `Tween`
// handle names it and goes inert once the tween is killed or completed, so holding one is safe.
// A tween linked to an object stops quietly (no callbacks) once that object is destroyed.
#include <cstdint>
#include <functional>

#include "engine/core/Types.h"
#include "engine/tween/Ease.h"

namespace Engine {

enum class LoopType { Restart, Yoyo };

// How start and end values are blended: component-wise, or as a rotation (x, y, z, w).
enum class TweenBlend { Vector, Rotation };

class Tween {
 public:
  Tween() = default;

  bool IsActive() const;    // not yet killed or completed
  bool IsPlaying() const;   // active, not paused and past its delay
  bool IsComplete() const;  // ran to its end (also through Complete())
  float Duration() const;
  float Elapsed() const;  // seconds played after the delay, all loops counted

  // Settings; each returns the handle so calls chain. Inert on a dead handle.
  Tween& SetEase(Ease ease);
  Tween& SetUpdate(bool realTime);  // true: unscaled time, runs while timeScale is 0
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1 loops forever
  Tween& SetRelative(bool relative = true);                       // end is added to the start value
  Tween& SetId(int id);
  Tween& SetLink(const Object* link);  // stops quietly when this object is destroyed
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);  // after completion too, never for a destroyed link
  Tween& Pause();
  Tween& Play();

  // Stops the tween; with complete the value first jumps to its end (and OnComplete runs).
  void Kill(bool complete = false);
  void Complete();

  bool operator==(const Tween& o) const = default;
  explicit operator bool() const { return IsActive(); }

 private:
  friend class Tweens;
  friend struct TweenAccess;
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0 never names a live tween
};

class Tweens {
 public:
  static constexpr int kMaxTweens = 4096;

  using Getter = std::function<Vector4()>;
  using Setter = std::function<void(const Vector4&)>;

  // The general form: reads the start with `getter` when the tween starts (after its delay) and
  // writes every step through `setter`. `target` (may be null) is its link and its kill key.
  static Tween To(const Object* target, Getter getter, Setter setter, const Vector4& end, float duration,
                  TweenBlend blend = TweenBlend::Vector);
  // A float from `from` to `to`; `onValue` receives each step.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue,
                     const Object* link = nullptr);

  static Tween Move(Transform* t, const Vector3& end, float duration);
  static Tween LocalMove(Transform* t, const Vector3& end, float duration);
  static Tween Scale(Transform* t, const Vector3& end, float duration);
  static Tween Scale(Transform* t, float end, float duration);
  static Tween Rotate(Transform* t, const Vector3& endEulerDegrees, float duration);  // shortest way
  static Tween LocalRotate(Transform* t, const Vector3& endEulerDegrees, float duration);

  // By target (the object given to To / the transform): counts of tweens affected.
  static int Kill(const Object* target, bool complete = false);
  static int Complete(const Object* target);
  static bool IsTweening(const Object* target);
  static int KillById(int id, bool complete = false);
  static int KillAll(bool complete = false);
  static int activeCount();

  static Ease defaultEase();  // OutQuad unless set
  static void set_defaultEase(Ease ease);

  // Advances every tween; the engine calls it once per frame after Update.
  static void Update(float deltaTime, float unscaledDeltaTime);
  // Forgets every tween without callbacks (engine shutdown).
  static void Clear();
};

}  // namespace Engine
