#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

void Xorshift128::Seed(std::uint32_t seed) {
  // Each word from the previous by the Mersenne Twister's initialisation multiplier; s1 is
  // never 0 with s0, so the state is never all zero.
  state_.s0 = seed;
  state_.s1 = state_.s0 * 1812433253u + 1u;
  state_.s2 = state_.s1 * 1812433253u + 1u;
  state_.s3 = state_.s2 * 1812433253u + 1u;
}

void Xorshift128::SetState(const State& s) {
  state_ = s;
  if (state_.s0 == 0 && state_.s1 == 0 && state_.s2 == 0 && state_.s3 == 0) Seed(0);  // all-zero is a fixed point
}

std::uint32_t Xorshift128::Next() {
  std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
  state_.s0 = state_.s1;
  state_.s1 = state_.s2;
  state_.s2 = state_.s3;
  state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ (t ^ (t >> 8));
  return state_.s3;
}

std::uint32_t Xorshift128::NextBelow(std::uint32_t bound) {
  // Multiply-shift maps 32 random bits onto [0, bound) without a modulo's skew towards low values.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Next()) * bound) >> 32);
}

float Xorshift128::NextFloat01() {
  constexpr std::uint32_t kMask = 0x7FFFFFu;  // 23 bits: exact in a float, and 1.0 reachable
  return static_cast<float>(Next() & kMask) / static_cast<float>(kMask);
}

namespace {
Xorshift128& Global() {
  static Xorshift128 generator(static_cast<std::uint32_t>(0));
  return generator;
}
constexpr float kTwoPi = 2.0f * Mathf::kPI;
}  // namespace

void Random::InitState(int seed) {
  Global().Seed(static_cast<std::uint32_t>(seed));
}
Xorshift128::State Random::GetState() {
  return Global().GetState();
}
void Random::SetState(const Xorshift128::State& state) {
  Global().SetState(state);
}

int Random::Range(Xorshift128& g, int min, int max) {
  if (max <= min) return min;
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + g.NextBelow(span));
}

float Random::Range(Xorshift128& g, float min, float max) {
  const float t = g.NextFloat01();
  // (1 - t) * a + t * b hits both ends exactly; the clamp absorbs rounding in between.
  const float r = (1.0f - t) * min + t * max;
  return std::clamp(r, std::min(min, max), std::max(min, max));
}

Vector2 Random::InsideUnitCircle(Xorshift128& g) {
  // sqrt of the radius draw keeps the density uniform over the area.
  const float angle = g.NextFloat01() * kTwoPi;
  const float radius = std::sqrt(g.NextFloat01());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 Random::OnUnitSphere(Xorshift128& g) {
  // Uniform height on [-1, 1] gives a uniform point on the sphere (Archimedes).
  const float z = Range(g, -1.0f, 1.0f);
  const float angle = g.NextFloat01() * kTwoPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::InsideUnitSphere(Xorshift128& g) {
  const Vector3 dir = OnUnitSphere(g);
  return dir * std::cbrt(g.NextFloat01());
}

Quaternion Random::Rotation(Xorshift128& g) {
  // Shoemake's method: three uniforms to a uniformly distributed unit quaternion.
  const float u1 = g.NextFloat01(), u2 = g.NextFloat01(), u3 = g.NextFloat01();
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  const Quaternion q(b * std::cos(kTwoPi * u3), a * std::sin(kTwoPi * u2), a * std::cos(kTwoPi * u2),
                     b * std::sin(kTwoPi * u3));
  return glm::normalize(q);
}

int Random::Range(int min, int max) {
  return Range(Global(), min, max);
}
float Random::Range(float min, float max) {
  return Range(Global(), min, max);
}
float Random::value() {
  return Global().NextFloat01();
}
Vector2 Random::insideUnitCircle() {
  return InsideUnitCircle(Global());
}
Vector3 Random::insideUnitSphere() {
  return InsideUnitSphere(Global());
}
Vector3 Random::onUnitSphere() {
  return OnUnitSphere(Global());
}
Quaternion Random::rotation() {
  return Rotation(Global());
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  const float h = Mathf::Lerp(hueMin, hueMax, value());
  const float s = Mathf::Lerp(saturationMin, saturationMax, value());
  const float v = Mathf::Lerp(valueMin, valueMax, value());
  Color c = Color::HSVToRGB(h, s, v);
  c.a = Mathf::Lerp(alphaMin, alphaMax, value());
  return c;
}

}  // namespace Engine
