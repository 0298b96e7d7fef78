#pragma once
// Reading the ship map. A file is refused whole, with one message naming the first bad entry:
// a half-built ship would strand players or leave stations nobody can reach.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/world/ShipMap.h"

namespace GameWorld::Interactable {

struct MapLoadResult {
  std::optional<ShipMap> map;
  std::string error;  // set when map is empty, e.g. "stations[4] \"mess-data\": unknown minigame \"wires\""

  bool ok() const { return map.has_value(); }
};

// Bounds on what a file may hold, so a corrupt or hostile file cannot exhaust memory.
inline constexpr std::size_t kMaxMapFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxMapEntries = 4096;  // per list
inline constexpr std::size_t kMaxIdLength = 64;
inline constexpr float kMaxCoordinate = 10000.0f;

// Parses JSON text and validates it.
MapLoadResult ParseShipMap(std::string_view text);
// Reads and parses a file.
MapLoadResult LoadShipMapFile(const std::string& path);
// The consistency rules alone (ids, references, rooms, vents, sabotage, navigation); an empty
// string when the map holds together.
std::string ValidateShipMap(const ShipMap& map);

}  // namespace GameWorld::Interactable
