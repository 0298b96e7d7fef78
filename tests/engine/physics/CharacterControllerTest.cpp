/*
 * Moves a capsule character through small scenes of boxes and checks where Move leaves it and
 * which collision flags it returns. A test adds its obstacles to the shared floor, calls Move once
 * or many times, then reads the transform, which holds the position of the feet. The capsule
 * radius is 0.5, so a character stopped by a vertical face ends 0.5 m short of it. Tests that loop
 * over scenes destroy the character and obstacle after each case, because leftovers would block
 * the next one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace PhysicsTesting {
namespace {

// Floor top at y = 0; walls are 0.2 m thick.
class CharacterControllerTest : public PhysicsTest {
 protected:
  // The base class starts the runtime, so it has to run before the floor is created. The floor is
  // 1 m thick and centred at -0.5, which puts its top at 0.
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
  }
  // A wall whose -X face is at x = face.
  static GameObject* WallFacingMinusX(float face, int layer = 0) {
    // Half the thickness is added so that callers can name the face: face 2 gives a centre at x =
    // 2.1.
    return Box("wallX", Vector3(face + 0.1f, 1.5f, 0), Vector3(0.2f, 3, 40), layer);
  }
  // A wall whose -Z face is at z = face.
  static GameObject* WallFacingMinusZ(float face) {
    return Box("wallZ", Vector3(0, 1.5f, face + 0.1f), Vector3(40, 3, 0.2f));
  }
};

constexpr float kTol = 0.02f;  // the contact gap plus sweep tolerance

TEST_F(CharacterControllerTest, FreeMoveGoesAllTheWay) {
  CharacterController* cc = Character("player", Vector3(0, 0.5f, 0));
  // The feet start 0.5 m up and rise further, so nothing is touched and the result can be held to
  // 1e-4 instead of kTol.
  const CollisionFlags flags = cc->Move(Vector3(1, 0.25f, -2));
  EXPECT_EQ(flags, CollisionFlags::None);
  EXPECT_FALSE(cc->isGrounded());
  const Vector3 p = cc->transform()->position();
  EXPECT_NEAR(p.x, 1.0f, 1e-4f);
  EXPECT_NEAR(p.y, 0.75f, 1e-4f);
  EXPECT_NEAR(p.z, -2.0f, 1e-4f);
}

TEST_F(CharacterControllerTest, LandsOnTheFloorAndIsGrounded) {
  CharacterController* cc = Character("player", Vector3(0, 1.0f, 0));
  // With no floor the feet would end at y = -2.
  const CollisionFlags flags = cc->Move(Vector3(0, -3, 0));
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
  EXPECT_FALSE(HasFlag(flags, CollisionFlags::Sides));
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform()->position().y, 0.0f, kTol);
  EXPECT_GE(cc->transform()->position().y, 0.0f);
}

TEST_F(CharacterControllerTest, WalkingWithTheDownwardPushStaysOnTheFloor) {
  // As the game walks: (input + down) * speed * dt every frame.
  CharacterController* cc = Character("player", Vector3(0, 0.0f, 0));
  for (int i = 0; i < 50; ++i) {
    // Each frame moves 3 * 0.02 = 0.06 m along x, so 50 frames give 3 m. The equal downward part
    // presses on the floor, which is what keeps the character grounded after each move.
    cc->Move((Vector3(1, 0, 0) + Vector3(0, -1, 0)) * 3.0f * 0.02f);
    EXPECT_TRUE(cc->isGrounded()) << i;
  }
  EXPECT_NEAR(cc->transform()->position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(cc->transform()->position().y, 0.0f, kTol);
}

TEST_F(CharacterControllerTest, StopsAtAWall) {
  WallFacingMinusX(2.0f);
  // Starting 0.01 m above the floor keeps a horizontal move from reporting Below.
  CharacterController* cc = Character("player", Vector3(0, 0.01f, 0));
  const CollisionFlags flags = cc->Move(Vector3(5, 0, 0));
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
  EXPECT_FALSE(HasFlag(flags, CollisionFlags::Below));
  EXPECT_NEAR(cc->transform()->position().x, 1.5f, kTol);
  EXPECT_LE(cc->transform()->position().x, 1.5f);
  // Pushing on does not go through.
  for (int i = 0; i < 20; ++i) cc->Move(Vector3(0.3f, 0, 0));
  EXPECT_LE(cc->transform()->position().x, 1.5f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallAndIntoACorner) {
  WallFacingMinusX(2.0f);
  WallFacingMinusZ(3.0f);
  CharacterController* cc = Character("player", Vector3(0, 0.01f, 0));
  // x and z are the positions expected after the step, not distances. One character takes all the
  // steps, so each starts where the one before ended and their order matters.
  struct Step {
    Vector3 motion;
    float x;
    float z;
    CollisionFlags flags;
  };
  const Step steps[] = {
      // Diagonal into the wall: x stops at the wall, z keeps all of its motion.
      {{3, 0, 1}, 1.5f, 1.0f, CollisionFlags::Sides},
      // Along the wall into the corner: stops at the second wall, still against the first.
      {{0.5f, 0, 3}, 1.5f, 2.5f, CollisionFlags::Sides},
      // Pressing into the corner diagonally does not move it.
      {{1, 0, 1}, 1.5f, 2.5f, CollisionFlags::Sides},
      // Leaving the corner is free.
      {{-1, 0, -1}, 0.5f, 1.5f, CollisionFlags::None},
  };
  for (const Step& s : steps) {
    const CollisionFlags flags = cc->Move(s.motion);
    const Vector3 p = cc->transform()->position();
    EXPECT_NEAR(p.x, s.x, kTol) << s.motion.x << "," << s.motion.z;
    EXPECT_NEAR(p.z, s.z, kTol) << s.motion.x << "," << s.motion.z;
    EXPECT_LE(p.x, 1.5f);
    EXPECT_LE(p.z, 2.5f);
    EXPECT_EQ(flags, s.flags) << s.motion.x << "," << s.motion.z;
  }
}

TEST_F(CharacterControllerTest, CeilingSetsAbove) {
  // The underside is at y = 3 and the capsule is 2 m tall, so the feet stop at 1 although the move
  // asks for 2.01.
  Box("ceiling", Vector3(0, 3.5f, 0), Vector3(10, 1, 10));
  CharacterController* cc = Character("player", Vector3(0, 0.01f, 0));
  const CollisionFlags flags = cc->Move(Vector3(0, 2, 0));
  EXPECT_EQ(flags, CollisionFlags::Above);
  EXPECT_NEAR(cc->transform()->position().y, 1.0f, kTol);
}

TEST_F(CharacterControllerTest, TriggersAndIgnoredLayersAreNoObstacle) {
  // The trigger fills x = 1 to 2 and the wall x = 4 to 4.2, so both lie on the way to x = 6.
  Box("trigger", Vector3(1.5f, 1, 0), Vector3(1, 2, 2), 0, true);
  WallFacingMinusX(4.0f, 9);
  Physics::IgnoreLayerCollision(0, 9);
  CharacterController* cc = Character("player", Vector3(0, 0.01f, 0));
  EXPECT_EQ(cc->Move(Vector3(6, 0, 0)), CollisionFlags::None);
  EXPECT_NEAR(cc->transform()->position().x, 6.0f, 1e-4f);
  // Once the layers collide again, the wall stops it.
  Physics::IgnoreLayerCollision(0, 9, false);
  // The character now stands beyond the wall. Unblocked it would reach x = 2; instead it meets the
  // far face at 4.2 and stops one radius away, at 4.7.
  cc->Move(Vector3(-4, 0, 0));
  EXPECT_NEAR(cc->transform()->position().x, 4.2f + 0.5f, kTol);
}

TEST_F(CharacterControllerTest, ControllersBlockEachOther) {
  CharacterController* a = Character("a", Vector3(0, 0.01f, 0));
  Character("b", Vector3(3, 0.01f, 0));
  EXPECT_TRUE(HasFlag(a->Move(Vector3(5, 0, 0)), CollisionFlags::Sides));
  // Two radii of 0.5 keep the centres 1 m apart: 3 - 1 = 2.
  EXPECT_NEAR(a->transform()->position().x, 2.0f, kTol);
}

TEST_F(CharacterControllerTest, SteepSlopesActAsWallsGentleOnesAreClimbed) {
  struct Case {
    float slopeDegrees;
    bool climbs;
  };
  const Case cases[] = {{30.0f, true}, {60.0f, false}};
  for (const Case& c : cases) {
    // A ramp rising towards +X whose surface passes through (2, 0, 0).
    GameObject* ramp = Box("ramp", Vector3(0, 0, 0), Vector3(20, 1, 6));
    ramp->transform()->set_rotation(Quat::Euler(0, 0, c.slopeDegrees));
    const Vector3 up = ramp->transform()->up();
    // Confirms the angle and the lean before they are relied on. At 30 degrees, up is about (-0.5,
    // 0.87, 0).
    ASSERT_NEAR(glm::degrees(std::acos(up.y)), c.slopeDegrees, 0.01f);
    ASSERT_LT(up.x, 0.0f) << "the ramp rises towards +X";
    // The centre sits half the 1 m thickness below the surface, measured along the ramp's own up
    // axis.
    ramp->transform()->set_position(Vector3(2, 0, 0) - up * 0.5f);
    CharacterController* cc = Character("player", Vector3(0, 0.01f, 0));
    // Asks for 5 m along x in all, about 3 m past the foot of the ramp. The 30 degree ramp would
    // be some 1.7 m high there, so the 0.5 m limit leaves room for slower climbing.
    for (int i = 0; i < 100; ++i) cc->Move(Vector3(0.05f, -0.05f, 0));
    const float y = cc->transform()->position().y;
    if (c.climbs) {
      EXPECT_GT(y, 0.5f) << c.slopeDegrees;
    } else {
      EXPECT_LT(y, 0.3f) << c.slopeDegrees;
    }
    Object::DestroyImmediate(cc->gameObject());
    Object::DestroyImmediate(ramp);
  }
}

TEST_F(CharacterControllerTest, StartsOutOfAnOverlapAndRejectsBadMoves) {
  Box("crate", Vector3(0, 1, 0), Vector3(1, 2, 1));
  CharacterController* cc = Character("player", Vector3(0.7f, 0.01f, 0));  // 0.3 m into the crate
  cc->Move(Vector3(0, 0, 0.1f));
  // The crate ends at x = 0.5, so the capsule is clear at x = 1. The move itself was along z, so
  // the change in x comes from resolving the overlap.
  EXPECT_GE(cc->transform()->position().x, 1.0f - 1e-3f);
  LogCapture log;
  const Vector3 before = cc->transform()->position();
  EXPECT_EQ(cc->Move(Vector3(std::nanf(""), 0, 0)), CollisionFlags::None);
  EXPECT_EQ(cc->transform()->position(), before);
  cc->gameObject()->SetActive(false);
  EXPECT_EQ(cc->Move(Vector3(1, 0, 0)), CollisionFlags::None);
  // Between them, the NaN move and the move on an inactive object log two errors.
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_EQ(cc->transform()->position(), before);
}

TEST_F(CharacterControllerTest, LedgesUpToTheStepOffsetAreClimbed) {
  struct Case {
    float ledge;
    float stepOffset;
    bool climbs;
  };
  // The ledge starts at x = 2 and the character is asked to go 3 m. 0.29 lies just under the step
  // offset, 0.45 is above it, and an offset of 0 turns even a 0.2 m ledge into an obstacle.
  const Case cases[] = {{0.2f, 0.3f, true}, {0.29f, 0.3f, true}, {0.45f, 0.3f, false}, {0.2f, 0.0f, false}};
  for (const Case& c : cases) {
    GameObject* ledge = Box("ledge", Vector3(3, c.ledge * 0.5f, 0), Vector3(2, c.ledge, 4));
    CharacterController* cc = Character("player", Vector3(0, 0.0f, 0));
    cc->set_stepOffset(c.stepOffset);
    for (int i = 0; i < 60; ++i) cc->Move(Vector3(0.05f, -0.05f, 0));
    const Vector3 p = cc->transform()->position();
    if (c.climbs) {
      EXPECT_NEAR(p.y, c.ledge, kTol) << c.ledge << " / " << c.stepOffset;
      EXPECT_GT(p.x, 2.8f) << c.ledge << " / " << c.stepOffset;  // a step may cost a frame or two of travel
      EXPECT_TRUE(cc->isGrounded());
    } else {
      EXPECT_NEAR(p.y, 0.0f, kTol) << c.ledge << " / " << c.stepOffset;
      // The rounded bottom meets a 0.2 m edge 0.4 m ahead of its axis (0.5 and 0.3 are two sides
      // of the right triangle), so a blocked character stops just short of 1.6 and not at 1.5.
      EXPECT_LT(p.x, 1.6f) << c.ledge << " / " << c.stepOffset;
    }
    Object::DestroyImmediate(cc->gameObject());
    Object::DestroyImmediate(ledge);
  }
}

}  // namespace
}  // namespace PhysicsTesting
