#pragma once
// Walking the ship: the map's waypoints and links as a graph, with the queries bots and tests
// need (nearest waypoint, shortest path, where a named room or station is).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/world/ShipMap.h"

namespace GameWorld::Interactable {

// True when nothing blocks the straight walk between two deck points (for example a physics
// ray against the walls). Without one, the nearest waypoint is taken by distance alone.
using ClearLine = std::function<bool(const Engine::Vector2& from, const Engine::Vector2& to)>;

// A place a walk can end at: a station's use point, a room's central waypoint or a waypoint.
struct NavPlace {
  std::string name;
  Engine::Vector2 point{0.0f};
};

class NavGraph {
 public:
  NavGraph() = default;
  explicit NavGraph(const ShipMap& map);

  std::size_t Count() const { return points_.size(); }
  const Engine::Vector2& Point(std::size_t waypoint) const { return points_[waypoint]; }
  const std::vector<std::size_t>& Neighbours(std::size_t waypoint) const { return next_[waypoint]; }
  std::optional<std::size_t> Find(std::string_view id) const;

  // The nearest waypoint to p that `clear` accepts (all of them without a test).
  std::optional<std::size_t> NearestWaypoint(const Engine::Vector2& p, const ClearLine& clear = {}) const;
  // Waypoints from `from` to `to` inclusive along the shortest route; false when unreachable.
  bool ShortestPath(std::size_t from, std::size_t to, std::vector<std::size_t>& out) const;
  // Deck points from `from` to `to`: the nearest waypoint of each end and the route between,
  // ending at `to` itself. Waypoints the walker has already passed are skipped: the first point
  // is the farthest waypoint along the route that `clear` lets the walker head for directly.
  // With `shortcuts` false the route is kept whole (a walker that got stuck on a shortcut).
  bool PathBetween(const Engine::Vector2& from, const Engine::Vector2& to, std::vector<Engine::Vector2>& out,
                   const ClearLine& clear = {}, bool shortcuts = true) const;

 private:
  std::vector<std::string> ids_;
  std::vector<Engine::Vector2> points_;
  std::vector<std::vector<std::size_t>> next_;
};

// A station id, a room id or display name, or a waypoint id, in that order of precedence.
std::optional<NavPlace> ResolvePlace(const ShipMap& map, const NavGraph& graph, std::string_view name);

float PathLength(const std::vector<Engine::Vector2>& path);

}  // namespace GameWorld::Interactable
