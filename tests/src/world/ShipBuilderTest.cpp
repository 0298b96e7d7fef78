// The built ship: what the map says is in the scene, on the layers rays and walkers rely on, and
// every waypoint link and station reachable past the real walls.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/characters/CharacterTemplates.h"
#include "content/maps/ShipMapBuiltIn.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/world/MapObjects.h"
#include "src/world/ShipBuilder.h"
#include "src/world/ShipLocation.h"
#include "src/world/ShipMapLoader.h"
#include "src/world/WorldLayers.h"
#include "support/EngineTest.h"

namespace {

using namespace GameWorld::Interactable;
using Vellumtide::LifetimeManagement::Lifetime;

// Builds the built-in ship in a fresh engine for each test. The frame after BuildShip lets the new
// objects start, and the transform sync then makes their colliders visible to rays cast straight
// from a test body.
class ShipBuilderTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    StartEngine(0.02);
    Step();
    location = BuildShip(Content::BuiltInShipMap());
    Step();
    Engine::Physics::SyncTransforms();
  }
  const ShipMap& Ship() const { return Content::BuiltInShipMap(); }
  ShipLocation* location = nullptr;
};

TEST_F(ShipBuilderTest, EveryEntryOfTheMapIsInTheScene) {
  ASSERT_NE(location, nullptr);
  ASSERT_FALSE(Ship().stations.empty());
  // The lists hold the live registered components, so equal sizes show that no entry was dropped
  // or built twice.
  EXPECT_EQ(Lifetime::GetList<StationMapData>().ToList().size(), Ship().stations.size());
  EXPECT_EQ(Lifetime::GetList<RoomVolume>().ToList().size(), Ship().rooms.size());
  EXPECT_EQ(Lifetime::GetList<DoorMapData>().ToList().size(), Ship().doors.size());
  EXPECT_EQ(Lifetime::GetList<SurveillanceCamera>().ToList().size(), Ship().cameras.size());
  EXPECT_EQ(Lifetime::GetCached<ShipLocation>(), location);
  for (StationMapData* data : Lifetime::GetList<StationMapData>().ToList()) {
    Engine::GameObject* object = data->gameObject();
    EXPECT_EQ(object->name(), data->station.id);
    EXPECT_EQ(object->layer(), kStationLayer) << data->station.id;
    auto* box = object->GetComponent<Engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << data->station.id;
    // Vents are trigger boxes and the other station kinds are solid, which decides how rays have
    // to query them further down.
    EXPECT_EQ(box->isTrigger(), data->station.kind == StationKind::Vent) << data->station.id;
    EXPECT_FALSE(data->roomName.empty());
  }
  for (RoomVolume* room : Lifetime::GetList<RoomVolume>().ToList()) {
    EXPECT_EQ(room->gameObject()->name(), room->roomName);  // the admin map shows the object's name
    EXPECT_EQ(room->gameObject()->layer(), kRoomVolumeLayer);
    EXPECT_TRUE(room->gameObject()->GetComponent<Engine::BoxCollider>()->isTrigger());
  }
  for (DoorMapData* door : Lifetime::GetList<DoorMapData>().ToList()) {
    ASSERT_TRUE(door->panel && door->openedPosition && door->closedPosition) << door->doorId;
    // The panel is compared with its opened marker, so a door built shut would fail here.
    EXPECT_EQ(door->panel->position(), door->openedPosition->position()) << "doors start open";
  }
}

TEST_F(ShipBuilderTest, VisionRaysStopAtWallsNotAtRoomVolumesOrStations) {
  // From the mess hall's table outward at the height of the view fan, triggers included as the
  // field of view casts them: the first thing hit is a wall.
  const Engine::Vector3 origin(0.0f, 1.0f, 3.0f);
  for (const Engine::Vector3& dir :
       {Engine::Vector3(1, 0, 0.3f), Engine::Vector3(-1, 0, 0.3f), Engine::Vector3(0.2f, 0, -1)}) {
    Engine::RaycastHit hit;
    // The mask holds structure alone, so a room volume placed on that layer by mistake would
    // enclose the origin or be met on the way, and the layer and component checks below guard
    // against it.
    ASSERT_TRUE(Engine::Physics::Raycast(origin, glm::normalize(dir), hit, 40.0f, kStructureMask)) << dir.x;
    EXPECT_EQ(hit.collider->gameObject()->layer(), kStructureLayer);
    EXPECT_EQ(hit.collider->gameObject()->GetComponent<RoomVolume>(), nullptr);
  }
  // The interaction ray (structure and stations) from the use point finds the station itself.
  for (StationMapData* data : Lifetime::GetList<StationMapData>().ToList()) {
    auto* box = data->gameObject()->GetComponent<Engine::BoxCollider>();
    // Looks from 0.6 above the point where a user stands, towards the middle of the station's box.
    const Engine::Vector3 eye = data->usePoint + Engine::Vector3(0.0f, 0.6f, 0.0f);
    const Engine::Vector3 toCentre = box->bounds().center - eye;
    // Also avoids normalizing a vector of almost no length, which would give a meaningless
    // direction.
    if (glm::length(toCentre) < 0.05f) continue;  // a vent under the user's feet
    Engine::RaycastHit hit;
    // Triggers have to be included, or the ray would pass through the vents. With structure in the
    // mask as well, a wall in front of the station is hit first and fails the comparison below.
    ASSERT_TRUE(Engine::Physics::Raycast(eye, glm::normalize(toCentre), hit, 10.0f, kStructureMask | kStationMask,
                                         Engine::QueryTriggerInteraction::Collide))
        << data->station.id;
    EXPECT_EQ(hit.collider->gameObject(), data->gameObject())
        << data->station.id << " hides behind " << hit.collider->gameObject()->name();
  }
}

