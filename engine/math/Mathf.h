#pragma once
// Scalar helpers with the engine's semantics (angles in degrees, clamped lerps).
#include <limits>

namespace Engine::Mathf {

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;
// Smallest positive float (denormal), as the engine's Epsilon.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
// Where `value` sits between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bounced between 0 and length.
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
// Critically damped spring towards target. deltaTime is explicit (no engine clock here);
// pass Mathf::kInfinity for an unbounded maxSpeed.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
bool Approximately(float a, float b);
// 1 for zero and positive values, -1 for negative ones.
float Sign(float f);
// Halves round to even (2.5 -> 2, 3.5 -> 4); values beyond int range saturate.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);
float Round(float f);  // halves to even

}  // namespace Engine::Mathf
