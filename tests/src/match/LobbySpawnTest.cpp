#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "src/match/LobbyLocation.h"

namespace Gameplay::Test {
namespace {

struct SpawnCase {
  int actor;
  Engine::Vector3 expected;
};

// Table at (2, 0.5, -1) with a z half-extent of 1.5: spots lie 2.5 units out, 30 degrees apart
// clockwise seen from above (Y up, Z forward, X right).
TEST(LobbySpawnTest, SpotsCircleTheTableByActorNumber) {
  const Engine::Vector3 centre(2.0f, 0.5f, -1.0f);
  const SpawnCase cases[] = {
      {0, {2.0f, 0.5f, 1.5f}},                        // straight ahead
      {3, {4.5f, 0.5f, -1.0f}},                       // 90 degrees: +X
      {6, {2.0f, 0.5f, -3.5f}},                       // behind
      {9, {-0.5f, 0.5f, -1.0f}},                      // 270 degrees: -X
      {1, {2.0f + 1.25f, 0.5f, -1.0f + 2.1650635f}},  // 30 degrees
  };
  for (const SpawnCase& c : cases) {
    const Engine::Vector3 p = LobbySpawnPoint(c.actor, centre, 1.5f);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << "actor " << c.actor;
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << "actor " << c.actor;
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << "actor " << c.actor;
  }
}

TEST(LobbySpawnTest, ActorsTwelveApartShareASpot) {
  const Engine::Vector3 centre(0.0f, 0.0f, 0.0f);
  for (int actor : {1, 2, 5, 11}) {
    const Engine::Vector3 a = LobbySpawnPoint(actor, centre, 2.0f);
    const Engine::Vector3 b = LobbySpawnPoint(actor + 12, centre, 2.0f);
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-4f) << actor << " and " << actor + 12;
    const Engine::Vector3 next = LobbySpawnPoint(actor + 1, centre, 2.0f);
    EXPECT_GT(glm::length(a - next), 1.0f) << "neighbours must not share a spot";
  }
}

}  // namespace
}  // namespace Gameplay::Test
