/*
 * Supplies a complete ship map as a JSON value that callers can alter and then dump to text for
 * the map loader. Its parts refer to each other by id, so removing or renaming an entry also
 * affects the doors, cameras, vents or links that name it.
 */
#pragma once
// A small ship that passes every rule: two rooms and a corridor, one of each station kind.
// Tests break one thing in it at a time.
#include <nlohmann/json.hpp>

namespace WorldTest {

// Parses afresh on each call, so one test's edits cannot reach another. The geometry has to agree:
// the hall's east wall at x = 5 and the lab's west wall at x = 9 are both open for z from -1 to 1,
// where the corridor runs and the door of width 2 stands. Order matters too, since the navigation
// tests erase the sixth nav link by index to cut off the lab.
inline nlohmann::json SmallShip() {
  return nlohmann::json::parse(R"({
  "name": "Test ship", "version": 1, "wallHeight": 2.5, "wallThickness": 0.3,
  "rooms": [
    {"id": "hall", "name": "Hall", "bounds": [-5, -5, 5, 5]},
    {"id": "lab", "name": "Lab", "bounds": [9, -3, 15, 3], "floor": "#335577"}
  ],
  "corridors": [{"id": "link", "bounds": [5, -1, 9, 1]}],
  "walls": [[-5, -5, 5, -5], [-5, 5, 5, 5], [-5, -5, -5, 5], [5, 1, 5, 5], [5, -5, 5, -1],
            [5, 1, 9, 1], [5, -1, 9, -1],
            [9, 1, 9, 3], [9, -3, 9, -1], [9, 3, 15, 3], [9, -3, 15, -3], [15, -3, 15, 3]],
  "doors": [{"id": "lab-door", "group": "lab", "at": [9, 0], "width": 2, "axis": "z"}],
  "table": {"at": [0, 0], "radius": 1.2},
  "spawns": [[0, 2.5], [2.5, 0], [0, -2.5], [-2.5, 0]],
  "stations": [
    {"id": "button", "kind": "emergency", "room": "hall", "at": [0, 0], "minigames": ["emergency"]},
    {"id": "wires", "kind": "task", "room": "hall", "at": [-4.4, 3], "facing": 90, "minigames": ["wiring", "code-lock"]},
    {"id": "vent-a", "kind": "vent", "room": "hall", "at": [-3.5, -3.5], "links": ["vent-b"]},
    {"id": "vent-b", "kind": "vent", "room": "lab", "at": [13.5, -1.5], "links": ["vent-a"]},
    {"id": "lights", "kind": "sabotage", "room": "lab", "at": [14.6, 1.5], "facing": 270, "sabotage": "lights",
     "repairs": ["breaker"]},
    {"id": "breaker", "kind": "repair", "room": "lab", "at": [12, 2.5], "facing": 180, "minigames": ["wiring"]},
    {"id": "lock-lab", "kind": "sabotage", "room": "lab", "at": [12, -2.6], "sabotage": "doors", "doorGroup": "lab",
     "lockTime": 10},
    {"id": "monitor", "kind": "cameras", "room": "hall", "at": [3, 4.5], "facing": 180, "cameras": ["cam"]},
    {"id": "admin", "kind": "admin", "room": "lab", "at": [11, 0]}
  ],
  "cameras": [{"id": "cam", "at": [7, 0], "yaw": 90}],
  "nav": {
    "waypoints": [
      {"id": "hall-w", "at": [-3, 0]}, {"id": "hall-n", "at": [0, 3]}, {"id": "hall-e", "at": [3, 0]},
      {"id": "hall-s", "at": [0, -3]}, {"id": "link-1", "at": [7, 0]}, {"id": "lab-c", "at": [12.5, 0]},
      {"id": "hall-ne", "at": [3, 3]}
    ],
    "links": [["hall-w", "hall-n"], ["hall-n", "hall-e"], ["hall-e", "hall-s"], ["hall-s", "hall-w"],
              ["hall-e", "link-1"], ["link-1", "lab-c"], ["hall-n", "hall-ne"], ["hall-ne", "hall-e"]]
  }
})");
}

}  // namespace WorldTest
