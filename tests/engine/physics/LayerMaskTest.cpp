/*
 * Checks the mapping between layer names and numbers, the bit masks built from names, and the
 * matrix of layer pairs that ignore each other. This state is shared by the whole runtime, so
 * names set in a test last until the runtime shuts down, and one test restarts it midway to prove
 * the reset.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace PhysicsTesting {
namespace {

class LayerMaskTest : public PhysicsTest {};

TEST_F(LayerMaskTest, BuiltInNamesResolveBothWays) {
  struct Case {
    const char* name;
    int layer;
  };
  const Case cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name) << c.layer;
  }
  EXPECT_EQ(LayerMask::NameToLayer("Walls"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  // Layer 3 has no name, while 32 and -1 are out of range; all three give an empty string.
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST_F(LayerMaskTest, GameNamedLayersMakeMasksAndUnknownNamesAreSkipped) {
  LayerMask::SetLayerName(8, "Walls");
  LayerMask::SetLayerName(9, "Players");
  EXPECT_EQ(LayerMask::NameToLayer("Walls"), 8);
  EXPECT_EQ(LayerMask::GetMask({"Walls"}), 1 << 8);
  EXPECT_EQ(LayerMask::GetMask({"Walls", "Players", "Default"}), (1 << 8) | (1 << 9) | 1);
  LogCapture log;
  // The unknown name adds no bit and logs a warning, and the known one still counts.
  EXPECT_EQ(LayerMask::GetMask({"Walls", "Nowhere"}), 1 << 8);
  EXPECT_EQ(log.Count(LogType::Warning, "Nowhere"), 1);
  EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Players"}), 1 << 9);
  LayerMask::SetLayerName(40, "Bad");
  EXPECT_EQ(log.Count(LogType::Error, "outside 0..31"), 1);
}

TEST_F(LayerMaskTest, NamesAndMatrixResetWithTheRuntime) {
  LayerMask::SetLayerName(8, "Walls");
  // This first restart changes nothing but a name, so the reset can't depend on other physics
  // settings having been touched.
  Runtime::Shutdown();
  PhysicsTest::SetUp();
  EXPECT_EQ(LayerMask::NameToLayer("Walls"), -1) << "names alone reset too";
  LayerMask::SetLayerName(8, "Walls");
  Physics::IgnoreLayerCollision(8, 9);
  Physics::set_queriesHitTriggers(false);
  Runtime::Shutdown();
  PhysicsTest::SetUp();
  EXPECT_EQ(LayerMask::NameToLayer("Walls"), -1);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_TRUE(Physics::queriesHitTriggers());
}

TEST_F(LayerMaskTest, CollisionMatrixIsSymmetric) {
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
  Physics::IgnoreLayerCollision(3, 7);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 7));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 3));
  // Ignoring 3 against 7 leaves 3 against itself colliding.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(7, 8));
  Physics::IgnoreLayerCollision(7, 3, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
  // 31 is the highest layer, and a layer may also ignore itself.
  Physics::IgnoreLayerCollision(31, 31);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(31, 31));
}

}  // namespace
}  // namespace PhysicsTesting
