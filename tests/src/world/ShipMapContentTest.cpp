// The ship the game ships with: loads, and has room for everything the match needs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "content/maps/ShipMapBuiltIn.h"
#include "src/world/Minigames.h"
#include "src/world/NavGraph.h"
#include "src/world/ShipMapLoader.h"

namespace {

using namespace GameWorld::Interactable;

// Parses the text on the first call and keeps the result in a function-local static, so the
// returned reference stays valid for the whole run. After a failed parse each call records a
// failure and returns an empty map, so no caller dereferences a missing one.
const ShipMap& Ship() {
  static const MapLoadResult result = ParseShipMap(Content::BuiltInShipMapText());
  if (!result.ok()) ADD_FAILURE() << result.error;
  static const ShipMap empty;
  return result.ok() ? *result.map : empty;
}

TEST(ShipContent, LoadsAndMatchesTheBuiltInCopy) {
  const MapLoadResult result = ParseShipMap(Content::BuiltInShipMapText());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(Content::BuiltInShipMap().stations.size(), result.map->stations.size());
}

TEST(ShipContent, HasTenNamedRoomsJoinedByCorridors) {
  const ShipMap& ship = Ship();
  EXPECT_GE(ship.rooms.size(), 10u);
  std::set<std::string> names;
  for (const MapRoom& room : ship.rooms) names.insert(room.name);
  // The set drops duplicates, so the sizes agree only when no two rooms share a name: 11 rooms
  // with one name used twice would give 10.
  EXPECT_EQ(names.size(), ship.rooms.size()) << "room names must tell rooms apart on the admin map";
  // Joining n rooms into one piece takes at least n - 1 pairwise links, so ten rooms need nine
  // corridors. Only the number is compared here.
  EXPECT_GE(ship.corridors.size(), ship.rooms.size() - 1);
}

TEST(ShipContent, OffersEveryMinigameAsATask) {
  std::set<std::string> offered;
  for (const MapStation& s : Ship().stations)
    if (s.kind == StationKind::Task && s.addToTasks) offered.insert(s.minigames.begin(), s.minigames.end());
  for (const MinigameEntry& entry : MinigameCatalogue()) {
    if (!entry.regularTask) continue;
    // The set holds an id once however many stations offer it, so 1 means "offered somewhere", not
    // "offered by one station".
    EXPECT_EQ(offered.count(std::string(entry.id)), 1u) << entry.id;
  }
}

TEST(ShipContent, HasEverySabotageAndItsRepairs) {
  std::map<SabotageKind, int> kinds;
  std::set<std::string> doorGroups;
  for (const MapStation& s : Ship().stations) {
    if (s.kind != StationKind::Sabotage) continue;
    ++kinds[s.sabotage];
    if (s.sabotage == SabotageKind::Critical) {
      EXPECT_GE(s.repairs.size(), 2u) << s.id;
    }
    // Counted by group rather than by station: two stations that lock the same group add one
    // entry.
    if (s.sabotage == SabotageKind::Doors) doorGroups.insert(s.doorGroup);
  }
  // Indexing the map creates an absent kind with the value 0, so a missing sabotage fails the
  // comparison instead of throwing.
  EXPECT_GE(kinds[SabotageKind::Lights], 1);
  EXPECT_GE(kinds[SabotageKind::Communications], 1);
  EXPECT_GE(kinds[SabotageKind::Critical], 1);
  EXPECT_GE(doorGroups.size(), 3u);
}

TEST(ShipContent, HasTwoVentNetworksAdminAndCameras) {
  const ShipMap& ship = Ship();
  // Networks are whole (every vent lists the others), so a vent and its links are one network.
  std::set<std::set<std::string>> networks;
  int admins = 0, monitors = 0;
  for (const MapStation& s : ship.stations) {
    if (s.kind == StationKind::Vent) {
      // A vent's links leave out the vent itself, so its id is added. Then a with links {b, c} and
      // b with links {a, c} both give {a, b, c}, which the outer set stores once.
      std::set<std::string> network(s.links.begin(), s.links.end());
      network.insert(s.id);
      networks.insert(network);
    }
    admins += s.kind == StationKind::Admin;
    if (s.kind == StationKind::Cameras) {
      ++monitors;
      EXPECT_GE(s.cameras.size(), 2u);
    }
  }
  EXPECT_GE(networks.size(), 2u);
  EXPECT_EQ(admins, 1);
  EXPECT_EQ(monitors, 1);
}

TEST(ShipContent, SpawnPointsSurroundTheTable) {
  const ShipMap& ship = Ship();
  EXPECT_GE(ship.spawns.size(), 10u);
  const MapStation* button = nullptr;
  for (const MapStation& s : ship.stations)
    if (s.kind == StationKind::Emergency) button = &s;
  ASSERT_NE(button, nullptr);
  EXPECT_LT(glm::distance(button->at, ship.table.at), ship.table.radius) << "the button sits on the table";
  for (const Engine::Vector2& spawn : ship.spawns) {
    const float d = glm::distance(spawn, ship.table.at);
    // The spawn points form a ring: for a table of radius 1.5 they must lie more than 1.9 and less
    // than 4.5 from its centre.
    EXPECT_GT(d, ship.table.radius + 0.4f);
    EXPECT_LT(d, ship.table.radius + 3.0f);
  }
}

TEST(ShipContent, EveryStationIsOnTheGraph) {
  const ShipMap& ship = Ship();
  const NavGraph graph(ship);
  for (const MapStation& s : ship.stations) {
    const std::optional<NavPlace> place = ResolvePlace(ship, graph, s.id);
    ASSERT_TRUE(place.has_value()) << s.id;
    const std::optional<std::size_t> nearest = graph.NearestWaypoint(place->point);
    ASSERT_TRUE(nearest.has_value());
    // Finding a nearest waypoint is not enough, since some waypoint is nearest to every point; it
    // must practically coincide with the use point.
    EXPECT_LT(glm::distance(graph.Point(*nearest), place->point), 0.05f) << s.id << " has no waypoint at its use point";
  }
  for (const MapRoom& room : ship.rooms) EXPECT_TRUE(ResolvePlace(ship, graph, room.name).has_value()) << room.id;
}

}  // namespace
