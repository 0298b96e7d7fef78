#pragma once
// Deterministic random numbers. Xorshift128 is defined bit for bit, so a seed gives the same
// sequence on every machine and library version (std distributions do not promise that).
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/ValueTypes.h"

namespace Engine {

class Xorshift128 {
 public:
  struct State {
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool operator==(const State&) const = default;
  };

  explicit Xorshift128(std::uint32_t seed = 0) { Seed(seed); }
  void Seed(std::uint32_t seed);
  std::uint32_t Next();
  // Uniform in [0, bound); 0 when bound is 0.
  std::uint32_t NextBelow(std::uint32_t bound);
  // Uniform in [0, 1], both ends reachable.
  float NextFloat01();
  State GetState() const { return state_; }
  void SetState(const State& s);

 private:
  State state_;
};

// The engine's one process-wide generator (seeded from --seed by the application).
class Random {
 public:
  Random() = delete;
  static void InitState(int seed);
  static Xorshift128::State GetState();
  static void SetState(const Xorshift128::State& state);

  // [min, max): max is never returned; min when max <= min.
  static int Range(int min, int max);
  // [min, max], both ends included (order of the arguments does not matter).
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  static Quaternion rotation();  // uniform over all rotations
  static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                        float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f, float alphaMin = 1.0f,
                        float alphaMax = 1.0f);

  // The same draws on a caller's own generator (tests, bots with private streams).
  static Vector2 InsideUnitCircle(Xorshift128& g);
  static Vector3 InsideUnitSphere(Xorshift128& g);
  static Vector3 OnUnitSphere(Xorshift128& g);
  static Quaternion Rotation(Xorshift128& g);
  static int Range(Xorshift128& g, int min, int max);
  static float Range(Xorshift128& g, float min, float max);
};

}  // namespace Engine
