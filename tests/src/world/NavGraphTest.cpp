// Navigation queries on a small graph whose straight line is blocked by a wall.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "src/world/NavGraph.h"
#include "src/world/ShipMapLoader.h"

namespace {

using namespace GameWorld::Interactable;
using Engine::Vector2;

ShipMap Fixture() {
  MapLoadResult result = ParseShipMap(WorldTest::SmallShip().dump());
  EXPECT_TRUE(result.ok()) << result.error;
  return result.ok() ? *result.map : ShipMap{};
}

// The hall's east wall, x = 5, is open only for |z| < 1 (the corridor).
bool ClearOfHallWall(const Vector2& a, const Vector2& b) {
  if ((a.x - 5.0f) * (b.x - 5.0f) >= 0.0f) return true;
  const float t = (5.0f - a.x) / (b.x - a.x);
  const float z = a.y + (b.y - a.y) * t;
  return std::abs(z) < 1.0f;
}

TEST(NavGraph, ShortestPathTakesTheShorterSideOfTheLoop) {
  const ShipMap map = Fixture();
  const NavGraph graph(map);
  std::vector<std::size_t> route;
  ASSERT_TRUE(graph.ShortestPath(*graph.Find("hall-w"), *graph.Find("lab-c"), route));
  std::vector<std::string> ids;
  for (std::size_t i : route) ids.push_back(map.waypoints[i].id);
  // Through the north or the south of the table, both 2 x 3 * sqrt(2); never the long way round.
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids.front(), "hall-w");
  EXPECT_TRUE(ids[1] == "hall-n" || ids[1] == "hall-s");
  EXPECT_EQ(ids[2], "hall-e");
  EXPECT_EQ(ids[3], "link-1");
  EXPECT_EQ(ids[4], "lab-c");
}

TEST(NavGraph, PathGoesAroundTheWallThroughTheDoorway) {
  const ShipMap map = Fixture();
  const NavGraph graph(map);
  std::vector<Vector2> path;
  const Vector2 from(3.5f, 4.0f), to(12.0f, 2.0f);
  ASSERT_FALSE(ClearOfHallWall(from, to));
  ASSERT_TRUE(graph.PathBetween(from, to, path, &ClearOfHallWall));
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.back(), to);
  Vector2 at = from;
  for (const Vector2& p : path) {
    EXPECT_TRUE(ClearOfHallWall(at, p)) << "leg to (" << p.x << ", " << p.y << ") crosses the wall";
    at = p;
  }
  // It skipped what it did not need: hall-ne is behind the walker, and from hall-e the goal is
  // in view through the doorway.
  EXPECT_EQ(path.front(), graph.Point(*graph.Find("hall-e")));
}

TEST(NavGraph, NearestWaypointHonoursTheClearLine) {
  const ShipMap map = Fixture();
  const NavGraph graph(map);
  const Vector2 justOutside(5.3f, 3.0f);  // beyond the hall wall, north of the corridor
  EXPECT_EQ(*graph.NearestWaypoint(justOutside), *graph.Find("hall-ne"));
  auto never = [](const Vector2&, const Vector2&) { return false; };
  EXPECT_FALSE(graph.NearestWaypoint(justOutside, never).has_value());
  auto onlyCorridor = [](const Vector2&, const Vector2& b) { return b.x > 5.0f; };
  EXPECT_EQ(*graph.NearestWaypoint(justOutside, onlyCorridor), *graph.Find("link-1"));
}

TEST(NavGraph, UnreachableAndUnknownPlacesFail) {
  ShipMap map = Fixture();
  map.links.erase(map.links.begin() + 5);  // link-1 to lab-c
  const NavGraph graph(map);
  std::vector<std::size_t> route;
  EXPECT_FALSE(graph.ShortestPath(*graph.Find("hall-w"), *graph.Find("lab-c"), route));
  EXPECT_TRUE(route.empty());
  EXPECT_FALSE(graph.ShortestPath(0, 99, route));
  std::vector<Vector2> path;
  EXPECT_FALSE(graph.PathBetween(Vector2(-3, 0), Vector2(12.5f, 2.0f), path, &ClearOfHallWall));
  EXPECT_FALSE(ResolvePlace(map, graph, "attic").has_value());
}

TEST(NavGraph, PlacesResolveToStationsRoomsAndWaypoints) {
  const ShipMap map = Fixture();
  const NavGraph graph(map);
  const auto wires = ResolvePlace(map, graph, "wires");
  ASSERT_TRUE(wires.has_value());
  EXPECT_NEAR(wires->point.x, -4.4f + 0.3f + 0.75f, 1e-5f);  // in front of its face
  EXPECT_NEAR(wires->point.y, 3.0f, 1e-5f);
  // A room by id or by name: its waypoint nearest the centre (the centre holds the table).
  EXPECT_EQ(ResolvePlace(map, graph, "Lab")->point, graph.Point(*graph.Find("lab-c")));
  EXPECT_EQ(ResolvePlace(map, graph, "lab")->point, graph.Point(*graph.Find("lab-c")));
  EXPECT_EQ(ResolvePlace(map, graph, "link-1")->point, Vector2(7, 0));
  EXPECT_FLOAT_EQ(PathLength({Vector2(0, 0), Vector2(3, 4), Vector2(3, 5)}), 6.0f);
}

}  // namespace
