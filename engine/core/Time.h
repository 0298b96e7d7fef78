#pragma once
#include <cstdint>

namespace Engine {

// The source of real time. The main loop reads it once per frame; tests inject a manual one.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual double Now() = 0;  // seconds, monotonic
};

class SystemClock final : public IClock {
 public:
  double Now() override;
};

// A clock that moves only when told (tests, bots, `--fixed-dt`).
class ManualClock final : public IClock {
 public:
  explicit ManualClock(double step = 0.0) : step_(step) {}
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void AdvanceStep() { now_ += step_; }
  double step() const { return step_; }

 private:
  double now_ = 0.0;
  double step_;
};

// Frame time as the game reads it. Scaled values follow timeScale; unscaled ones do not.
// Inside a fixed step, deltaTime reads fixedDeltaTime.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static float fixedTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void set_timeScale(float value);  // negative values are clamped to 0
  static float fixedDeltaTime();
  static void set_fixedDeltaTime(float value);
  static float maximumDeltaTime();  // longest frame counted, 1/3 s
  static void set_maximumDeltaTime(float value);
  static int frameCount();
  static bool inFixedTimeStep();

  static void SetClock(IClock* clock);  // null restores the system clock
  static IClock* clock();

  // Driven by the main loop.
  static void BeginFrame();        // reads the clock, advances time, frameCount
  static int ConsumeFixedSteps();  // how many fixed steps are due this frame
  static void BeginFixedStep();
  static void EndFixedStep();
  static void Reset();
};

}  // namespace Engine
