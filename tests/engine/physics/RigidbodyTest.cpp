/*
 * Checks rigid body motion against numbers worked out from the integration rule: free fall,
 * resting contact, per-body settings, kinematic pushing, forces and layer filtering. Each test
 * builds spheres and boxes through the fixture, advances the world, then reads back the transform
 * or velocity. The world advances either through Frames, while automatic simulation is on, or
 * through explicit Physics::Simulate calls. Those switches are static physics and time state, so a
 * test sets them before the first step they should affect.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace PhysicsTesting {
namespace {

class RigidbodyTest : public PhysicsTest {
 protected:
  // The default radius of 0.5 is built into the expected heights: a ball resting on y = 0 has its
  // centre at 0.5.
  static Rigidbody* Ball(const Vector3& position, float radius = 0.5f) {
    GameObject* go = Sphere("ball", position, radius);
    return go->AddComponent<Rigidbody>();
  }
};

// Bullet integrates velocity first, then position: after n steps of dt from rest the fall is
// g * dt^2 * n (n + 1) / 2.
float FallAfter(int steps, float g, float dt) {
  // The step product is formed in int and converted once. For 50 steps of 0.02 s this gives 9.81 *
  // 0.0004 * 1275 = 5.003 m, slightly more than the continuous 4.905 m.
  return g * dt * dt * static_cast<float>(steps * (steps + 1)) / 2.0f;
}

TEST_F(RigidbodyTest, FallsUnderGravityThroughTheFrameLoop) {
  Rigidbody* rb = Ball(Vector3(0, 100, 0));
  EXPECT_EQ(rb->collider(), rb->GetComponent<Collider>());
  Frames(50);
  EXPECT_NEAR(rb->transform()->position().y, 100.0f - FallAfter(50, 9.81f, 0.02f), 1e-2f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 50 * 0.02f, 1e-3f);
  // Queries see the body where its transform is.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 200, 0), Vector3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, rb->transform()->position().y + 0.5f, 1e-3f);
}

TEST_F(RigidbodyTest, LandsOnTheFloorAndRests) {
  // One unit thick and centred at -0.5, so the top face lies at y = 0.
  Box("floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
  Rigidbody* rb = Ball(Vector3(0, 3, 0));
  Frames(150);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, SettingsTable) {
  struct Case {
    const char* name;
    bool useGravity;
    bool kinematic;
    Vector3 velocity;
    float drag;
    Vector3 expected;  // position after 10 manual steps of 0.1 s from the origin
  };
  const float dragged = [] {
    // v shrinks by 1 / (1 + drag * dt) before each step; drag 1, dt 0.1, v0 = 2.
    float v = 2.0f, x = 0.0f;
    for (int i = 0; i < 10; ++i) {
      // Dividing before moving makes the first step 0.1818 instead of 0.2; after ten steps x is
      // about 1.229, against 2.0 without drag.
      v /= 1.1f;
      x += v * 0.1f;
    }
    return x;
  }();
  const Case cases[] = {
      {"gravity off, at rest", false, false, {0, 0, 0}, 0.0f, {0, 0, 0}},
      {"gravity off, moving", false, false, {2, 0, -1}, 0.0f, {2, 0, -1}},
      {"kinematic ignores gravity and velocity", true, true, {2, 0, 0}, 0.0f, {0, 0, 0}},
      {"gravity on", true, false, {0, 0, 0}, 0.0f, {0, -FallAfter(10, 9.81f, 0.1f), 0}},
      {"drag", false, false, {2, 0, 0}, 1.0f, {dragged, 0, 0}},
  };
  Physics::set_autoSimulation(false);
  for (const Case& c : cases) {
    Rigidbody* rb = Ball(Vector3(0, 0, 0));
    rb->set_useGravity(c.useGravity);
    rb->set_isKinematic(c.kinematic);
    rb->set_drag(c.drag);
    rb->set_velocity(c.velocity);
    for (int i = 0; i < 10; ++i) Physics::Simulate(0.1f);
    const Vector3 p = rb->transform()->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.name;
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f) << c.name;
    // Every row starts at the origin, so a body left behind would overlap the next one and disturb
    // its result.
    Object::DestroyImmediate(rb->gameObject());
  }
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
  Physics::set_gravity(Vector3(0, 0, 0));
  Rigidbody* pusher = Ball(Vector3(0, 0, 0));
  pusher->set_isKinematic(true);
  // The two radii add up to 1.0, so contact begins once the pusher passes x = 0.2. With the pusher
  // ending at 1.0 the ball belongs near 2.0; the 1.9 bound leaves room for slight overlap.
  Rigidbody* ball = Ball(Vector3(1.2f, 0, 0));
  for (int i = 0; i < 20; ++i) {
    pusher->transform()->set_position(Vector3(0.05f * static_cast<float>(i + 1), 0, 0));
    Frames(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-5f);
  EXPECT_GT(ball->transform()->position().x, 1.9f);
}

TEST_F(RigidbodyTest, ManualSteppingAndTimeScaleZero) {
  Rigidbody* rb = Ball(Vector3(0, 10, 0));
  // Time scale 0: frames run no fixed step, so nothing moves; a zero manual step does nothing.
  Time::set_timeScale(0.0f);
  Frames(10);
  Physics::Simulate(0.0f);
  Physics::Simulate(Time::deltaTime());
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 10.0f);
  // Manual only: frames do not step, Simulate does.
  Time::set_timeScale(1.0f);
  Physics::set_autoSimulation(false);
  Frames(10);
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 10.0f);
  Physics::Simulate(0.5f);
  // A single step of 0.5 s falls g * dt^2 = 2.45 m because velocity is updated first. Splitting
  // the call into smaller steps would give a shorter fall and fail here.
  EXPECT_NEAR(rb->transform()->position().y, 10.0f - 9.81f * 0.25f, 1e-3f);
  // Back to automatic.
  Physics::set_autoSimulation(true);
  const float before = rb->transform()->position().y;
  Frames(1);
  EXPECT_LT(rb->transform()->position().y, before);
}

TEST_F(RigidbodyTest, ForcesAndRemoval) {
  Physics::set_autoSimulation(false);
  Rigidbody* rb = Ball(Vector3(0, 0, 0));
  rb->set_useGravity(false);
  rb->set_mass(2.0f);
  rb->AddForce(Vector3(4, 0, 0), ForceMode::Impulse);
  // Impulse is divided by mass, 4 / 2 = 2, and shows in the velocity without a step.
  // VelocityChange below ignores mass and adds a full 1.
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
  rb->AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
  rb->AddForce(Vector3(0, 20, 0), ForceMode::Force);  // 10 m/s^2 for one step
  Physics::Simulate(0.1f);
  EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f);
  Physics::Simulate(0.1f);
  EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f) << "a force lasts one step";
  // Without its rigid body the collider is static again and stays put.
  const Vector3 at = rb->transform()->position();
  Transform* t = rb->transform();
  // Only the component is destroyed, not its object. The transform was fetched beforehand because
  // rb must not be used after this.
  Object::DestroyImmediate(rb);
  Physics::Simulate(0.1f);
  EXPECT_EQ(t->position(), at);
  EXPECT_EQ(t->gameObject()->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  EXPECT_TRUE(Physics::CheckSphere(at, 0.1f));
}

TEST_F(RigidbodyTest, CollisionMatrixDecidesWhatABodyLandsOn) {
  struct Case {
    bool ignore;
    bool landsOnFloor;
  };
  const Case cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    GameObject* floor = Box("floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), 10);
    Rigidbody* rb = Ball(Vector3(0, 2, 0));
    Physics::IgnoreLayerCollision(0, 10, c.ignore);
    Frames(100);
    const float y = rb->transform()->position().y;
    if (c.landsOnFloor) {
      EXPECT_NEAR(y, 0.5f, 0.03f);
    } else {
      // With nothing in the way, 100 steps of 0.02 s fall about 19.8 m from y = 2, far past this
      // bound.
      EXPECT_LT(y, -5.0f);
    }
    Object::DestroyImmediate(rb->gameObject());
    Object::DestroyImmediate(floor);
  }
}

}  // namespace
}  // namespace PhysicsTesting