TEST_F(ShipBuilderTest, EveryWaypointLinkIsClearOfWallsAndStations) {
  // The same physics-based line test serves here and in the path search, so a link that fails here
  // would also be unusable as a leg there.
  const ClearLine clear = PhysicsClearLine();
  for (const MapLink& link : Ship().links) {
    const MapWaypoint& a = Ship().waypoints[link.a];
    const MapWaypoint& b = Ship().waypoints[link.b];
    EXPECT_TRUE(clear(a.at, b.at)) << a.id << " - " << b.id;
  }
}

TEST_F(ShipBuilderTest, EveryStationAndRoomIsReachableFromEverySpawn) {
  const ClearLine clear = PhysicsClearLine();
  const NavGraph& graph = location->Graph();
  std::vector<Engine::Vector2> path;
  // Takes every third spawn: with twelve points these are 0, 3, 6 and 9, a quarter turn apart.
  for (std::size_t i = 0; i < Ship().spawns.size(); i += 3) {
    const Engine::Vector2 spawn = Ship().spawns[i];
    for (const MapStation& s : Ship().stations) {
      const NavPlace place = *ResolvePlace(Ship(), graph, s.id);
      ASSERT_TRUE(graph.PathBetween(spawn, place.point, path, clear)) << s.id;
      // The path leaves out its starting point, so the first leg runs from the spawn. Each later
      // leg starts where the last one ended, and one blocked leg is reported with its coordinates.
      Engine::Vector2 at = spawn;
      for (const Engine::Vector2& p : path) {
        EXPECT_TRUE(clear(at, p)) << s.id << ": leg (" << at.x << ", " << at.y << ") to (" << p.x << ", " << p.y << ")";
        at = p;
      }
    }
    for (const MapRoom& room : Ship().rooms)
      EXPECT_TRUE(graph.PathBetween(spawn, ResolvePlace(Ship(), graph, room.id)->point, path, clear)) << room.id;
  }
}

TEST_F(ShipBuilderTest, SpawnPointsAreSharedOutRoundTheTable) {
  const std::size_t count = Ship().spawns.size();
  ASSERT_EQ(count, 12u);
  // Four players a quarter turn apart; twelve on every point; more than points wrap round.
  EXPECT_EQ(location->SpawnPoint(1, 4), OnDeck(Ship().spawns[3]));
  EXPECT_EQ(location->SpawnPoint(3, 4), OnDeck(Ship().spawns[9]));
  // Collects ground positions; a point given to two ranks would collapse into one entry and leave
  // the set smaller than count.
  std::set<std::pair<float, float>> used;
  for (std::size_t rank = 0; rank < count; ++rank) {
    const Engine::Vector3 p = location->SpawnPoint(rank, count);
    used.insert({p.x, p.z});
  }
  EXPECT_EQ(used.size(), count);
  // With more players than points the spreading gives way to wrapping: 13 modulo 12 is 1.
  EXPECT_EQ(location->SpawnPoint(13, 14), OnDeck(Ship().spawns[1]));
}

TEST_F(ShipBuilderTest, TheLocalCharacterIsPutOnItsSpawnFacingTheTable) {
  // Starts far from its spawn, so ending up there proves that the ship moved it.
  auto* character = GameWorld::Characters::CharacterTemplate().Instantiate(Engine::Vector3(30.0f, 0.0f, 30.0f),
                                                                           Engine::Quaternion(1, 0, 0, 0));
  // The brain is attached through the character's transform before the frame runs, so the
  // placement is checked on a character that already has one.
  GameWorld::Characters::BrainTemplate().Instantiate(character->transform());
  Step();
  const Engine::Vector3 spawn = OnDeck(Ship().spawns[0]);
  EXPECT_LT(glm::distance(character->transform()->position(), spawn), 0.05f);
  const Engine::Vector3 toTable = glm::normalize(OnDeck(Ship().table.at) - spawn);
  // A dot product above 0.99 allows about 8 degrees between the character's forward direction and
  // the table.
  EXPECT_GT(glm::dot(character->transform()->forward(), toTable), 0.99f);
}

}  // namespace
