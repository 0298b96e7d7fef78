/*
 * Turns readings of a replaceable clock into frame time, scaled time and a count of fixed steps,
 * all held in one static state. Each frame, BeginFrame measures the time passed and feeds the
 * accumulator, ConsumeFixedSteps takes whole steps out of it, and BeginFixedStep and EndFixedStep
 * bracket the work of a step. Reset sets the starting point to the clock's current reading, so it
 * belongs before the first frame.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Engine {
namespace {

struct TimeState {
  SystemClock system;
  IClock* clock = &system;
  double start = 0.0;
  double last = 0.0;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double accumulator = 0.0;
  float delta = 0.0f;
  float unscaledDelta = 0.0f;
  float timeScale = 1.0f;
  float fixedDelta = 0.02f;
  float maxDelta = 1.0f / 3.0f;
  int frameCount = 0;
  bool inFixed = false;
};

TimeState& T() {
  static TimeState t;
  return t;
}

}  // namespace

double SystemClock::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::deltaTime() {
  return T().inFixed ? T().fixedDelta : T().delta;
}
float Time::unscaledDeltaTime() {
  return T().inFixed ? T().fixedDelta : T().unscaledDelta;
}
float Time::time() {
  return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
  // Between BeginFixedStep and EndFixedStep this follows the fixed timeline, which can trail frame
  // time by the part of a step still in the accumulator.
  return T().inFixed ? T().fixedTime : T().time;
}
float Time::unscaledTime() {
  return static_cast<float>(T().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
  return T().unscaledTime;
}
float Time::fixedTime() {
  return static_cast<float>(T().fixedTime);
}
double Time::realtimeSinceStartup() {
  return T().clock->Now() - T().start;
}
float Time::timeScale() {
  return T().timeScale;
}
void Time::set_timeScale(float value) {
  T().timeScale = std::max(0.0f, value);
}
float Time::fixedDeltaTime() {
  return T().fixedDelta;
}
void Time::set_fixedDeltaTime(float value) {
  // The lower bound keeps the divisor in ConsumeFixedSteps above zero.
  T().fixedDelta = std::max(0.0001f, value);
}
float Time::maximumDeltaTime() {
  return T().maxDelta;
}
void Time::set_maximumDeltaTime(float value) {
  T().maxDelta = std::max(T().fixedDelta, value);
}
int Time::frameCount() {
  return T().frameCount;
}
bool Time::inFixedTimeStep() {
  return T().inFixed;
}

void Time::SetClock(IClock* clock) {
  TimeState& t = T();
  // Read from the old clock before it is replaced. If 10 s have elapsed and the new clock reads 3,
  // start becomes -7 and the elapsed time is still 10.
  const double elapsed = t.clock->Now() - t.start;
  t.clock = clock != nullptr ? clock : &t.system;
  // Keep realtimeSinceStartup continuous across the switch.
  t.start = t.clock->Now() - elapsed;
  t.last = t.clock->Now();
}

IClock* Time::clock() {
  return T().clock;
}

void Time::BeginFrame() {
  TimeState& t = T();
  const double now = t.clock->Now();
  const double raw = std::max(0.0, now - t.last);
  t.last = now;
  t.unscaledDelta = static_cast<float>(raw);
  // The cap applies before scaling: a 0.5 s frame at scale 1 gives a delta of about 0.333, while
  // unscaledDelta stays 0.5.
  t.delta = static_cast<float>(std::min(raw, static_cast<double>(t.maxDelta)) * t.timeScale);
  t.time += t.delta;
  t.unscaledTime += raw;
  t.accumulator += t.delta;
  ++t.frameCount;
}

int Time::ConsumeFixedSteps() {
  TimeState& t = T();
  // A small tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
  const double step = t.fixedDelta;
  // With 0.05 s accumulated and a step of 0.02, two steps are due and about 0.01 s carries over to
  // the next frame.
  const int n = static_cast<int>(std::floor((t.accumulator + 1e-9) / step));
  if (n <= 0) return 0;
  t.accumulator = std::max(0.0, t.accumulator - n * step);
  return n;
}

void Time::BeginFixedStep() {
  TimeState& t = T();
  t.fixedTime += t.fixedDelta;
  t.inFixed = true;
}

void Time::EndFixedStep() {
  T().inFixed = false;
}

void Time::Reset() {
  TimeState& t = T();
  IClock* clock = t.clock;
  // The new state's clock points into the temporary itself, so the pointer saved above must
  // replace it before anything reads the clock.
  t = TimeState{};
  t.clock = clock;  // an injected clock stays injected
  t.start = t.clock->Now();
  t.last = t.start;
}

}  // namespace Engine
