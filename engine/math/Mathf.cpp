/*
 * Provides stateless scalar helpers for interpolation, wrapping, angles and rounding, built in
 * layers. Angle functions reduce to DeltaAngle, which rests on Repeat, and the int conversions
 * share one saturating cast. SmoothDamp is the exception to plain input and output: the caller
 * keeps its velocity between calls.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Engine::Mathf {

namespace {
// Casting an out-of-range or NaN double to int is undefined, hence the checks. Double is used
// because it holds both int limits exactly.
int SaturateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
}  // namespace

// NaN fails both comparisons and is returned unchanged.
float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

// Lands exactly on target instead of stepping past it. A negative maxDelta moves away from it.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Takes the short way round and may leave 0..360: from 350 towards 10 by 5, delta is 20 and the
// result is 355; a step of 15 gives 365.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // Floor makes negatives wrap upwards: -30 with length 360 gives 330. The clamp absorbs rounding
  // error, which can still leave exactly length.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // For t = 7 and length 5, Repeat keeps 7 and this gives 5 - 2 = 3.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A rational approximation of e^-x.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to cover is what limits the speed; the target is then moved to match, so
  // originalTo keeps the real one.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the original target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // Without this, leftover velocity would push the value past the target on the next call.
    currentVelocity = 0.0f;
  }
  return output;
}

bool Approximately(float a, float b) {
  // The tolerance scales with the larger magnitude; the Epsilon term lets two zeros compare equal
  // under the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Sign(float f) {
  return f >= 0.0f ? 1.0f : -1.0f;
}

float Round(float f) {
  return std::nearbyint(f);
}

int RoundToInt(float f) {
  return SaturateToInt(std::nearbyint(static_cast<double>(f)));
}

int FloorToInt(float f) {
  return SaturateToInt(std::floor(static_cast<double>(f)));
}

int CeilToInt(float f) {
  return SaturateToInt(std::ceil(static_cast<double>(f)));
}

}  // namespace Engine::Mathf
