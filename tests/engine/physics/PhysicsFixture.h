/*
 * Gives each physics test its own runtime and short helpers for building scenes. SetUp starts the
 * runtime, the helpers create objects in it, and TearDown shuts it down, so the helpers work only
 * between those two calls.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace PhysicsTesting {

using namespace Engine;

// A fresh runtime per test: a manual clock of 0.02 s per frame (one fixed step per frame).
class PhysicsTest : public ::testing::Test {
 protected:
  // A test class that overrides this must call it before it creates objects.
  void SetUp() override {
    RuntimeOptions options;
    options.headless = true;
    options.fast = true;
    options.fixedDt = 0.02;
    Runtime::Initialize(options);
  }
  void TearDown() override { Runtime::Shutdown(); }

  // The position is the centre of the box and the size is its full edge lengths, so size 1 at x =
  // 3 spans 2.5 to 3.5.
  static GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0,
                         bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->set_layer(layer);
    go->transform()->set_position(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(size);
    box->set_isTrigger(trigger);
    return go;
  }
  static GameObject* Sphere(const std::string& name, const Vector3& position, float radius, int layer = 0,
                            bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->set_layer(layer);
    go->transform()->set_position(position);
    auto* s = go->AddComponent<SphereCollider>();
    s->set_radius(radius);
    s->set_isTrigger(trigger);
    return go;
  }
  // An upright character: capsule radius 0.5, height 2, centre 1 m above the feet.
  static CharacterController* Character(const std::string& name, const Vector3& feet, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->set_layer(layer);
    go->transform()->set_position(feet);
    auto* cc = go->AddComponent<CharacterController>();
    // Raising the capsule by half its height puts the object's position at the feet.
    cc->set_center(Vector3(0, 1, 0));
    return cc;
  }
  // Each tick is one frame, which also lets the next query pick up moved transforms.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Tick();
  }
};

}  // namespace PhysicsTesting
