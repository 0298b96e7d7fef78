#pragma once
// A deterministic "ship" of 200 wall boxes on a 60 x 60 m deck plus a floor, shared by the
// ray comparison test and the query benchmark.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace PhysicsTesting {

struct Lcg {
  std::uint32_t state;
  explicit Lcg(std::uint32_t seed) : state(seed) {}
  float Next() {  // [0, 1)
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

inline void BuildShip(int walls = 200, std::uint32_t seed = 7) {
  using namespace Engine;
  Lcg rng(seed);
  GameObject* floor = GameObject::Create("floor");
  floor->transform()->set_position(Vector3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->set_size(Vector3(60, 1, 60));
  for (int i = 0; i < walls; ++i) {
    GameObject* go = GameObject::Create("wall" + std::to_string(i));
    const bool alongX = rng.Next() < 0.5f;
    const float length = rng.Range(1.0f, 8.0f);
    go->transform()->set_position(Vector3(rng.Range(-28, 28), 1.5f, rng.Range(-28, 28)));
    // A few walls are turned, so the exact test sees oriented boxes too.
    if (i % 5 == 0) go->transform()->set_rotation(Quat::Euler(0, rng.Range(0, 90), 0));
    go->AddComponent<BoxCollider>()->set_size(alongX ? Vector3(length, 3, 0.2f) : Vector3(0.2f, 3, length));
  }
}

}  // namespace PhysicsTesting
