/*
 * Turns the map's waypoints and links into a graph and plans walks over it. PathBetween ties each
 * end of a walk to a waypoint through NearestWaypoint, gets the indices between them from
 * ShortestPath and then trims the route where the line is clear. ResolvePlace turns a name into a
 * point that can serve as a goal. Ids, points and neighbour lists share one index per waypoint.
 */
#include "src/world/NavGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace GameWorld::Interactable {
namespace {

float Distance(const Engine::Vector2& a, const Engine::Vector2& b) {
  const Engine::Vector2 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

// The neighbour lists are sized up front because the links index straight into them.
NavGraph::NavGraph(const ShipMap& map) : next_(map.waypoints.size()) {
  ids_.reserve(map.waypoints.size());
  points_.reserve(map.waypoints.size());
  for (const MapWaypoint& w : map.waypoints) {
    ids_.push_back(w.id);
    points_.push_back(w.at);
  }
  for (const MapLink& link : map.links) {
    // A link naming an index outside the waypoint list is dropped; the others can be walked both
    // ways.
    if (link.a >= next_.size() || link.b >= next_.size()) continue;
    next_[link.a].push_back(link.b);
    next_[link.b].push_back(link.a);
  }
}

std::optional<std::size_t> NavGraph::Find(std::string_view id) const {
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return i;
  return std::nullopt;
}

std::optional<std::size_t> NavGraph::NearestWaypoint(const Engine::Vector2& p, const ClearLine& clear) const {
  std::optional<std::size_t> best;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const float d = Distance(points_[i], p);
    // Distance is compared first, so the possibly costly clear test runs only for a waypoint that
    // would win. On a tie the earlier one stays.
    if (d >= bestDistance) continue;
    if (clear && !clear(p, points_[i])) continue;
    best = i;
    bestDistance = d;
  }
  return best;
}

bool NavGraph::ShortestPath(std::size_t from, std::size_t to, std::vector<std::size_t>& out) const {
  out.clear();
  if (from >= points_.size() || to >= points_.size()) return false;
  // A* with the straight-line distance, which never overestimates on a flat deck.
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> cost(points_.size(), inf);
  // The waypoint count, never a valid index, stands for "not reached yet".
  std::vector<std::size_t> previous(points_.size(), points_.size());
  using Item = std::pair<float, std::size_t>;
  // std::greater puts the smallest estimate on top; the default order would give the largest.
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  cost[from] = 0.0f;
  open.emplace(Distance(points_[from], points_[to]), from);
  while (!open.empty()) {
    const auto [estimate, at] = open.top();
    open.pop();
    if (at == to) break;
    // An improved waypoint is pushed again and its old entry stays queued. If its cost fell from 9
    // to 7, the old entry still works out at 9 and is skipped. The small margin absorbs rounding
    // from adding and subtracting the distance.
    if (estimate - Distance(points_[at], points_[to]) > cost[at] + 1e-4f) continue;  // stale entry
    for (std::size_t n : next_[at]) {
      const float c = cost[at] + Distance(points_[at], points_[n]);
      if (c >= cost[n]) continue;
      cost[n] = c;
      previous[n] = at;
      open.emplace(c + Distance(points_[n], points_[to]), n);
    }
  }
  if (cost[to] == inf) return false;
  // Predecessors lead from the goal back to the start, hence the reversal. With equal ends the
  // loop does not run and the route is that single waypoint.
  for (std::size_t at = to; at != from; at = previous[at]) out.push_back(at);
  out.push_back(from);
  std::reverse(out.begin(), out.end());
  return true;
}

bool NavGraph::PathBetween(const Engine::Vector2& from, const Engine::Vector2& to, std::vector<Engine::Vector2>& out,
                           const ClearLine& clear, bool shortcuts) const {
  out.clear();
  if (shortcuts && clear && clear(from, to)) {
    out.push_back(to);
    return true;
  }
  // The clear test applies to both ends even with shortcuts off, so an end with no waypoint in
  // plain view makes the walk fail with out empty.
  const std::optional<std::size_t> start = NearestWaypoint(from, clear);
  const std::optional<std::size_t> end = NearestWaypoint(to, clear);
  if (!start || !end) return false;
  std::vector<std::size_t> route;
  if (!ShortestPath(*start, *end, route)) return false;
  // Head straight for the farthest waypoint of the route in plain view, so a walker standing
  // between two waypoints does not first turn back to the nearer one.
  std::size_t first = 0;
  if (clear && shortcuts) {
    // Counts down to index 1: a route of four tries 3, 2, then 1, and falls back to 0.
    for (std::size_t i = route.size(); i-- > 1;)
      if (clear(from, points_[route[i]])) {
        first = i;
        break;
      }
  }
  for (std::size_t i = first; i < route.size(); ++i) out.push_back(points_[route[i]]);
  // Likewise leave the route at the first waypoint from which the goal is in plain view.
  if (clear && shortcuts) {
    for (std::size_t i = 0; i < out.size(); ++i)
      if (clear(out[i], to)) {
        out.resize(i + 1);
        break;
      }
  }
  out.push_back(to);
  return true;
}

std::optional<NavPlace> ResolvePlace(const ShipMap& map, const NavGraph& graph, std::string_view name) {
  const std::string key(name);
  if (const MapStation* station = map.FindStation(key)) return NavPlace{key, StationUsePoint(map, *station)};
  for (const MapRoom& room : map.rooms) {
    if (room.id != key && room.name != key) continue;
    // The room's own waypoint nearest its centre: the centre itself may hold a table.
    std::optional<std::size_t> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < graph.Count(); ++i) {
      if (!room.bounds.Contains(graph.Point(i))) continue;
      const float d = Distance(graph.Point(i), room.bounds.Centre());
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    if (best) return NavPlace{key, graph.Point(*best)};
    // A matching room ends the search, so one with no waypoint inside its bounds gives nothing,
    // even if a waypoint carries the same name.
    return std::nullopt;
  }
  if (std::optional<std::size_t> waypoint = graph.Find(key)) return NavPlace{key, graph.Point(*waypoint)};
  return std::nullopt;
}

// Empty and single-point paths measure 0; (0, 0), (3, 4), (3, 10) gives 5 + 6 = 11.
float PathLength(const std::vector<Engine::Vector2>& path) {
  float length = 0.0f;
  for (std::size_t i = 1; i < path.size(); ++i) length += Distance(path[i - 1], path[i]);
  return length;
}

}  // namespace GameWorld::Interactable
